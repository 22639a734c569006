// libFuzzer target: any bytes as a picture the office drew; what comes back is a PNG that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "office/lo/TranslucentPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view drawn(reinterpret_cast<const char*>(data), size);
  const auto own = tavelo::office::lo::UnmixedFromWhite(drawn);
  if (!own) return 0;
  if (own->compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0) std::abort();
  (void)tavelo::office::lo::UnmixedFromWhite(*own);
  return 0;
}
