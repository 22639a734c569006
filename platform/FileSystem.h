// File-system helpers the program relies on. Folder texts end with "/".
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Creates every missing level of a folder path; true when the folder exists afterwards
// (false when the path names a file).
bool CreateDirectoryPath(const std::string& folder);

// As CreateDirectoryPath, answering "" or why the folder is not there ("Permission denied", "'/a/b'
// is a file"); every level it made is added to `made`, outermost first.
std::string CreateFolderPath(const std::string& folder, std::vector<std::string>* made = nullptr);

// A real folder at `path`: a symbolic link standing at the name is removed (never followed) and the
// folder made (`made` set when this call made it). "" or why it cannot be.
std::string MakeRealFolder(const std::string& path, bool* made = nullptr);

// A folder held by one conversion at a time: made when missing (a symbolic link at its name is
// replaced by a real folder, never followed) and locked until the lock is released or the process
// ends, so that a second conversion into the same folder is refused rather than mixed in.
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class Result { Held, Busy, Failed };
  // `made` tells whether this call made the folder; `error` says why it Failed.
  Result Acquire(const std::string& folder, bool& made, std::string& error);
  void Release();

 private:
  int m_fd = -1;
};

// The folder of the running program, ending with "/".
std::string ProgramFolder();

// A folder text with exactly one trailing "/".
std::string WithTrailingSlash(std::string folder);

// How the temporary files of FreshFile begin: what a killed process may have left in a folder.
inline constexpr char kTemporaryPrefix[] = ".tavelo-";

// A file that is written under a new temporary name beside its path and moved over the path
// when complete. Whatever stood at the path, a symbolic link included, is replaced and never
// written through; a failed write leaves it as it was. Errors are the system's cause text
// ("No space left on device").
class FreshFile {
 public:
  // `mode` is narrowed by the process's umask, as for any new file.
  explicit FreshFile(std::string path, mode_t mode = 0666);
  ~FreshFile();  // removes the temporary file unless it was committed
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;

  // Gives the file exactly these permission bits, whatever the umask.
  void SetMode(mode_t mode);
  // False once any write failed; later writes do nothing.
  bool Write(const void* data, std::size_t size);
  // Appends the rest of an open file, copied by the kernel where it can; false as for Write.
  bool WriteRestOf(int fd);
  // Closes the file and moves it over the path. "" on success, else the first failure's cause.
  std::string Commit();
  const std::string& Error() const { return m_error; }

 private:
  std::string m_path;
  std::string m_tempPath;
  std::string m_error;
  int m_fd = -1;
};

// Writes bytes as the whole content of a fresh file at `path` (see FreshFile). "" or the cause.
std::string ReplaceFileContent(const std::string& path, std::string_view bytes, mode_t mode = 0666);

// Copies a file into a fresh file at `to`, keeping the source's permission bits. "" or the cause.
std::string CopyFileReplacing(const std::string& from, const std::string& to);

// Copies a folder's files and folders into `to`, which becomes a real folder: a link or file of
// that name is removed first, and so are links met inside it. "" or the first failure's cause,
// with the path it failed on in `failedPath`.
std::string CopyFolderReplacing(const std::string& from, const std::string& to, std::string& failedPath);

// Writes the whole file, replacing it (see FreshFile); false when it cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
