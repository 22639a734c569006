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

// What one compile gives: the tag, whether the script compiled, and why not.
struct ActionCompileResult {
  // One DoAction tag record: the script's actions, or none when it did not compile.
  std::string tag;
  bool compiled = false;
  std::string log;  // the diagnostics, one line each
};

class CActionCompiler {
 public:
  // 4 selects the Flash 4 grammar, 5 the Flash 5 grammar.
  CActionCompiler& SetTargetVersion(int version) {
    m_nTargetVersion = version;
    return *this;
  }
  // Where each compile writes its log as well (created fresh, never through a link); "" for none.
  CActionCompiler& SetLogPath(std::string path) {
    m_strLogPath = std::move(path);
    return *this;
  }

  ActionCompileResult Compile(const std::string& script) const;

 private:
  int32_t m_nTargetVersion = 5;
  std::string m_strLogPath;
};

namespace builder {
// The compile step the walk uses unless told otherwise: ours, for SWF 5.
ActionCompileResult CompileScript(const std::string& script);
}  // namespace builder
