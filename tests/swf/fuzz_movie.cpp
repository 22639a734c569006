// libFuzzer target: any bytes as a movie (or, when they are no movie, as tag records). Every
// tag the library reads is read from its record and written back; nothing may crash, hang or
// read past a record.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashMovie.h"
#include "swf/FlashShapes.h"
#include "swf/FlashSpriteTags.h"
#include "swf/FlashTagCodes.h"

namespace {

std::unique_ptr<FlashTag> TagFor(uint16_t code) {
  switch (code) {
    case kTagSetBackgroundColor: return std::make_unique<FlashTagBackgroundColor>();
    case kTagFreeCharacter: return std::make_unique<FreeCharacter>();
    case kTagProtect: return std::make_unique<FlashTagProtect>();
    case kTagFrameLabel: return std::make_unique<FlashTagLabelFrame>();
    case kTagExportAssets: return std::make_unique<FlashTagExportAssets>();
    case kTagImportAssets: return std::make_unique<FlashTagImportAssets>();
    case kTagEnableDebugger: return std::make_unique<FlashTagEnableDebugger>();
    case kTagDefineBitsPtr: return std::make_unique<FlashTagDefineBitsPtr>();
    case kTagDoAction: return std::make_unique<FlashTagDoAction>();
    case kTagPlaceObject: return std::make_unique<PlaceObject>();
    case kTagPlaceObject2: return std::make_unique<PlaceObject2>();
    case kTagRemoveObject: return std::make_unique<RemoveObject>();
    case kTagRemoveObject2: return std::make_unique<RemoveObject2>();
    case kTagDefineShape: return std::make_unique<FlashTagDefineShape1>();
    case kTagDefineShape2: return std::make_unique<FlashTagDefineShape2>();
    case kTagDefineShape3: return std::make_unique<FlashTagDefineShape3>();
    case kTagDefineSprite: return std::make_unique<FlashTagSprite>();
    case kTagDefineMovie: return std::make_unique<FlashTagDefineMovie>();
    default: return nullptr;
  }
}

void ReadTags(std::string_view tags) {
  std::vector<FlashTagRecord> records;
  SplitTags(tags, records);
  for (const FlashTagRecord& r : records) {
    std::unique_ptr<FlashTag> tag = TagFor(r.code);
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
