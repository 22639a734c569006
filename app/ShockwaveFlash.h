// CShockwaveFlash: the preview's Flash player, a wxWebView showing a movie through Ruffle. The
// movie's folder is served on 127.0.0.1 (Ruffle's WebAssembly loads only over http), and Movie,
// SetVariable and FSCommand cross through the page's JavaScript.
#pragma once

#include <wx/panel.h>
#include <wx/webview.h>

#include <functional>
#include <memory>
#include <string>

namespace tavelo::player {
class PresentationServer;
}

class CShockwaveFlash : public wxPanel {
 public:
  CShockwaveFlash(wxWindow* parent, wxWindowID id, const wxSize& size);
  ~CShockwaveFlash() override;

  // The movie to show: a file path. Its folder must hold preview.html and ruffle/.
  void SetMovie(const std::string& path);
  void SetVariable(const std::string& name, const std::string& value);
  std::function<void(const std::string& command, const std::string& args)> FSCommand;

  wxWebView* WebView() const { return m_web; }
  // True once the page has loaded.
  bool IsLoaded() const { return m_loaded; }

 private:
  void RunScript(const std::string& script);
  wxWebView* m_web = nullptr;
  std::unique_ptr<tavelo::player::PresentationServer> m_server;
  std::string m_servedFolder;
  bool m_loaded = false;
  bool m_inScript = false;
};

// A JavaScript string literal of any text.
std::string JavaScriptString(const std::string& text);
