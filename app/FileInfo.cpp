/*
 * Fills CFileInfo records from statx, computes two digests of a regular file's bytes read as
 * four-byte little-endian words, and fills CFileInfoArray by walking folders. GetChecksum and
 * GetCrc both go through Run, which keeps a running value and a byte offset per digest in the
 * record so that later calls resume where the last one stopped. AddDir lists a folder, adds
 * subfolders as it meets them (and may recurse into them), and then adds the files matching the
 * mask, each placed by SortedAdd. Cancel flags and progress counters are atomics checked and
 * bumped between steps.
 */
#include "FileInfo.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

namespace tavelo {
namespace {

constexpr std::size_t kBlockSize = 16384;

// Built once, on first call, by shifting each byte value right eight times with a conditional xor;
// Run indexes it with the low byte of value xor word.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// Whole seconds plus nanoseconds, truncated to the system clock's tick.
CFileInfo::Time ToTime(const struct statx_timestamp& ts) {
  using namespace std::chrono;
  return system_clock::time_point(duration_cast<system_clock::duration>(seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec)));
}

bool Stat(CFileInfo& info) {
  struct statx sx {};
  // AT_SYMLINK_NOFOLLOW: a link is described as itself, not as its target.
  if (statx(AT_FDCWD, info.path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  info.attributes = sx.stx_mode;
  info.size = sx.stx_size;
  // Birth time is used only when the filesystem reports it in stx_mask; otherwise the
  // status-change time is used.
  info.created = (sx.stx_mask & STATX_BTIME) ? ToTime(sx.stx_btime) : ToTime(sx.stx_ctime);
  info.lastAccessed = ToTime(sx.stx_atime);
  info.lastWritten = ToTime(sx.stx_mtime);
  return true;
}

}  // namespace

bool CFileInfo::Create(const std::string& folder, const std::filesystem::directory_entry& entry,
                       std::uint32_t value) {
  // folder must already end in "/", as AddDir ensures; no separator is added here.
  return Create(folder + entry.path().filename().string(), value);
}

bool CFileInfo::Create(const std::string& filePath, std::uint32_t value) {
  *this = CFileInfo{};
  userValue = value;
  path = filePath;
  // On failure the record keeps path and userValue, but attributes stays 0xFFFFFFFF, so
  // IsDirectory answers false.
  return Stat(*this);
}

std::string CFileInfo::GetFileDir() const {
  const auto slash = path.rfind('/');
  // Keeps the slash: "/a/b.txt" gives "/a/", and a bare name gives an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name after the folder, and where its extension starts (npos when it has none; a leading
// dot starts no extension).
std::pair<std::string, std::size_t> CFileInfo::NameAndDot() const {
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  return {std::move(name), dot == 0 ? std::string::npos : dot};
}

std::string CFileInfo::GetFileTitle() const {
  // "archive.tar.gz" gives "archive.tar"; ".profile" has no extension, so substr with npos keeps
  // the whole name.
  const auto [name, dot] = NameAndDot();
  return name.substr(0, dot);
}

std::string CFileInfo::GetFileExt() const {
  const auto [name, dot] = NameAndDot();
  // "archive.tar.gz" gives ".gz".
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// 0xFFFFFFFF marks a record never filled by Stat; it is checked first so that those bits are not
// read as a mode.
bool CFileInfo::IsDirectory() const { return attributes != 0xFFFFFFFFu && S_ISDIR(attributes); }

std::uint32_t CFileInfo::GetChecksum(std::uint64_t limit, bool restart, const std::atomic<bool>* cancel,
                                     std::atomic<std::uint64_t>* progress) {
  return Run(Digest::Checksum, limit, restart, cancel, progress);
}

std::uint32_t CFileInfo::GetCrc(std::uint64_t limit, bool restart, const std::atomic<bool>* cancel,
                                std::atomic<std::uint64_t>* progress) {
  const std::uint32_t value = Run(Digest::Crc, limit, restart, cancel, progress);
  // The stored crc stays uninverted so a later call can resume from it; only the returned value is
  // inverted, and only once crcOffset has reached size.
  return crcOffset >= size ? ~value : value;  // final only once the whole file is in
}

std::uint32_t CFileInfo::Run(Digest kind, std::uint64_t limit, bool restart, const std::atomic<bool>* cancel,
                             std::atomic<std::uint64_t>* progress) {
  std::uint32_t& value = kind == Digest::Checksum ? checksum : crc;
  std::uint64_t& offset = kind == Digest::Checksum ? checksumOffset : crcOffset;
  // The limit is rounded up to a multiple of four and capped at size: with size 100, limit 10
  // gives 12 and limit 98 gives 100; 0 or anything above size means the whole file.
  if (limit == 0 || limit > size) limit = size;
  else limit = std::min<std::uint64_t>((limit + 3) & ~std::uint64_t{3}, size);
  if (restart) {
    // Checksum starts at 0 and CRC at all ones, matching the member defaults.
    value = kind == Digest::Checksum ? 0 : 0xFFFFFFFFu;
    offset = 0;
  }
  // Nothing left to read: answers the value as it stands, without opening the file.
  if (offset >= limit) return value;

  // Not through a link: the record names the file that was found.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  // A failure to open, or a target that is not a regular file, answers the value so far and leaves
  // offset unchanged.
  if (fd < 0) return value;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return value;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  const auto& table = CrcTable();
  std::array<unsigned char, kBlockSize> block;
  while (offset < limit && !(cancel && cancel->load())) {
    // Reads at most one block and never past limit; kBlockSize is a multiple of four, so a full
    // block ends on a word boundary.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kBlockSize, limit - offset));
    const ssize_t got = ::pread(fd, block.data(), want, static_cast<off_t>(offset));
    // End of file or a read error stops the loop; bytes already taken in stay counted in value and
    // offset.
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; i += 4) {
      std::uint32_t word = 0;
      // Bytes form a little-endian word, and a final run shorter than four is padded with zeros:
      // bytes 01 02 give 0x0201.
      for (ssize_t b = 0; b < 4 && i + b < got; ++b) word |= std::uint32_t{block[i + b]} << (8 * b);
      // The checksum adds words, wrapping at 2^32; the CRC step picks the table entry with the low
      // eight bits of value xor word, then xors it with value shifted right by eight.
      if (kind == Digest::Checksum) value += word;
      else value = table[(value ^ word) & 255] ^ (value >> 8);
    }
    if (progress) progress->fetch_add(static_cast<std::uint64_t>(got));
    // offset advances by what was actually read, so a cancelled or cut-short run resumes at the
    // next unread byte.
    offset += static_cast<std::uint64_t>(got);
  }
  ::close(fd);
  return value;
}

std::size_t CFileInfoArray::SortedAdd(const CFileInfo& info, int sortMode) {
  std::size_t i = 0;
  const std::size_t n = items_.size();
  switch (sortMode) {
    // Scans from the front to the first item not ordered before info, so a new record lands ahead
    // of equal keys: sizes 1,3,3,5 plus a size 3 gives index 1.
    case SizeAscending: while (i < n && items_[i].size < info.size) ++i; break;
    case SizeDescending: while (i < n && items_[i].size > info.size) ++i; break;
    case PathAscending: while (i < n && items_[i].path < info.path) ++i; break;
    case PathDescending: while (i < n && items_[i].path > info.path) ++i; break;
    // AddLast and any unlisted mode append at the end.
    default: i = n; break;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), info);
  return i;
}

std::size_t CFileInfoArray::AddDir(const std::string& folderIn, const std::string& mask, bool recurse, int sortMode,
                                   bool addFolders, const std::atomic<bool>* cancel,
                                   std::atomic<std::uint64_t>* counter) {
  namespace fs = std::filesystem;
  // Adds the trailing "/" that Create expects; an empty folder stays empty, so records get names
  // relative to the working directory, which is listed as ".".
  const std::string folder = folderIn.empty() || folderIn.back() == '/' ? folderIn : folderIn + "/";
  const auto cancelled = [cancel] { return cancel && cancel->load(); };
  std::size_t count = 0;
  std::vector<fs::directory_entry> files;
  std::error_code ec;
  // An unreadable folder sets ec, the loop never runs, and the folder contributes 0.
  fs::directory_iterator it(folder.empty() ? "." : folder, fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    // Cancel returns the count so far, and records already added stay in the array.
    if (cancelled()) return count;
    const auto& entry = *it;
    std::error_code sec;
    // symlink_status: a planted link to a folder must not lead the walk elsewhere or round in a loop.
    if (entry.symlink_status(sec).type() == fs::file_type::directory) {
      const std::string name = entry.path().filename().string();
      if (addFolders) {
        CFileInfo info;
        if (info.Create(folder, entry, 0)) {
          SortedAdd(info, sortMode);
          ++count;
          if (counter) counter->fetch_add(1);
        }
      }
      // A subfolder's own record (with addFolders) goes in before its contents; the nested count,
      // already added to counter inside the call, is added to count here.
      if (recurse) count += AddDir(folder + name + "/", mask, true, sortMode, addFolders, cancel, counter);
    } else if (!sec) {
      files.push_back(entry);
    }
  }
  for (const auto& entry : files) {
    if (cancelled()) break;
    const std::string name = entry.path().filename().string();
    // FNM_PERIOD: a leading dot must be matched literally, so "*" skips hidden names; folders are
    // never tested against mask.
    if (fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) != 0) continue;
    CFileInfo info;
    if (!info.Create(folder, entry, 0)) continue;
    SortedAdd(info, sortMode);
    ++count;
    if (counter) counter->fetch_add(1);
  }
  return count;
}

std::optional<std::size_t> CFileInfoArray::AddFile(const std::string& path, std::uint32_t userValue) {
  CFileInfo info;
  if (!info.Create(path, userValue)) return std::nullopt;
  // AddLast puts the new record last, so its index is the old size.
  return SortedAdd(info, AddLast);
}

}  // namespace tavelo
