// CShockwaveFlash: the preview's Flash player, a wxWebView showing a movie through Ruffle. The
// movie's folder is served on 127.0.0.1 (Ruffle's WebAssembly loads only over http), and Movie,
// SetVariable and FSCommand cross through the page's JavaScript.
#pragma once

#include <wx/panel.h>
#include <wx/webview.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tavelo::player {
class PresentationServer;
}

class CShockwaveFlash : public wxPanel {
 public:
  CShockwaveFlash(wxWindow* parent, wxWindowID id, const wxSize& size);
  ~CShockwaveFlash() override;

  // The movie to show: a file path. Its folder must hold preview.html, previewlink.swf and ruffle/.
  void SetMovie(const std::string& path);
  // Sets a variable of the movie. Values set before the movie takes them wait for it, in order.
  // "_root.jumpFromExt" takes a slide movie's file path: the preview serves that file (a slide of
  // another presentation folder with its folder) and hands the movie its address.
  void SetVariable(const std::string& name, const std::string& value);
  std::function<void(const std::string& command, const std::string& args)> FSCommand;
  // Called each time the movie of a SetMovie is ready for its variables.
  std::function<void()> OnReady;

  wxWebView* WebView() const { return m_web; }
  // True once the page has loaded.
  bool IsLoaded() const { return m_loaded; }
  // True once the movie takes variables; SetMovie starts the wait again.
  bool IsMovieReady() const { return m_ready; }

 private:
  void Deliver();
  wxWebView* m_web = nullptr;
  std::unique_ptr<tavelo::player::PresentationServer> m_server;
  std::string m_servedFolder;
  std::vector<std::pair<std::string, std::string>> m_waiting;
  bool m_loaded = false;
  bool m_ready = false;
  bool m_inScript = false;
};

// A JavaScript string literal of any text.
std::string JavaScriptString(const std::string& text);
