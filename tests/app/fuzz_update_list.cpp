// libFuzzer target: any bytes as the server's update.xml, and as the installed one. Every entry's
// name that passes as a path inside the update folder must be one: relative segments, none empty,
// "." or "..", no separator or control character inside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<UpdateEntry> entries = ReadUpdateEntries(text);
  if (entries.size() > kMaxUpdateEntries) std::abort();
  for (const UpdateEntry& entry : entries) {
    (void)InstalledVersionOf(text, entry.name);
    const auto path = ConfinedPath(entry.name);
    if (!path) continue;
    if (path->empty() || path->size() > 32) std::abort();
    for (const std::string& segment : *path) {
      if (segment.empty() || segment == "." || segment == ".." || segment.size() > 255) std::abort();
      for (unsigned char c : segment)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) std::abort();
    }
  }
  return 0;
}
