// libFuzzer target: any structure text through the walker, movies kept in memory. The walk must
// end without crashing or hanging, and every movie it writes must have a whole, readable header.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "PresentationBuilder.h"

namespace {

// Bits of a SWF bit field starting at bit `bit` of `bytes`; false when they run past the end.
bool ReadBits(std::string_view bytes, std::size_t& bit, int count, uint32_t& value) {
  value = 0;
  for (int i = 0; i < count; ++i, ++bit) {
    if (bit / 8 >= bytes.size()) return false;
    value = value << 1 | ((static_cast<uint8_t>(bytes[bit / 8]) >> (7 - bit % 8)) & 1);
  }
  return true;
}

// The header of a movie as the walker writes it: "FWS", version 5, the file's length, a frame
// rectangle from 0,0, rate 15.8 and one or two frames.
bool WholeHeader(std::string_view movie) {
  if (movie.size() < 21 || movie.substr(0, 4) != std::string_view("FWS\x05", 4)) return false;
  const auto byte = [&](std::size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(movie[i])); };
  if ((byte(4) | byte(5) << 8 | byte(6) << 16 | byte(7) << 24) != movie.size()) return false;
  std::size_t bit = 64;
  uint32_t nbits = 0, xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  if (!ReadBits(movie, bit, 5, nbits) || !ReadBits(movie, bit, nbits, xmin) || !ReadBits(movie, bit, nbits, xmax) ||
      !ReadBits(movie, bit, nbits, ymin) || !ReadBits(movie, bit, nbits, ymax))
    return false;
  const std::size_t pos = (bit + 7) / 8;
  if (xmin != 0 || ymin != 0 || pos + 4 > movie.size()) return false;
  const uint32_t rate = byte(pos) | byte(pos + 1) << 8, frames = byte(pos + 2) | byte(pos + 3) << 8;
  return rate == (15 << 8 | 204) && (frames == 1 || frames == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto) || !doc.document_element()) return 0;
  std::map<std::string, std::string> files;
  CPresentationBuilder builder;
  builder.g_strOutputFolder = "out/";
  builder.m_strCommandLine = size % 2 == 0 ? "" : "exported";  // both ways of reading references
  builder.SetFileWriter([&files](const std::string& path, std::string_view bytes) {
    files[path] = std::string(bytes);
    return std::string();
  });
  builder.BeginConversion(doc.document_element());
  if (builder.WalkStructure()) {
    try {
      builder.FinishLastSlide();
    } catch (...) {
    }
  }
  for (const auto& [path, bytes] : files) {
    if (path.ends_with(".swf") && !WholeHeader(bytes)) __builtin_trap();
  }
  return 0;
}
