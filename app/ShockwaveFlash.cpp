#include "ShockwaveFlash.h"

#include <wx/sizer.h>

#include <cstdio>
#include <filesystem>

#include "player/PresentationServer.h"

std::string JavaScriptString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&' || c == '\'') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

namespace {
std::string UrlEscape(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}
}  // namespace

CShockwaveFlash::CShockwaveFlash(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size) {
  m_web = wxWebView::New(this, wxID_ANY, wxWebViewDefaultURLStr, wxDefaultPosition, size);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_web, 1, wxEXPAND);
  SetSizer(sizer);
  m_web->EnableContextMenu(false);
  m_web->AddScriptMessageHandler("tavelo_host");
  m_web->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent& e) {
    if (e.GetURL().StartsWith("http://127.0.0.1")) m_loaded = true;
  });
  m_web->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, [this](wxWebViewEvent& e) {
    // ["command","args"], as the page sends it.
    const std::string message = e.GetString().utf8_string();
    if (!FSCommand) return;
    const size_t split = message.find("\",\"");
    if (message.size() < 7 || split == std::string::npos) return;
    FSCommand(message.substr(2, split - 2), message.substr(split + 3, message.size() - split - 5));
  });
  // Links inside the movie never navigate the preview away.
  m_web->Bind(wxEVT_WEBVIEW_NEWWINDOW, [](wxWebViewEvent& e) { e.Veto(); });
}

CShockwaveFlash::~CShockwaveFlash() {
  if (m_server) m_server->Stop();
}

void CShockwaveFlash::SetMovie(const std::string& path) {
  const std::filesystem::path movie(path);
  const std::string folder = movie.parent_path().string();
  try {
    if (!m_server || folder != m_servedFolder) {
      if (m_server) m_server->Stop();
      m_server = std::make_unique<tavelo::player::PresentationServer>(folder);
      m_server->Start(0);
      m_servedFolder = folder;
    }
  } catch (const std::exception&) {
    // A missing folder leaves the preview empty, as a missing movie does.
    m_server.reset();
    return;
  }
  m_loaded = false;
  m_web->LoadURL("http://127.0.0.1:" + std::to_string(m_server->Port()) +
                 "/preview.html?movie=" + UrlEscape(movie.filename().string()));
}

void CShockwaveFlash::SetVariable(const std::string& name, const std::string& value) {
  RunScript("tavelo.setVariable(" + JavaScriptString(name) + "," + JavaScriptString(value) + ");");
}

// Running a script lets the event loop run; a handler reached from there must not run another.
void CShockwaveFlash::RunScript(const std::string& script) {
  if (m_inScript || !m_loaded) return;
  m_inScript = true;
  m_web->RunScript(wxString::FromUTF8(script));
  m_inScript = false;
}
