// The compile step: one ActionScript text becomes one DoAction tag of the movie being built.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>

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
  // the log file asoutput.log in the temporary folder.
  bool Compile(const char* script, std::ostream& stream);

 private:
  int32_t m_nTargetVersion = 5;
};
