// A file found on disk with two resumable digests of its content, and a sorted list of such files
// filled from a folder tree. Both may run on a worker thread that another thread cancels.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavelo {

class CFileInfo {
 public:
  using Time = std::optional<std::chrono::system_clock::time_point>;

  // Fills from an entry of folder (with its trailing "/"); false when the entry cannot be read.
  bool Create(const std::string& folder, const std::filesystem::directory_entry& entry, std::uint32_t userValue);
  // Fills from a path; the folder is the path up to its last "/".
  bool Create(const std::string& path, std::uint32_t userValue);

  std::string GetFileDrive() const { return {}; }  // no drives here
  std::string GetFileDir() const;                   // with its trailing "/"
  std::string GetFileTitle() const;                 // name without extension
  std::string GetFileExt() const;                   // with its dot, empty when none

  // Resumable: each call goes on from where the last stopped, up to limit bytes (0: the whole file).
  std::uint32_t GetChecksum(std::uint64_t limit = 0, bool restart = true, const std::atomic<bool>* cancel = nullptr,
                            std::atomic<std::uint64_t>* progress = nullptr);
  std::uint32_t GetCrc(std::uint64_t limit = 0, bool restart = true, const std::atomic<bool>* cancel = nullptr,
                       std::atomic<std::uint64_t>* progress = nullptr);

  bool IsDirectory() const;

  std::uint32_t userValue = 0;
  std::string path;
  std::uint32_t attributes = 0xFFFFFFFFu;  // the st_mode bits
  std::uint64_t size = 0;
  Time created, lastAccessed, lastWritten;
  std::uint32_t checksum = 0;
  std::uint32_t crc = 0xFFFFFFFFu;
  std::uint64_t crcOffset = 0;
  std::uint64_t checksumOffset = 0;

 private:
  enum class Digest { Checksum, Crc };
  std::pair<std::string, std::size_t> NameAndDot() const;
  std::uint32_t Run(Digest kind, std::uint64_t limit, bool restart, const std::atomic<bool>* cancel,
                    std::atomic<std::uint64_t>* progress);
};

class CFileInfoArray {
 public:
  // Sort modes of SortedAdd and AddDir; any other value appends.
  enum : int { AddLast = 0, SizeAscending = 2, SizeDescending = 3, PathAscending = 4, PathDescending = 5 };

  virtual ~CFileInfoArray() = default;

  virtual std::size_t SortedAdd(const CFileInfo& info, int sortMode);
  // folder ends with "/"; mask is a shell pattern for the files; links to folders are not followed.
  std::size_t AddDir(const std::string& folder, const std::string& mask, bool recurse, int sortMode,
                     bool addFolders, const std::atomic<bool>* cancel = nullptr,
                     std::atomic<std::uint64_t>* counter = nullptr);
  // The index of the new record, or no value when the file cannot be read.
  std::optional<std::size_t> AddFile(const std::string& path, std::uint32_t userValue);

  std::size_t GetSize() const { return items_.size(); }
  const CFileInfo& operator[](std::size_t i) const { return items_.at(i); }
  CFileInfo& operator[](std::size_t i) { return items_.at(i); }

 private:
  std::vector<CFileInfo> items_;
};

}  // namespace tavelo
