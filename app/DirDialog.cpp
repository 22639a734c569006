/*
 * Runs the folder browse through one process-wide replaceable function: DoBrowse tidies the
 * initial folder, builds a Request, calls the browser, and lets OnSelChanged veto the answer
 * before storing it in m_strPath.
 */
#include "DirDialog.h"

#include <cctype>

namespace {
CDirDialog::Browser& CurrentBrowser() {
  static CDirDialog::Browser browser;
  return browser;
}
}  // namespace

void CDirDialog::SetBrowser(Browser browser) { CurrentBrowser() = std::move(browser); }

bool CDirDialog::DoBrowse() {
  std::string initDir = m_strInitDir;
  if (!initDir.empty()) {
    while (!initDir.empty() && std::isspace(static_cast<unsigned char>(initDir.back()))) initDir.pop_back();
    // Trailing blanks go, then one trailing "/" unless it is the whole path: "/data/ " gives
    // "/data", and "/" stays.
    if (initDir.size() > 1 && initDir.back() == '/') initDir.pop_back();
  }
  if (!CurrentBrowser()) return false;
  Request request{m_strWindowTitle, m_strTitle.empty() ? "Open" : m_strTitle, m_strRoot, initDir};
  std::optional<std::string> chosen = CurrentBrowser()(request);
  if (!chosen || chosen->empty()) return false;
  std::string status;
  if (!OnSelChanged(*chosen, status)) return false;
  m_strPath = *chosen;
  return true;
}

bool CDirDialog::OnSelChanged(const std::string&, std::string& statusText) {
  statusText.clear();
  return true;
}
