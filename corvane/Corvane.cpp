/*
 * Implements the Corvane control's file operations and binds each one, with its argument kinds, to
 * a dispatch identifier in the control's table, so a call arrives as positional arguments and
 * leaves as a CVariant. The only state the control keeps is the host path, which SetHostPath
 * stores and HostPath returns.
 */
#include "Corvane.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/FileSystem.h"

namespace fs = std::filesystem;

namespace corvane {

int FileExists(const std::string& path) {
  struct stat st {};
  // An empty path answers 0 without a stat call; directories and other non-regular entries also
  // answer 0.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

std::string FileName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CreateFolder(const std::string& folder) {
  std::error_code ec;
  if (folder.empty()) throw std::runtime_error("no folder given");
  fs::create_directories(folder, ec);
  // Errors from create_directories are ignored and success is judged by whether the folder exists
  // afterwards, so an existing folder passes.
  if (!fs::is_directory(folder, ec)) throw std::runtime_error("cannot create the folder " + folder);
}

std::string CopyWithExtension(const std::string& source, const std::string& destinationStem) {
  const std::string name = FileName(source);
  // The extension comes from the last dot of the file name only, so "a.b/pic.jpeg" with stem
  // "out/img1" gives "out/img1.jpeg", and a name with no dot gives the bare stem.
  const size_t dot = name.find_last_of('.');
  const std::string target = destinationStem + (dot == std::string::npos ? std::string() : name.substr(dot));
  // Non-blocking open: a pipe named as the source is refused below, not waited on.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  // Only a regular file is copied; on any failure the descriptor, if it was opened, is closed
  // before throwing.
  if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (in >= 0) ::close(in);
    throw std::runtime_error("cannot read " + source);
  }
  // A new file beside the target, moved over it: a link planted there is replaced, never followed.
  FreshFile out(target);
  out.WriteRestOf(in);
  ::close(in);
  // A non-empty answer from Commit is the cause of the failure.
  const std::string error = out.Commit();
  if (!error.empty()) throw std::runtime_error("cannot copy " + source + " to " + target + ": " + error);
  return target;
}

}  // namespace corvane

CCorvaneControl::CCorvaneControl() {
  m_dispatch.Add(corvane::kFileExists, "FileExists", {ArgKind::Text},
                 [](DispArgs& a) { return CVariant::I4(corvane::FileExists(a[0].TextValue())); });
  m_dispatch.Add(corvane::kFileName, "FileName", {ArgKind::Text, ArgKind::I4},
                 [](DispArgs& a) { return CVariant::Text(corvane::FileName(a[0].TextValue())); });
  m_dispatch.Add(corvane::kCreateFolder, "CreateFolder", {ArgKind::Text}, [](DispArgs& a) {
    corvane::CreateFolder(a[0].TextValue());
    return CVariant();
  });
  m_dispatch.Add(corvane::kCopyFile, "CopyFile", {ArgKind::Text, ArgKind::Text}, [](DispArgs& a) {
    return CVariant::Text(corvane::CopyWithExtension(a[0].TextValue(), a[1].TextValue()));
  });
  m_dispatch.Add(corvane::kSetHostPath, "SetHostPath", {ArgKind::Text}, [this](DispArgs& a) {
    m_hostPath = a[0].TextValue();
    return CVariant();
  });
  // The maker's support action is theirs; ours opens nothing and runs nothing.
  m_dispatch.Add(corvane::kSupport, "Support", {}, [](DispArgs&) { return CVariant(); });
}
