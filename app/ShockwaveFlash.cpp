#include "ShockwaveFlash.h"

#include <wx/sizer.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/PreviewMessage.h"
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

CShockwaveFlash::CShockwaveFlash(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxPanel(parent, id, wxDefaultPosition, size) {
  // WebKitGTK's threaded compositor can stop handing frames over on a busy machine with software
  // GL: the page froze on "Loading preview..." (or stopped ticking the movie) with nothing left to
  // wake it. The preview is small, so it is painted without compositing. Read when the first web
  // view starts WebKit; a value the user set is kept.
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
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
    const std::optional<PreviewMessage> message = ReadPreviewMessage(e.GetString().utf8_string());
    if (!message) return;
    if (message->kind == PreviewMessage::Kind::FSCommand) {
      if (FSCommand) FSCommand(message->command, message->args);
      return;
    }
    m_ready = true;
    Deliver();
    if (OnReady) OnReady();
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
    m_servedFolder.clear();
    m_loaded = false;
    m_ready = false;
    return;
  }
  m_loaded = false;
  m_ready = false;
  m_web->LoadURL("http://127.0.0.1:" + std::to_string(m_server->Port()) +
                 "/preview.html?movie=" + tavelo::player::UrlPathEscape(movie.filename().string()));
}

void CShockwaveFlash::SetVariable(const std::string& name, const std::string& value) {
  m_waiting.emplace_back(name, value);
  Deliver();
}

// Running a script lets the event loop run; a handler reached from there must not run another, so
// what it sets waits in line behind the script under way.
void CShockwaveFlash::Deliver() {
  if (m_inScript) return;
  m_inScript = true;
  while (m_ready && m_server && !m_waiting.empty()) {
    auto [name, value] = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    if (name == "_root.jumpFromExt") value = m_server->Files().UrlFor(value).value_or("");
    m_web->RunScript(wxString::FromUTF8("tavelo.setVariable(" + JavaScriptString(name) + "," +
                                        JavaScriptString(value) + ");"));
  }
  m_inScript = false;
}
