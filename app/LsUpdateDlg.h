// CLsUpdateDlg: the update dialog's logic, without any widget. It compares the program folder's
// update.xml with the server's and downloads the files whose versions differ into the local update
// folder. The wx view (or a test) implements CLsUpdateView.
#pragma once

#include <string>
#include <vector>

#include "app/UpdateCheck.h"

// Control identifiers of the update dialog.
namespace updatedlg {
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
inline constexpr int kStartUpdating = 1000;
inline constexpr int kStatus = 1002;
}  // namespace updatedlg

inline constexpr char kNoConnectionStatus[] = "Unable to establish connection with Tavelo server";
inline constexpr char kNotLatestStatus[] = "You doesn't have the latest version of Tavelo installed.";
inline constexpr char kUpdatingStatus[] = "Tavelo updating... Please wait...";
inline constexpr char kUpdateErrorStatus[] = "Update error";

class CLsUpdateView {
 public:
  virtual ~CLsUpdateView() = default;
  // Data exchange: false shows the members in the controls.
  virtual void UpdateData(bool saveAndValidate) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  // Lets the window repaint between downloads.
  virtual void Yield() = 0;
  virtual void EndDialog(int result) = 0;
};

class CLsUpdateDlg {
 public:
  CLsUpdateDlg(CLsUpdateView& view, std::string programFolder, UpdateServerSettings server = {});

  // The comparison, made once when the dialog is first shown (a repaint asks the server nothing).
  void OnShowWindow();
  // "Start Updating".
  void OnStartUpdating();

  const std::string& LocalUpdateFolder() const { return m_strLocalFolder; }
  const std::string& ServerFolder() const { return m_strServerFolder; }
  // The names downloaded by the last update, and what failed (name and cause).
  const std::vector<std::string>& Downloaded() const { return m_downloaded; }
  const std::vector<std::string>& Failures() const { return m_failures; }

  // Member bound to the status line (1002).
  std::string m_strStatus;

 private:
  // The server's update.xml into the local update folder; "" on success, else the cause.
  std::string DownloadServerList(std::string& text);
  void Show(const std::string& status);

  CLsUpdateView& m_view;
  UpdateServerSettings m_server;
  std::string m_strProgramFolder;
  std::string m_strServerFolder;
  std::string m_strLocalFolder;
  bool m_checked = false;
  std::vector<std::string> m_downloaded;
  std::vector<std::string> m_failures;
};
