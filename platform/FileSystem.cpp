#include "FileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Cause(int error) { return std::strerror(error); }

// A name for a temporary file in the folder of `path`, unlikely to be taken. It does not grow
// with the file's own name, so that a name near the system's limit still has one.
std::string TemporaryNameBeside(const std::string& path) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  const std::size_t slash = path.rfind('/');
  std::string name = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + kTemporaryPrefix;
  for (int i = 0; i < 10; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

bool CreateDirectoryPath(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

std::string CreateFolderPath(const std::string& folder, std::vector<std::string>* made) {
  if (folder.empty()) return "no folder was given";
  // Level by level, so that the levels made here are known.
  const fs::path target = fs::path(folder).lexically_normal();
  fs::path level;
  for (const fs::path& part : target) {
    if (part.empty()) continue;
    level /= part;
    struct stat st {};
    if (::stat(level.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return "'" + level.string() + "' is a file";
      continue;
    }
    if (::mkdir(level.c_str(), 0777) == 0) {
      if (made) made->push_back(level.string());
    } else if (errno != EEXIST) {
      return Cause(errno);
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return Cause(errno);
  return S_ISDIR(st.st_mode) ? "" : "'" + folder + "' is a file";
}

std::string MakeRealFolder(const std::string& path, bool* made) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(path.c_str()) != 0) return Cause(errno);
  if (::mkdir(path.c_str(), 0777) == 0) {
    if (made) *made = true;
    return "";
  }
  const int error = errno;
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
  return error == EEXIST ? "'" + path + "' is a file" : Cause(error);
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, bool& made, std::string& error) {
  Release();
  made = false;
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // A run that held the folder may remove it as it fails: a lock on a folder no longer at its name
  // is let go and the folder looked for again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    bool madeNow = false;
    error = MakeRealFolder(path, &madeNow);
    if (!error.empty()) return Result::Failed;
    made = made || madeNow;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;  // replaced meanwhile
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino) {
      ::close(fd);
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      ::close(fd);
      return Result::Busy;
    }
    // A file system without locks is used unlocked.
    if (::lstat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
      ::close(fd);
      continue;
    }
    m_fd = fd;
    return Result::Held;
  }
  error = "the folder keeps changing";
  return Result::Failed;
}

void FolderLock::Release() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

std::string ProgramFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  return WithTrailingSlash(exe.parent_path().string());
}

std::string WithTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder != "/") folder += '/';
  return folder;
}

FreshFile::FreshFile(std::string path, mode_t mode) : m_path(std::move(path)) {
  // O_EXCL with O_NOFOLLOW: the temporary file is always a new one, never a planted link.
  for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
    m_tempPath = TemporaryNameBeside(m_path);
    m_fd = ::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (m_fd < 0 && errno != EEXIST) break;
  }
  if (m_fd < 0) {
    m_error = Cause(errno);
    m_tempPath.clear();
  }
}

FreshFile::~FreshFile() {
  if (m_fd >= 0) ::close(m_fd);
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
}

void FreshFile::SetMode(mode_t mode) {
  if (m_fd >= 0 && m_error.empty() && ::fchmod(m_fd, mode) != 0) m_error = Cause(errno);
}

bool FreshFile::Write(const void* data, std::size_t size) {
  if (m_fd < 0 || !m_error.empty()) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(m_fd, p, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      m_error = Cause(errno);
      return false;
    }
    p += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FreshFile::WriteRestOf(int fd) {
  if (m_fd < 0 || !m_error.empty()) return false;
  // Both offsets move with the copy, so a file system that cannot copy in the kernel (or a
  // kernel without the call) goes on with reads and writes from where it stopped. Files whose
  // size the system does not know (those of /proc) copy nothing at first: they are read.
  for (bool any = false;; any = true) {
    const ssize_t copied = ::copy_file_range(fd, nullptr, m_fd, nullptr, std::size_t{1} << 30, 0);
    if (copied > 0) continue;
    if (copied == 0) {
      if (any) return true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EPERM) break;
    m_error = Cause(errno);
    return false;
  }
  char block[65536];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      m_error = Cause(errno);
      return false;
    }
    if (got == 0) return true;
    if (!Write(block, static_cast<std::size_t>(got))) return false;
  }
}

std::string FreshFile::Commit() {
  if (m_fd < 0) return m_error;
  const int closed = ::close(m_fd);
  m_fd = -1;
  if (closed != 0 && m_error.empty()) m_error = Cause(errno);
  if (!m_error.empty()) return m_error;
  // rename replaces a link at the path itself rather than the file it points to.
  if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0) return m_error = Cause(errno);
  m_tempPath.clear();
  return "";
}

std::string ReplaceFileContent(const std::string& path, std::string_view bytes, mode_t mode) {
  FreshFile file(path, mode);
  file.Write(bytes.data(), bytes.size());
  return file.Commit();
}

std::string CopyFileReplacing(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return Cause(errno);
  struct stat status {};
  mode_t mode = 0666;
  if (::fstat(in, &status) == 0) mode = status.st_mode & 07777;
  FreshFile out(to, mode);
  out.SetMode(mode);  // an executable stays one, whatever the umask
  out.WriteRestOf(in);
  ::close(in);
  return out.Commit();
}

std::string CopyFolderReplacing(const std::string& from, const std::string& to, std::string& failedPath) {
  std::error_code ec;
  const fs::file_status target = fs::symlink_status(to, ec);
  if (fs::exists(target) && !fs::is_directory(target)) fs::remove(to, ec);
  if (!fs::is_directory(fs::symlink_status(to, ec)) && !fs::create_directory(to, ec)) {
    failedPath = to;
    return ec ? ec.message() : std::string("not a folder");
  }
  for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string source = it->path().string();
    const std::string copy = to + "/" + it->path().filename().string();
    std::error_code kind;
    std::string error;
    if (it->is_directory(kind)) {
      error = CopyFolderReplacing(source, copy, failedPath);
      if (!error.empty()) return error;
    } else if (it->is_regular_file(kind)) {
      error = CopyFileReplacing(source, copy);
      if (!error.empty()) {
        failedPath = copy;
        return error;
      }
    }
  }
  if (ec) {
    failedPath = from;
    return ec.message();
  }
  return "";
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  return ReplaceFileContent(path, bytes).empty();
}
