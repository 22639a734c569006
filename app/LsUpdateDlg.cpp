/*
 * Runs the update dialog through the CLsUpdateView interface. OnShowWindow downloads the server's
 * list once and compares it byte for byte with the installed one, and enables "Start Updating"
 * only when they differ or no installed list can be read. OnStartUpdating downloads the list
 * again, fetches each entry whose installed version differs into the local update folder, and
 * records what was downloaded and what failed. All status text goes through m_strStatus and
 * UpdateData(false).
 */
#include "LsUpdateDlg.h"

#include "documents/XmlText.h"
#include "platform/FileSystem.h"
#include "player/PresentationServer.h"

namespace {

constexpr char kListName[] = "update.xml";

// The address of a confined name inside the server folder, each segment escaped so that no name
// can reach another path or a query.
std::string AddressOf(const std::string& serverFolder, const std::vector<std::string>& segments) {
  // The server folder ends with "update/", so segments are joined with "/" and no leading slash.
  std::string address = serverFolder;
  for (size_t i = 0; i < segments.size(); ++i)
    address += (i ? "/" : "") + tavelo::player::UrlPathEscape(segments[i]);
  return address;
}

}  // namespace

// The initialisers rely on declaration order: m_server is set before m_strServerFolder is derived
// from it, and m_strProgramFolder before m_strLocalFolder.
CLsUpdateDlg::CLsUpdateDlg(CLsUpdateView& view, std::string programFolder, UpdateServerSettings server)
    : m_view(view),
      m_server(std::move(server)),
      m_strProgramFolder(WithTrailingSlash(std::move(programFolder))),
      m_strServerFolder(UpdateServerFolder(m_server)),
      m_strLocalFolder(m_strProgramFolder + "update/") {}

void CLsUpdateDlg::Show(const std::string& status) {
  m_strStatus = status;
  m_view.UpdateData(false);
}

std::string CLsUpdateDlg::DownloadServerList(std::string& text) {
  // The list is saved into the local update folder and then read back from there.
  const std::string error = DownloadInto(m_server, m_strServerFolder + kListName, m_strLocalFolder, {kListName});
  if (!error.empty()) return error;
  if (!tavelo::ReadFileBytes(m_strLocalFolder + kListName, text)) return "the downloaded list cannot be read";
  return "";
}

void CLsUpdateDlg::OnShowWindow() {
  // Later show events leave the first result in place and do not ask the server again.
  if (m_checked) return;
  m_checked = true;
  m_view.EnableControl(updatedlg::kStartUpdating, false);
  std::string server;
  const std::string error = DownloadServerList(server);
  if (!error.empty()) return Show(std::string(kNoConnectionStatus) + "\n" + error);
  std::string installed;
  // Without an installed list nothing is known to be current: everything may be updated.
  const bool haveInstalled = tavelo::ReadFileBytes(m_strProgramFolder + kListName, installed);
  // If no installed list exists, haveInstalled is false and the dialog always offers an update.
  if (haveInstalled && installed == server) return Show(kLatestMessage);
  Show(kNotLatestStatus);
  m_view.EnableControl(updatedlg::kStartUpdating, true);
}

void CLsUpdateDlg::OnStartUpdating() {
  m_view.EnableControl(updatedlg::kStartUpdating, false);
  Show(kUpdatingStatus);
  m_view.Yield();
  m_downloaded.clear();
  m_failures.clear();
  std::string server;
  std::string error = DownloadServerList(server);
  // When the list fails, the loop below runs over an empty vector, so the list's failure is the
  // only one reported.
  if (!error.empty()) m_failures.push_back(std::string(kListName) + ": " + error);
  std::string installed;
  // An unreadable installed list leaves installed empty, so no name is found and every entry is
  // downloaded.
  tavelo::ReadFileBytes(m_strProgramFolder + kListName, installed);
  for (const UpdateEntry& entry : error.empty() ? ReadUpdateEntries(server) : std::vector<UpdateEntry>{}) {
    const std::optional<std::string> current = InstalledVersionOf(installed, entry.name);
    // An entry is skipped only when its name is installed with the same version text, where two
    // missing versions compare equal as "".
    if (current && *current == entry.version) continue;
    const std::optional<std::vector<std::string>> path = ConfinedPath(entry.name);
    if (!path) {
      m_failures.push_back("'" + entry.name + "': not a file name inside the update folder");
      continue;
    }
    error = DownloadInto(m_server, AddressOf(m_strServerFolder, *path), m_strLocalFolder, *path);
    if (error.empty()) m_downloaded.push_back(entry.name);
    else m_failures.push_back(error);
    m_view.Yield();
  }
  // No failures, including a list with no entries to fetch, closes the dialog with kCancel.
  if (m_failures.empty()) return m_view.EndDialog(updatedlg::kCancel);
  std::string status = kUpdateErrorStatus;
  for (const std::string& failure : m_failures) status += "\n" + failure;
  Show(status);
  m_view.EnableControl(updatedlg::kStartUpdating, true);
}
