// libFuzzer target: any bytes as a movie, plain or compressed, read tag by tag into the dump.
// The reader must answer without crashing, hanging or reading past what it was given.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "swf/FlashTagDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::ostringstream text;
  FlashTagDumper dumper(text);
  {
    std::istringstream in(input);
    ReadMovieTags(in, dumper, 1u << 20);
  }
  // The same bytes as bare tags after a header.
  std::istringstream tags(input);
  while (ReadTag(tags, dumper)) {
  }
  return 0;
}
