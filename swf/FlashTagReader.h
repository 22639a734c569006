// The reading side: tags read one at a time into objects of their class and handed to a
// FlashTagHandler. A kind without class here, or one the reader passes over, reaches the handler
// as a raw tag.
#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashBitmapTags.h"
#include "swf/FlashButtonTags.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashHeader.h"
#include "swf/FlashMorphShape.h"
#include "swf/FlashShapes.h"
#include "swf/FlashSoundTags.h"
#include "swf/FlashSpriteTags.h"

// Every tag class the handler has operations for. A class joins the reader by one entry here
// (the reader makes its objects through NewTag) and one printer in the dump.
#define TAVELO_SWF_TAG_CLASSES(X)                                                                   \
  X(FlashTagEnd) X(FlashTagShowFrame) X(FlashTagDefineShape1) X(FreeCharacter) X(PlaceObject)      \
  X(RemoveObject) X(FlashTagDefineButton) X(FlashTagBackgroundColor) X(FlashTagDoAction)            \
  X(FlashTagDefineSound) X(FlashTagDefineSoundMP3) X(FlashTagStartSound) X(FlashTagDefineButtonSound) \
  X(FlashTagSoundStreamHead) X(FlashTagSoundStreamBlock) X(FlashTagSoundStreamBlockMP3)             \
  X(FlashTagDefineShape2) X(FlashTagProtect) X(PlaceObject2) X(RemoveObject2) X(FlashTagDefineShape3) \
  X(FlashTagDefineButton2) X(FlashTagDefineMovie) X(FlashTagSprite) X(FlashTagLabelFrame)           \
  X(FlashTagSoundStreamHead2) X(FlashTagExportAssets) X(FlashTagImportAssets) X(FlashTagDefineBitsJPEG1)      \
  X(FlashTagJPEGTables) X(FlashTagDefineBitsJPEG2) X(FlashTagDefineBitsJPEG3) X(FlashTagDefineBitsLossless)  \
  X(FlashTagDefineBitsLossless2) X(FlashTagDefineMorphShape)

// One owning and one look-only operation per tag class. An owning HandleTag receives the tag and
// keeps it or lets it go (the default, through HandleAnyTag); a LookAtTag must not keep it.
class FlashTagHandler {
 public:
  virtual ~FlashTagHandler() = default;

  // Calls the owning operation of the control tag's class.
  virtual void DispatchControlTag(std::unique_ptr<FlashControlTag> tag);
#define TAVELO_SWF_HANDLE_TAG(T) \
  virtual void HandleTag(std::unique_ptr<T> tag) { HandleAnyTag(std::move(tag)); }
  TAVELO_SWF_TAG_CLASSES(TAVELO_SWF_HANDLE_TAG)
#undef TAVELO_SWF_HANDLE_TAG

  // As DispatchControlTag, to the look-only operations.
  virtual void DispatchTemporaryControlTag(FlashControlTag& tag);
#define TAVELO_SWF_LOOK_AT_TAG(T) \
  virtual void LookAtTag(T& tag) { LookAtAnyTag(tag); }
  TAVELO_SWF_TAG_CLASSES(TAVELO_SWF_LOOK_AT_TAG)
#undef TAVELO_SWF_LOOK_AT_TAG

  // A kind without class here, or one the reader passes over, with its body unread.
  virtual void HandleUnknownTag(const FlashTagRaw&) {}
  virtual void HandleHeader(const FlashHeader&) {}

  // What the class operations do unless overridden, and what a tag of a class without operations
  // gets: the owning one destroys the tag, the look-only one does nothing.
  virtual void HandleAnyTag(std::unique_ptr<FlashTag>) {}
  virtual void LookAtAnyTag(FlashTag&) {}
};

// Keeps the control tags it is handed (the tags a sprite may hold) and destroys the others.
class FlashSpriteTagCollector : public FlashTagHandler {
 public:
  std::vector<std::unique_ptr<FlashTag>>& GetTags() { return tags; }
  void HandleAnyTag(std::unique_ptr<FlashTag> tag) override;

 private:
  std::vector<std::unique_ptr<FlashTag>> tags;
};

// Reads an uncompressed file header ("FWS") and passes it to HandleHeader.
FlashHeader ReadHeader(std::istream& in, FlashTagHandler& handler);

// Reads one tag, record header and body, into a new object of its class and hands it to the
// handler. DefineFont, DefineText, DefineFontInfo, DefineText2, DefineEditText, DefineFont2,
// EnableDebugger, DefineBitsPtr and kinds without class are passed over as raw tags. The body
// reader sees the body alone, so it cannot run past the record; one that stops short gets the
// rest skipped after the console line "Extra Tag Data Encountered: <bytes>". False after End,
// and when the stream ended or the tag was cut short or malformed (the stream then has failbit
// set; a malformed tag has been handed over all the same).
bool ReadTag(std::istream& in, FlashTagHandler& handler);
// As ReadTag, with a tag object that lives for the call only, handed to LookAtTag.
bool ReadTagTemporary(std::istream& in, FlashTagHandler& handler);

// Reads a whole movie, compressed or not: the header to HandleHeader, then every tag up to End.
// Answers "" or why the movie could not be read whole; what was read before the fault has been
// handed over. `maxLength` bounds the movie's stated length (after decompression).
std::string ReadMovieTags(std::istream& in, FlashTagHandler& handler, uint32_t maxLength = UINT32_MAX);
