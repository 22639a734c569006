/*
 * Keeps a tree of keys and named, typed values in one text file that several processes share, with
 * key paths and value names matched without regard to ASCII case. The keystorefile functions turn
 * the text lines (a header, "key" lines, "value" lines and an "end" line) into a tree and back,
 * escaping bytes. CKeyStore reads the file lazily through Refresh, which rereads only when the
 * file's identity, size or modification time changed. Every change is a Mutation run by Change
 * under an exclusive lock file against a fresh read, then saved through a temporary file and a
 * rename. Mutations that could not be saved stay pending and are replayed on each later read and
 * change.
 */
#include "KeyStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace keystorefile {
namespace {

constexpr std::string_view kHeader = "tavelo key store 1";
constexpr std::string_view kEnd = "end";
// A store is a handful of keys; anything near this size is not one of ours.
constexpr size_t kMaxFileSize = 64u << 20;

// Plain bytes are printable ASCII except space and '%'. Any other byte is written as %XX, so a
// field never holds a space or a line break, which is what lets Fields split lines on single
// spaces.
bool Plain(unsigned char c) { return c > 0x20 && c < 0x7f && c != '%'; }

std::string Escape(std::string_view bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    if (Plain(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High nibble first: a space (0x20) becomes "%20".
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (out.empty()) out = "%";  // an empty field still takes its place on the line
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view field) {
  // A lone "%" is the empty field. Any other '%' must be followed by two hex digits: "a%41"
  // decodes to "aA", while a trailing "%4" is rejected.
  if (field == "%") return std::string();
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    const char c = field[i];
    if (c != '%') {
      // A raw byte that Escape would have encoded makes the whole field invalid, so each field has
      // one spelling.
      if (!Plain(static_cast<unsigned char>(c))) return std::nullopt;
      out += c;
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int hi = HexDigit(field[i + 1]), lo = HexDigit(field[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Splits a line into exactly n space-separated fields.
bool Fields(std::string_view line, size_t n, std::vector<std::string_view>& out) {
  out.clear();
  size_t start = 0;
  // Using <= lets a trailing space produce an empty last field, which is then rejected.
  while (start <= line.size()) {
    const size_t space = line.find(' ', start);
    const size_t end = space == std::string_view::npos ? line.size() : space;
    out.push_back(line.substr(start, end - start));
    if (out.back().empty()) return false;
    if (space == std::string_view::npos) break;
    start = space + 1;
  }
  return out.size() == n;
}

}  // namespace

// Lowercases ASCII only and keeps the length unchanged; SubKeyNames depends on that when it cuts
// the original spelling at a folded prefix's length.
std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Both separators become '\\', runs of separators collapse, and leading and trailing ones are
// dropped: "/Soft//Tavelo/" becomes "Soft\\Tavelo". A NUL, CR or LF makes the result "", which
// callers treat as an invalid path.
std::string NormalPath(std::string_view path) {
  std::string out;
  for (char c : path) {
    if (c == '/') c = '\\';
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    if (c == '\0' || c == '\n' || c == '\r') return "";
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// All or nothing: a bad header, a value before any key, a duplicate key or value after folding,
// text after "end", a missing "end" or a last line without its newline all yield nullopt. ReadFile
// treats that as a damaged store.
std::optional<RegTree> Parse(std::string_view text) {
  if (text.size() > kMaxFileSize) return std::nullopt;
  RegTree tree;
  RegKeyData* key = nullptr;
  bool header = false, ended = false;
  std::vector<std::string_view> f;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) return std::nullopt;  // every line is whole in a whole file
    const std::string_view line = text.substr(pos, nl - pos);
    pos = nl + 1;
    if (ended) return std::nullopt;
    if (!header) {
      if (line != kHeader) return std::nullopt;
      header = true;
    } else if (line == kEnd) {
      ended = true;
    } else if (line.starts_with("key ")) {
      if (!Fields(line, 2, f)) return std::nullopt;
      auto path = Unescape(f[1]);
      // The stored path must already be normal, so text produced by Write always parses back.
      if (!path || path->empty() || NormalPath(*path) != *path) return std::nullopt;
      auto [it, inserted] = tree.try_emplace(Fold(*path));
      if (!inserted) return std::nullopt;
      it->second.path = *path;
      key = &it->second;
    } else if (line.starts_with("value ")) {
      if (!key || !Fields(line, 4, f)) return std::nullopt;
      auto name = Unescape(f[1]);
      auto data = Unescape(f[3]);
      // At most ten digits, so the uint64 sum cannot overflow (9999999999 fits); the range check
      // against UINT32_MAX follows.
      if (!name || !data || f[2].size() > 10) return std::nullopt;
      uint64_t type = 0;
      for (char c : f[2]) {
        if (c < '0' || c > '9') return std::nullopt;
        type = type * 10 + static_cast<uint64_t>(c - '0');
      }
      if (type > UINT32_MAX) return std::nullopt;
      RegValue value{*name, static_cast<uint32_t>(type), *data};
      if (!key->values.try_emplace(Fold(*name), std::move(value)).second) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (!ended) return std::nullopt;
  return tree;
}

// Keys come out in folded order, each followed by its values in folded-name order. The output
// meets every rule that Parse checks.
std::string Write(const RegTree& tree) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [folded, key] : tree) {
    out += "key " + Escape(key.path) + "\n";
    for (const auto& [n, v] : key.values)
      out += "value " + Escape(v.name) + " " + std::to_string(v.type) + " " + Escape(v.data) + "\n";
  }
  out += kEnd;
  out += '\n';
  return out;
}

}  // namespace keystorefile

namespace {

using keystorefile::Fold;
using keystorefile::NormalPath;

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// Reads to end of file and retries calls interrupted by signals.
bool ReadAll(int fd, std::string& out) {
  out.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

// Short writes are continued from the first byte not yet written.
bool WriteAllFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The lock file beside the store; held for a whole read-change-write.
class FileLock {
 public:
  // The lock lives in a separate ".lock" file, so renaming a new store file into place does not
  // drop it. The constructor blocks until the lock is granted; on failure Held is false and Error
  // says why.
  explicit FileLock(const std::string& storePath) {
    m_fd = ::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0) {
      m_error = ErrnoText("cannot open the lock file " + storePath + ".lock");
      return;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      m_error = ErrnoText("cannot lock " + storePath + ".lock");
      ::close(m_fd);
      m_fd = -1;
      return;
    }
  }
  ~FileLock() {
    if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
  }
  bool Held() const { return m_fd >= 0; }
  const std::string& Error() const { return m_error; }

 private:
  int m_fd = -1;
  std::string m_error;
};

// Writes the file beside the store and renames it over, so readers see the old or the new file.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string& error) {
  // mkostemp fills in the XXXXXX. fsync comes before the rename, so the name never points at
  // unwritten content. Any failure removes the temporary file.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("cannot create a file beside " + path);
    return false;
  }
  bool ok = WriteAllFd(fd, bytes) && ::fsync(fd) == 0;
  if (!ok) error = ErrnoText("cannot write " + temp);
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = ErrnoText("cannot write " + temp);
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = ErrnoText("cannot replace " + path);
  }
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

CKeyStore::CKeyStore(std::string filePath) : m_filePath(std::move(filePath)) { Refresh(); }

// A change to the device, inode, size or nanosecond modification time counts as a different file
// and makes Refresh reread.
CKeyStore::Stamp CKeyStore::StampOf(const struct stat& st) {
  return Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
               static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME, then the password entry, then
// /tmp. For example, HOME=/home/u gives /home/u/.config/tavelo/registry.
std::string CKeyStore::DefaultPath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') {
      const passwd* pw = ::getpwuid(::getuid());
      home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.config";
  }
  if (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/tavelo/registry";
}

// A missing file means an empty tree (Fresh). An unreadable file returns false, and the caller
// keeps its tree. Unparsable text resets the tree and moves the file aside. Reset persists: later
// successful loads do not change the state back.
bool CKeyStore::ReadFile(RegTree& tree, bool underLock) {
  // Non-blocking: a pipe planted in its place must not hold the program up.
  const int fd = ::open(m_filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) {
      tree.clear();
      m_stamp = Stamp{};
      if (m_state != LoadState::Reset) m_state = LoadState::Fresh;
      return true;
    }
    m_state = LoadState::Unreadable;
    m_problem = ErrnoText("The settings store " + m_filePath + " cannot be read") + "; settings are kept for this session only.";
    return false;
  }
  struct stat st {};
  std::string text;
  const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, text);
  ::close(fd);
  if (!read) {
    m_state = LoadState::Unreadable;
    m_problem = ErrnoText("The settings store " + m_filePath + " cannot be read") + "; settings are kept for this session only.";
    return false;
  }
  m_stamp = StampOf(st);
  if (auto parsed = keystorefile::Parse(text)) {
    tree = std::move(*parsed);
    if (m_state != LoadState::Reset) m_state = LoadState::Loaded;
    return true;
  }
  // Damaged: keep the bytes for whoever wants them, start again empty.
  tree.clear();
  m_state = LoadState::Reset;
  const std::string kept = m_filePath + ".damaged";
  bool moved = false;
  // flock locks belong to an open file description, so taking FileLock again while the caller
  // holds it would block this process on itself; underLock avoids that.
  if (underLock) {
    moved = ::rename(m_filePath.c_str(), kept.c_str()) == 0;
  } else {
    FileLock lock(m_filePath);
    // Another process may have replaced it meanwhile; move only what we judged.
    struct stat now {};
    if (lock.Held() && ::stat(m_filePath.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev)
      moved = ::rename(m_filePath.c_str(), kept.c_str()) == 0;
  }
  if (moved) m_stamp = Stamp{};
  m_problem = "The settings store " + m_filePath + " was damaged and has been reset" +
              (moved ? " (the damaged file was kept as " + kept + ")." : ".");
  return true;
}

void CKeyStore::Refresh() {
  struct stat st {};
  // A file that was missing, or moved aside as damaged, leaves an empty stamp, so each call
  // rereads.
  if (m_stamp && ::stat(m_filePath.c_str(), &st) == 0 && StampOf(st) == *m_stamp) return;
  RegTree tree;
  if (!ReadFile(tree, false)) return;
  for (const Mutation& m : m_pending) m(tree);  // what could not be saved yet still holds here
  m_tree = std::move(tree);
}

long CKeyStore::Change(Mutation change) {
  std::error_code ec;
  // The lock file lives in the store's folder, so the folder must exist before it can be opened.
  fs::create_directories(fs::path(m_filePath).parent_path(), ec);
  FileLock lock(m_filePath);
  // The change applies to the file as it is now, with this process's unsaved changes replayed.
  RegTree next;
  bool current = false;
  // Without the lock or a good read, the change applies to the in-memory tree, and the save is
  // skipped with that reason.
  if (lock.Held() && ReadFile(next, true)) {
    for (const Mutation& m : m_pending) m(next);
    current = true;
  } else {
    next = m_tree;
  }
  const long status = change(next);
  // A refused mutation leaves the tree and the pending list untouched and passes its status on.
  if (status != ERROR_SUCCESS) return status;
  m_tree = std::move(next);
  // The change is kept before the save attempt and is cleared only once a write succeeds, so a
  // failed save is replayed by later reads and changes.
  m_pending.push_back(std::move(change));
  std::string error = lock.Held() ? std::string() : lock.Error();
  if (!current && error.empty()) error = m_problem;
  if (error.empty() && ReplaceFile(m_filePath, keystorefile::Write(m_tree), error)) {
    m_pending.clear();
    m_writeProblem.clear();
    struct stat st {};
    // The stamp of the file just written keeps the next Refresh from rereading it.
    if (::stat(m_filePath.c_str(), &st) == 0) m_stamp = StampOf(st);
    return ERROR_SUCCESS;
  }
  m_writeProblem = "The settings store " + m_filePath + " cannot be written (" + error + ").";
  // The change holds in memory even when saving fails; the caller learns of the failure through
  // m_writeProblem, not through the status.
  return ERROR_SUCCESS;
}

bool CKeyStore::KeyExists(std::string_view path) {
  Refresh();
  const std::string p = NormalPath(path);
  return !p.empty() && m_tree.count(Fold(p)) > 0;
}

std::vector<std::string> CKeyStore::SubKeyNames(std::string_view path) {
  Refresh();
  std::vector<std::string> names;
  const std::string p = NormalPath(path);
  if (p.empty()) return names;
  const std::string prefix = Fold(p) + "\\";
  std::set<std::string> seen;
  // Folded order keeps every descendant under a shared prefix. For the keys "a\\b", "a\\b\\c" and
  // "a\\D" under "a", the names are "b" and "D", in the spelling of the first key met.
  for (auto it = m_tree.lower_bound(prefix); it != m_tree.end() && it->first.starts_with(prefix); ++it) {
    const std::string rest = it->second.path.substr(prefix.size());
    const std::string child = rest.substr(0, rest.find('\\'));
    if (seen.insert(Fold(child)).second) names.push_back(child);
  }
  return names;
}

std::optional<RegValue> CKeyStore::GetValue(std::string_view path, std::string_view name) {
  Refresh();
  const auto key = m_tree.find(Fold(NormalPath(path)));
  if (key == m_tree.end()) return std::nullopt;
  const auto value = key->second.values.find(Fold(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second;
}

std::vector<RegValue> CKeyStore::Values(std::string_view path) {
  Refresh();
  std::vector<RegValue> out;
  const auto key = m_tree.find(Fold(NormalPath(path)));
  if (key != m_tree.end())
    for (const auto& [n, v] : key->second.values) out.push_back(v);
  return out;
}

namespace {
// Creates the key and every missing level above it.
RegKeyData& MakeKey(RegTree& tree, const std::string& path) {
  // For "A\\B\\C" this ensures "A", "A\\B" and "A\\B\\C"; levels that already exist keep their
  // spelling.
  size_t pos = 0;
  RegKeyData* last = nullptr;
  for (;;) {
    const size_t sep = path.find('\\', pos);
    const std::string level = path.substr(0, sep);
    auto [it, inserted] = tree.try_emplace(Fold(level));
    if (inserted) it->second.path = level;
    last = &it->second;
    if (sep == std::string::npos) break;
    pos = sep + 1;
  }
  return *last;
}
}  // namespace

long CKeyStore::CreateKey(std::string_view path) {
  const std::string p = NormalPath(path);
  if (p.empty()) return ERROR_INVALID_PARAMETER;
  Refresh();
  // An existing key returns without locking or writing.
  if (m_tree.count(Fold(p))) return ERROR_SUCCESS;
  return Change([p](RegTree& tree) {
    MakeKey(tree, p);
    return ERROR_SUCCESS;
  });
}

long CKeyStore::SetValue(std::string_view path, std::string_view name, uint32_t type, std::string_view data) {
  const std::string p = NormalPath(path);
  if (p.empty()) return ERROR_INVALID_PARAMETER;
  return Change([p, value = RegValue{std::string(name), type, std::string(data)}](RegTree& tree) {
    const auto key = tree.find(Fold(p));
    // The key must already exist. A value whose folded name matches is replaced and takes the new
    // spelling.
    if (key == tree.end()) return ERROR_FILE_NOT_FOUND;
    key->second.values[Fold(value.name)] = value;
    return ERROR_SUCCESS;
  });
}

long CKeyStore::DeleteValue(std::string_view path, std::string_view name) {
  const std::string p = NormalPath(path);
  if (p.empty()) return ERROR_INVALID_PARAMETER;
  return Change([p, n = Fold(name)](RegTree& tree) {
    const auto key = tree.find(Fold(p));
    if (key == tree.end()) return ERROR_FILE_NOT_FOUND;
    return key->second.values.erase(n) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

long CKeyStore::DeleteKey(std::string_view path) {
  const std::string p = NormalPath(path);
  if (p.empty()) return ERROR_INVALID_PARAMETER;
  return Change([p](RegTree& tree) {
    const std::string folded = Fold(p);
    const auto key = tree.find(folded);
    if (key == tree.end()) return ERROR_FILE_NOT_FOUND;
    const auto next = std::next(key);
    // Refuses when the next key in folded order lies beneath this one.
    if (next != tree.end() && next->first.starts_with(folded + "\\")) return ERROR_ACCESS_DENIED;
    tree.erase(key);
    return ERROR_SUCCESS;
  });
}
