// libFuzzer target: any bytes as a movie (or, when they are no movie, as tag records). Every
// tag the library reads is read from its record and written back; nothing may crash, hang or
// read past a record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashMovie.h"
#include "swf/FlashTagFactory.h"

namespace {

void ReadTags(std::string_view tags) {
  std::vector<FlashTagRecord> records;
  SplitTags(tags, records);
  for (const FlashTagRecord& r : records) {
    std::unique_ptr<FlashTag> tag = NewTag(r.code);
    if (!tag) continue;
    std::ostringstream record;
    WriteTagBody(record, r.code, r.body);
    std::istringstream in(record.str());
    Read(in, *tag);
    std::ostringstream again;
    Write(again, *tag);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  FlashMovieSettings settings;
  std::string tags;
  if (ReadMovie(in, settings, tags).empty()) {
    ReadTags(tags);
  } else {
    ReadTags(bytes);
  }
  return 0;
}
