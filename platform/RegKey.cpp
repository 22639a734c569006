/*
 * Wraps one key of a CKeyStore: each object holds the full path of its open key, or none, and
 * passes every read and change to the store by that path. Open and Create work only on an object
 * with no key open, so a key must be closed before another is taken. The typed getters and setters
 * sit on QueryValue and SetValue. Numbers become four little-endian bytes and strings keep their
 * terminating zero. Enumeration keeps its position in the object between FindFirstSubKey and
 * FindNextSubKey.
 */
#include "RegKey.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string Format(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

std::string JoinPath(const std::string& root, const std::string& subKey) {
  return subKey.empty() ? root : root + "\\" + subKey;
}

}  // namespace

ClsRegKey::ClsRegKey(CKeyStore& store) : m_store(store) {}

// With no sub-key the root path is adopted as it stands, without asking the store whether it
// exists.
ClsRegKey::ClsRegKey(CKeyStore& store, const std::string& root, const char* subKey) : m_store(store) {
  if (subKey)
    Open(root, subKey);
  else
    m_key = root;
}

void ClsRegKey::Trace(const std::string& line) {
  if (m_store.trace) m_store.trace(line);
}

bool ClsRegKey::Open(const std::string& root, const std::string& subKey) {
  const std::string path = JoinPath(root, subKey);
  // An object already holding a key refuses to open another, just as it refuses a path the store
  // does not know.
  if (m_key || !m_store.KeyExists(path)) {
    Trace(Format("[ClsRegKey]Open: Could not open key '%s'\n", subKey.c_str()));
    return false;
  }
  m_key = path;
  return true;
}

bool ClsRegKey::Create(const std::string& root, const std::string& subKey) {
  const std::string path = JoinPath(root, subKey);
  const long status = m_key ? ERROR_INVALID_PARAMETER : m_store.CreateKey(path);
  if (status != ERROR_SUCCESS) {
    Trace(Format("[ClsRegKey]Create: Could not create key '%s' (error %ld)\n", subKey.c_str(), status));
    return false;
  }
  m_key = path;
  return true;
}

bool ClsRegKey::Close() {
  m_key.reset();
  return true;
}

long ClsRegKey::QueryValue(const std::string& name, uint32_t* type, void* data, uint32_t* size) {
  if (!m_key) return ERROR_INVALID_PARAMETER;
  const auto value = m_store.GetValue(*m_key, name);
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  const uint32_t needed = static_cast<uint32_t>(value->data.size());
  // Without a size pointer only the type can be asked: a buffer with no size to check is refused,
  // and with neither the call succeeds after setting the type.
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  if (data) {
    // A short buffer is left unwritten; size then says how many bytes to retry with.
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    std::memcpy(data, value->data.data(), needed);
  }
  *size = needed;
  return ERROR_SUCCESS;
}

long ClsRegKey::SetValue(const std::string& name, uint32_t type, const void* data, uint32_t size) {
  if (!m_key) return ERROR_INVALID_PARAMETER;
  return m_store.SetValue(*m_key, name, type,
                          std::string_view(static_cast<const char*>(data), data ? size : 0));
}

bool ClsRegKey::RemoveValue(const std::string& name) {
  const long status = m_key ? m_store.DeleteValue(*m_key, name) : ERROR_INVALID_PARAMETER;
  if (status == ERROR_SUCCESS) return true;
  Trace(Format("[ClsRegKey]RemoveValue: Error %d while removing value '%s'\n", static_cast<int>(status), name.c_str()));
  return false;
}

std::string ClsRegKey::GetStringValue(const std::string& name, const std::string& defaultText) {
  uint32_t type = 0, size = 0;
  // At least two bytes are needed, one character and its terminating zero; a string holding only
  // the zero falls back to the default.
  if (QueryValue(name, &type, nullptr, &size) == ERROR_SUCCESS && size >= 2 &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The extra zeroed byte ends the text even if the stored bytes lack their own zero;
    // std::string stops at the first zero, so "abc\0" (size 4) reads as "abc".
    std::vector<char> buffer(size + 1, '\0');
    uint32_t got = size;
    if (QueryValue(name, &type, buffer.data(), &got) == ERROR_SUCCESS) return std::string(buffer.data());
  }
  Trace(Format("[ClsRegKey]GetStringValue: Returning default string '%s'\n", defaultText.c_str()));
  return defaultText;
}

long ClsRegKey::GetDWORDValue(const std::string& name, long defaultNumber) {
  uint32_t type = 0, size = 0;
  if (QueryValue(name, &type, nullptr, &size) != ERROR_SUCCESS) {
    Trace("[ClsRegKey]GetDWORDValue: Can't get the EntryType\n");
    return defaultNumber;
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) {
    Trace(Format("[ClsRegKey]GetDWORDValue: Getting DWORD from String value '%s'\n", name.c_str()));
    // A missing string yields the default, printed and parsed back; text with no leading digits
    // gives 0 from strtol.
    const std::string text = GetStringValue(name, Format("%ld", defaultNumber));
    return std::strtol(text.c_str(), nullptr, 10);
  }
  if (type == REG_DWORD) {
    unsigned char bytes[4] = {};
    uint32_t got = 4;
    // Little-endian: bytes 01 02 00 00 give 513. A DWORD value of any other length returns the
    // default.
    if (QueryValue(name, &type, bytes, &got) == ERROR_SUCCESS && got == 4)
      return static_cast<long>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                               static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return defaultNumber;
  }
  Trace(Format("[ClsRegKey]GetDWORDValue: Value '%s' has a wrong EntryType.\n", name.c_str()));
  return defaultNumber;
}

bool ClsRegKey::GetBinaryValue(const std::string& name, unsigned char*& data, uint32_t& size) {
  data = nullptr;
  size = 0;
  uint32_t type = 0, needed = 0;
  // Only REG_BINARY values of two bytes or more are returned; a shorter one counts as absent.
  if (QueryValue(name, &type, nullptr, &needed) != ERROR_SUCCESS || type != REG_BINARY || needed < 2) {
    Trace("[ClsRegKey]GetBinaryValue: Can't get the EntryType\n");
    return false;
  }
  data = new unsigned char[needed];
  size = needed;
  if (QueryValue(name, &type, data, &size) == ERROR_SUCCESS) return true;
  // On false the caller owns no memory, so the buffer is freed here.
  delete[] data;
  data = nullptr;
  size = 0;
  return false;
}

bool ClsRegKey::SetDWORDValue(const std::string& name, uint32_t number) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(number), static_cast<unsigned char>(number >> 8),
                                  static_cast<unsigned char>(number >> 16), static_cast<unsigned char>(number >> 24)};
  const long status = SetValue(name, REG_DWORD, bytes, 4);
  if (status == ERROR_SUCCESS) return true;
  Trace(Format("[ClsRegKey]SetDWORDValue: Error %d while writing value '%s'\n", static_cast<int>(status), name.c_str()));
  return false;
}

bool ClsRegKey::SetStringValue(const std::string& name, const std::string& text) {
  // The size includes the terminating zero, so any one-character text meets GetStringValue's
  // two-byte minimum.
  const long status = SetValue(name, REG_SZ, text.c_str(), static_cast<uint32_t>(text.size() + 1));
  if (status == ERROR_SUCCESS) return true;
  Trace(Format("[ClsRegKey]SetStringValue: Error %d while writing value '%s'\n", static_cast<int>(status), name.c_str()));
  return false;
}

bool ClsRegKey::SetStringValue(const std::string& name, const unsigned char* bytes, uint32_t count) {
  const long status = SetValue(name, REG_BINARY, bytes, count);
  if (status == ERROR_SUCCESS) return true;
  Trace(Format("[ClsRegKey]SetStringValue: Error %d while writing value '%s'\n", static_cast<int>(status), name.c_str()));
  return false;
}

bool ClsRegKey::FindFirstSubKey(std::string& name) {
  m_index = 0;
  if (!m_key || !m_store.KeyExists(*m_key)) return false;
  const std::vector<std::string> names = m_store.SubKeyNames(*m_key);
  // The count is fixed here, but FindNextSubKey reads the names again on each call, so keys
  // removed in between shift which name an index picks.
  m_subKeyCount = static_cast<uint32_t>(names.size());
  m_longestSubKey = 0;
  for (const std::string& n : names) m_longestSubKey = std::max(m_longestSubKey, static_cast<uint32_t>(n.size()));
  m_longestClass = 0;  // keys here carry no class text
  m_class.clear();
  Trace(Format("[ClsRegKey]FindFirstSubKey: Number of subkeys: %ld\n", static_cast<long>(m_subKeyCount)));
  return FindNextSubKey(name);
}

bool ClsRegKey::FindNextSubKey(std::string& name) {
  if (!m_key || m_index >= m_subKeyCount) return false;
  const std::vector<std::string> names = m_store.SubKeyNames(*m_key);
  if (m_index >= names.size()) {
    Trace(Format("[ClsRegKey]FindNextSubKey: ERROR: RegEnumKeyEx returned %ld\n", ERROR_NO_MORE_ITEMS));
    return false;
  }
  name = names[m_index];
  Trace(Format("[ClsRegKey]FindNextSubKey: Found SubTree %ld = '%s'\n", static_cast<long>(m_index), name.c_str()));
  // A child gone between listing and this check ends the enumeration without advancing the index.
  if (!m_store.KeyExists(Child(name))) {
    Trace(Format("[ClsRegKey]FindNextSubKey: ERROR: RegOpenKeyEx returned %ld\n", ERROR_FILE_NOT_FOUND));
    return false;
  }
  ++m_index;
  return true;
}

bool ClsRegKey::DeleteTree() {
  if (!m_key) return false;
  // Deepest keys first, without recursion: a store may nest as deep as its file is long.
  std::vector<std::string> pending{*m_key};
  // Example: key A with child B, which has child C. pending grows to A, A\B, A\B\C; C is deleted,
  // then B once its list is empty. The first entry, the key itself, is only popped, so it survives
  // without sub-keys. A failed delete stops the walk rather than retrying the same child forever.
  while (!pending.empty()) {
    const std::vector<std::string> children = m_store.SubKeyNames(pending.back());
    if (!children.empty()) {
      pending.push_back(pending.back() + "\\" + children.front());
      continue;
    }
    if (pending.size() > 1) {
      const long status = m_store.DeleteKey(pending.back());
      if (status != ERROR_SUCCESS) {
        Trace(Format("[ClsRegKey]DeleteTree: ERROR: RegDeleteKey returned %ld\n", status));
        return false;
      }
    }
    pending.pop_back();
  }
  return true;
}

bool ClsRegKey::DeleteKey(const std::string& subKey) {
  if (!m_key) return false;
  ClsRegKey child(m_store);
  // The store's DeleteKey removes only keys without sub-keys, so the child is emptied first and
  // then deleted by its full path.
  if (!child.Open(*m_key, subKey) || !child.DeleteTree()) return false;
  child.Close();
  const long status = m_store.DeleteKey(Child(subKey));
  if (status == ERROR_SUCCESS) return true;
  Trace(Format("[ClsRegKey]DeleteKey: ERROR: RegDeleteKey returned %ld\n", status));
  return false;
}
