/*
 * Maps a tag code to a new, empty object of the class that reads it. ReadOneTag and NewControlTag
 * call it, fill the object with Read, and take nullptr to mean the record is kept raw.
 */
#include "swf/FlashTagFactory.h"

#include "swf/FlashAction.h"
#include "swf/FlashBitmapTags.h"
#include "swf/FlashButtonTags.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashFontTags.h"
#include "swf/FlashMorphShape.h"
#include "swf/FlashShapes.h"
#include "swf/FlashSoundTags.h"
#include "swf/FlashSpriteTags.h"
#include "swf/FlashTagCodes.h"
#include "swf/FlashTextTags.h"

std::unique_ptr<FlashTag> NewTag(uint16_t code) {
  // Codes with no case here, such as kTagDefineFontInfo2 or kTagDefineShape4, reach default and
  // get nullptr.
  switch (code) {
    case kTagEnd: return std::make_unique<FlashTagEnd>();
    case kTagShowFrame: return std::make_unique<FlashTagShowFrame>();
    // Enum names and class names differ in places: kTagDefineShape gives FlashTagDefineShape1,
    // kTagDefineBits gives FlashTagDefineBitsJPEG1 and kTagSetBackgroundColor gives
    // FlashTagBackgroundColor.
    case kTagDefineShape: return std::make_unique<FlashTagDefineShape1>();
    case kTagFreeCharacter: return std::make_unique<FreeCharacter>();
    case kTagPlaceObject: return std::make_unique<PlaceObject>();
    case kTagRemoveObject: return std::make_unique<RemoveObject>();
    case kTagDefineBits: return std::make_unique<FlashTagDefineBitsJPEG1>();
    case kTagJPEGTables: return std::make_unique<FlashTagJPEGTables>();
    case kTagDefineBitsLossless: return std::make_unique<FlashTagDefineBitsLossless>();
    case kTagDefineBitsJPEG2: return std::make_unique<FlashTagDefineBitsJPEG2>();
    case kTagDefineBitsJPEG3: return std::make_unique<FlashTagDefineBitsJPEG3>();
    case kTagDefineBitsLossless2: return std::make_unique<FlashTagDefineBitsLossless2>();
    case kTagDefineButton: return std::make_unique<FlashTagDefineButton>();
    case kTagDefineButtonSound: return std::make_unique<FlashTagDefineButtonSound>();
    case kTagDefineButton2: return std::make_unique<FlashTagDefineButton2>();
    case kTagSetBackgroundColor: return std::make_unique<FlashTagBackgroundColor>();
    case kTagDefineFont: return std::make_unique<FlashTagDefineFont>();
    case kTagDefineText: return std::make_unique<FlashTagDefineText>();
    case kTagDefineFontInfo: return std::make_unique<FlashTagDefineFontInfo>();
    case kTagDefineText2: return std::make_unique<FlashTagDefineText2>();
    case kTagDefineEditText: return std::make_unique<FlashTagDefineEditText>();
    case kTagDefineMorphShape: return std::make_unique<FlashTagDefineMorphShape>();
    case kTagDefineFont2: return std::make_unique<FlashTagDefineFont2>();
    case kTagDoAction: return std::make_unique<FlashTagDoAction>();
    case kTagDefineSound: return std::make_unique<FlashTagDefineSound>();
    case kTagStartSound: return std::make_unique<FlashTagStartSound>();
    case kTagSoundStreamHead: return std::make_unique<FlashTagSoundStreamHead>();
    case kTagSoundStreamBlock: return std::make_unique<FlashTagSoundStreamBlock>();
    case kTagDefineShape2: return std::make_unique<FlashTagDefineShape2>();
    case kTagProtect: return std::make_unique<FlashTagProtect>();
    case kTagPlaceObject2: return std::make_unique<PlaceObject2>();
    case kTagRemoveObject2: return std::make_unique<RemoveObject2>();
    case kTagDefineShape3: return std::make_unique<FlashTagDefineShape3>();
    case kTagDefineMovie: return std::make_unique<FlashTagDefineMovie>();
    // A FlashTagSprite reads its inner records through NewControlTag, so they come from this
    // switch too, kept only where the new object is a control tag.
    case kTagDefineSprite: return std::make_unique<FlashTagSprite>();
    case kTagFrameLabel: return std::make_unique<FlashTagLabelFrame>();
    case kTagSoundStreamHead2: return std::make_unique<FlashTagSoundStreamHead2>();
    case kTagExportAssets: return std::make_unique<FlashTagExportAssets>();
    case kTagImportAssets: return std::make_unique<FlashTagImportAssets>();
    // These two still get classes here, but ReadOneTag checks PassedOver first and does not call
    // NewTag for them, so a movie's reader keeps them raw.
    case kTagEnableDebugger: return std::make_unique<FlashTagEnableDebugger>();
    case kTagDefineBitsPtr: return std::make_unique<FlashTagDefineBitsPtr>();
    // Returning nullptr rather than a raw tag leaves the fallback to the caller: ReadOneTag and
    // FlashTagSprite::Read each build a FlashTagRaw themselves.
    default: return nullptr;
  }
}
