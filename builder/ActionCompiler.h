// The compile step: one ActionScript text becomes one DoAction tag of the movie being built.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "swf/FlashAction.h"

// An action record over already compiled action bytes, written unchanged. The bytes are not owned.
class RawActionRecord : public FlashActionRecord {
 public:
  RawActionRecord(const uint8_t* bytes, uint32_t count) : data(bytes), dataLength(count) {}
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override { return in; }  // never read

  const uint8_t* data;
  uint32_t dataLength;
};

class CActionCompiler {
 public:
  // 4 selects the Flash 4 grammar, 5 the Flash 5 grammar.
  CActionCompiler& SetTargetVersion(int version) {
    m_nTargetVersion = version;
    return *this;
  }

  // Appends one DoAction tag to the stream, also when the script does not compile (then the tag
  // holds no actions). True when the script compiled. The diagnostics of this compile replace
  // the log: kept in memory, and written to a file only when one is asked for.
  bool Compile(const char* script, std::ostream& stream);

  // The diagnostics of the last compile, one line each.
  const std::string& Log() const { return m_strLog; }
  // Where each compile writes its log as well (created fresh, never through a link); "" for none.
  CActionCompiler& SetLogPath(std::string path) {
    m_strLogPath = std::move(path);
    return *this;
  }

 private:
  int32_t m_nTargetVersion = 5;
  std::string m_strLog;
  std::string m_strLogPath;
};
