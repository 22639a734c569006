// CDirDialog: the folder browser. The browse window itself is a replaceable function, so that
// tests answer it without a display; the program sets the wx one.
#pragma once

#include <functional>
#include <optional>
#include <string>

class CDirDialog {
 public:
  // What a browse window is asked to show.
  struct Request {
    std::string windowTitle;  // empty keeps the window's own caption
    std::string title;        // the text above the tree
    std::string root;         // empty: the whole file system
    std::string initDir;      // selected when it opens; empty selects nothing
  };
  // The chosen folder, or nothing on Cancel.
  using Browser = std::function<std::optional<std::string>(const Request&)>;
  static void SetBrowser(Browser browser);

  virtual ~CDirDialog() = default;

  // True when a folder was chosen; m_strPath holds it as the browser answered it.
  bool DoBrowse();
  // Whether a selection may be accepted; this class accepts every one.
  virtual bool OnSelChanged(const std::string& path, std::string& statusText);

  std::string m_strWindowTitle;
  std::string m_strPath;
  std::string m_strRoot;
  std::string m_strInitDir;
  std::string m_strTitle;
  int m_iImageIndex = 0;
  bool m_bStatus = false;
};
