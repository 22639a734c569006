// ClsRegKey: one open key of the key store. Failures are silent apart from one trace line each
// (the store's trace function) and a false or default result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "KeyStore.h"

class ClsRegKey {
 public:
  explicit ClsRegKey(CKeyStore& store);
  // Opens the path under the root; with no path the object adopts the root key itself.
  ClsRegKey(CKeyStore& store, const std::string& root, const char* subKey);
  ~ClsRegKey() { Close(); }
  ClsRegKey(const ClsRegKey&) = delete;
  ClsRegKey& operator=(const ClsRegKey&) = delete;

  bool Open(const std::string& root, const std::string& subKey);
  bool Create(const std::string& root, const std::string& subKey);
  bool Close();
  bool IsOpen() const { return m_key.has_value(); }

  // data may be null to ask only the type and size; size in: the buffer's, out: the value's.
  long QueryValue(const std::string& name, uint32_t* type, void* data, uint32_t* size);
  long SetValue(const std::string& name, uint32_t type, const void* data, uint32_t size);
  bool RemoveValue(const std::string& name);

  std::string GetStringValue(const std::string& name, const std::string& defaultText);
  long GetDWORDValue(const std::string& name, long defaultNumber);
  // True with newly allocated data that the caller frees with delete[].
  bool GetBinaryValue(const std::string& name, unsigned char*& data, uint32_t& size);
  bool SetDWORDValue(const std::string& name, uint32_t number);
  bool SetStringValue(const std::string& name, const std::string& text);
  // Written as a binary value.
  bool SetStringValue(const std::string& name, const unsigned char* bytes, uint32_t count);

  bool FindFirstSubKey(std::string& name);
  bool FindNextSubKey(std::string& name);
  bool DeleteTree();
  bool DeleteKey(const std::string& subKey);

 private:
  void Trace(const std::string& line);
  std::string Child(const std::string& name) const { return *m_key + "\\" + name; }

  CKeyStore& m_store;
  std::optional<std::string> m_key;  // full path of the open key
  uint32_t m_index = 0;
  uint32_t m_subKeyCount = 0;
  uint32_t m_longestSubKey = 0;
  uint32_t m_longestClass = 0;
  std::string m_class;
};
