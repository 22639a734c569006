// libFuzzer target: any bytes as a key-store file. The reader answers or refuses without crashing,
// and what it accepts is written back to a text it reads the same way.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto tree = keystorefile::Parse(text);
  if (!tree) return 0;
  const std::string written = keystorefile::Write(*tree);
  const auto again = keystorefile::Parse(written);
  if (!again || keystorefile::Write(*again) != written) __builtin_trap();
  return 0;
}
