// The key store: where the registry lives on this platform. One text file of keys and typed
// values under $XDG_CONFIG_HOME/tavelo/. Every change is made under a lock file, on the latest
// contents of the file, and lands through a temporary file renamed over it, so two processes
// writing at once lose nothing and a killed one leaves the old file whole. A damaged file is
// moved aside and the store starts empty; an unreadable or unwritable one leaves the store
// working in memory. Neither stops the program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

// Value types and status codes, as the registry's callers know them.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_EXPAND_SZ = 2;
inline constexpr uint32_t REG_BINARY = 3;
inline constexpr uint32_t REG_DWORD = 4;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_PARAMETER = 87;
inline constexpr long ERROR_MORE_DATA = 234;
inline constexpr long ERROR_NO_MORE_ITEMS = 259;
inline constexpr long ERROR_CANTWRITE = 1013;

// Root keys. Key paths are the root followed by "\"-separated names, compared without regard to case.
inline constexpr char HKEY_CLASSES_ROOT[] = "HKEY_CLASSES_ROOT";
inline constexpr char HKEY_CURRENT_USER[] = "HKEY_CURRENT_USER";
inline constexpr char HKEY_LOCAL_MACHINE[] = "HKEY_LOCAL_MACHINE";

struct RegValue {
  std::string name;  // as written; "" is the key's default value
  uint32_t type = REG_NONE;
  std::string data;  // bytes; strings carry their terminating zero
};

// The store's contents: keys by folded path.
struct RegKeyData {
  std::string path;                          // as first created
  std::map<std::string, RegValue> values;    // by folded name
};
using RegTree = std::map<std::string, RegKeyData>;

// The file's text form, reader and writer in one place.
namespace keystorefile {
// Parses a store file; nullopt when it is not a whole store (cut short, damaged, too large).
std::optional<RegTree> Parse(std::string_view text);
std::string Write(const RegTree& tree);
// A key path with "/" taken as "\", doubled and trailing separators dropped; "" when invalid.
std::string NormalPath(std::string_view path);
std::string Fold(std::string_view text);
}  // namespace keystorefile

class CKeyStore {
 public:
  enum class LoadState { Fresh, Loaded, Reset, Unreadable };

  // The store at the given file; DefaultPath() is the user's.
  explicit CKeyStore(std::string filePath);
  static std::string DefaultPath();

  // How the file was found at the last read, and a sentence for the user when it was not usable.
  LoadState State() const { return m_state; }
  const std::string& Problem() const { return m_problem; }
  const std::string& FilePath() const { return m_filePath; }
  // The last write that could not be saved to the file (the change holds in memory).
  const std::string& WriteProblem() const { return m_writeProblem; }

  bool KeyExists(std::string_view path);
  std::vector<std::string> SubKeyNames(std::string_view path);  // direct children, in name order
  std::optional<RegValue> GetValue(std::string_view path, std::string_view name);
  std::vector<RegValue> Values(std::string_view path);

  // Changes. ERROR_SUCCESS also when the file could not be written (WriteProblem says why);
  // callers that must know whether it was saved ask Saved().
  long CreateKey(std::string_view path);
  long SetValue(std::string_view path, std::string_view name, uint32_t type, std::string_view data);
  long DeleteValue(std::string_view path, std::string_view name);
  // Deletes a key without sub-keys, with its values.
  long DeleteKey(std::string_view path);
  bool Saved() const { return m_writeProblem.empty(); }

  // Debug trace lines of the registry helper.
  std::function<void(const std::string&)> trace;

 private:
  using Mutation = std::function<long(RegTree&)>;
  void Refresh();
  long Change(Mutation change);
  bool ReadFile(RegTree& tree, bool underLock);

  std::string m_filePath;
  RegTree m_tree;
  LoadState m_state = LoadState::Fresh;
  std::string m_problem;
  std::string m_writeProblem;
  // Identity of the file last read, to read again only after another process changed it.
  struct Stamp {
    uint64_t dev = 0, ino = 0, size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const struct stat& st);
  std::optional<Stamp> m_stamp;
  // Changes made while the file could not be written, replayed on what is read and saved later.
  std::vector<Mutation> m_pending;
};
