// libFuzzer target: any bytes as an action list and as an action block. The reader must stop
// without crashing or hanging, and a run read without a size discrepancy writes back the very
// bytes it consumed.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashAction.h"

namespace {

void Check(const std::string& input, bool block) {
  std::ostringstream console;
  std::streambuf* old = std::cout.rdbuf(console.rdbuf());
  std::istringstream in(input);
  std::vector<FlashActionRecord*> ordered, owned;
  FlashActionReader reader;
  const uint16_t blockSize = input.size() > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(input.size());
  const bool ok = block ? reader.ParseActionBlock(in, ordered, owned, blockSize)
                        : reader.ParseActionsUntilEnd(in, ordered, owned);
  std::cout.rdbuf(old);
  if (ok != !in.fail()) __builtin_trap();  // the answer and the stream agree
  std::ostringstream out;
  for (FlashActionRecord* action : ordered) action->Write(out);
  if (ok && console.str().empty()) {
    std::streampos end = in.tellg();
    if (end < 0) end = static_cast<std::streampos>(input.size());
    std::string consumed = input.substr(0, static_cast<size_t>(end));
    if (!block) consumed.pop_back();  // ActionEnd, which gets no record
    if (out.str() != consumed) __builtin_trap();
  }
  for (FlashActionRecord* action : owned) delete action;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  Check(input, false);
  Check(input, true);
  return 0;
}
