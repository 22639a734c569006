// libFuzzer target: any structure text through the walker, movies kept in memory. The walk must
// end without crashing or hanging, and every movie it writes must read back whole.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <sstream>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "builder/StructureWalk.h"
#include "swf/FlashMovie.h"

namespace {

// A movie as the walker writes it: compressed, version 6, reading back whole with the frame from
// 0,0, rate 15.8, one or two frames and tag records up to End.
bool WholeMovie(const std::string& movie) {
  std::istringstream in(movie);
  FlashMovieSettings settings;
  std::string tags;
  if (!ReadMovie(in, settings, tags).empty() || !settings.compressed || settings.version != 6) return false;
  if (settings.frame.x1 != 0 || settings.frame.y1 != 0 || settings.frameRate != FlashFixed8(15, 204)) return false;
  if (settings.frameCount != 1 && settings.frameCount != 2) return false;
  std::vector<FlashTagRecord> records;
  return SplitTags(tags, records).empty() && !records.empty() && records.back().code == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pugi::xml_document doc;
  if (!doc.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto) || !doc.document_element()) return 0;
  std::map<std::string, std::string> files;
  builder::WalkSettings settings;
  settings.outputFolder = "out/";
  settings.exportedFolderMode = size % 2 == 1;  // both ways of reading references
  settings.writeFile = [&files](const std::string& path, std::string_view bytes) {
    files[path] = std::string(bytes);
    return std::string();
  };
  builder::WalkStructure(doc.document_element(), settings);
  for (const auto& [path, bytes] : files) {
    if (path.ends_with(".swf") && !WholeMovie(bytes)) __builtin_trap();
  }
  return 0;
}
