// A readable dump of a movie: a handler that prints the header and every tag it is handed, a
// label line and then one line per field, to the standard output stream unless told otherwise.
#pragma once
#include <iostream>
#include <memory>

#include "swf/FlashTagReader.h"

class FlashTagDumper : public FlashTagHandler {
 public:
  explicit FlashTagDumper(std::ostream& out_ = std::cout) : out(out_) {}

  // Owning operations print the tag and let it go; look-only ones print it.
#define TAVELO_SWF_DUMP_TAG(T)                                              \
  void HandleTag(std::unique_ptr<T> tag) override { Print(*tag); }          \
  void LookAtTag(T& tag) override { Print(tag); }
  TAVELO_SWF_TAG_CLASSES(TAVELO_SWF_DUMP_TAG)
#undef TAVELO_SWF_DUMP_TAG
  void HandleAnyTag(std::unique_ptr<FlashTag> tag) override { PrintAny(*tag); }
  void LookAtAnyTag(FlashTag& tag) override { PrintAny(tag); }
  void HandleUnknownTag(const FlashTagRaw& tag) override { Print(tag); }
  void HandleHeader(const FlashHeader& header) override { Print(header); }

  std::ostream& Print(const FlashHeader& header);
  // A tag without class: its code, the format's name for it when there is one, its length.
  std::ostream& Print(const FlashTagRaw& tag);
  std::ostream& Print(const FlashTagEnd& tag);
  std::ostream& Print(const FlashTagShowFrame& tag);
  std::ostream& Print(const FreeCharacter& tag);
  std::ostream& Print(const PlaceObject& tag);
  std::ostream& Print(const RemoveObject& tag);
  std::ostream& Print(const FlashTagBackgroundColor& tag);
  std::ostream& Print(const FlashTagDoAction& tag);
  std::ostream& Print(const FlashTagProtect& tag);
  std::ostream& Print(const FlashTagEnableDebugger& tag);
  std::ostream& Print(const FlashTagDefineBitsPtr& tag);
  std::ostream& Print(const PlaceObject2& tag);
  std::ostream& Print(const RemoveObject2& tag);
  std::ostream& Print(const FlashTagLabelFrame& tag);
  std::ostream& Print(const FlashTagExportAssets& tag);
  std::ostream& Print(const FlashTagImportAssets& tag);
  std::ostream& Print(const FlashTagDefineShape1& tag);
  std::ostream& Print(const FlashTagDefineShape2& tag);
  std::ostream& Print(const FlashTagDefineShape3& tag);
  std::ostream& Print(const FlashTagDefineButton& tag);
  std::ostream& Print(const FlashTagDefineButton2& tag);
  std::ostream& Print(const FlashTagDefineButtonSound& tag);
  std::ostream& Print(const FlashTagDefineSound& tag);  // labelled as MP3 when it holds MP3
  std::ostream& Print(const FlashTagDefineSoundMP3& tag);
  std::ostream& Print(const FlashTagStartSound& tag);
  std::ostream& Print(const FlashTagSoundStreamHead& tag);
  std::ostream& Print(const FlashTagSoundStreamHead2& tag);
  std::ostream& Print(const FlashTagSoundStreamBlock& tag);
  std::ostream& Print(const FlashTagSoundStreamBlockMP3& tag);
  std::ostream& Print(const FlashTagDefineMovie& tag);
  std::ostream& Print(const FlashTagDefineBitsJPEG1& tag);
  std::ostream& Print(const FlashTagJPEGTables& tag);
  std::ostream& Print(const FlashTagDefineBitsJPEG2& tag);
  std::ostream& Print(const FlashTagDefineBitsJPEG3& tag);
  std::ostream& Print(const FlashTagDefineBitsLossless& tag);
  std::ostream& Print(const FlashTagDefineBitsLossless2& tag);
  std::ostream& Print(const FlashTagDefineMorphShape& tag);
  // The sprite's line, then every tag it holds through the look-only dispatch.
  std::ostream& Print(const FlashTagSprite& tag);

  std::ostream& Print(const FlashMatrix& matrix);
  std::ostream& Print(const FlashColorTransform& transform, FlashColorForm form);
  std::ostream& Print(const FlashRect& rect);

 private:
  std::ostream& Label(const char* label);
  // A tag of a class without printer, told by its code.
  std::ostream& PrintAny(const FlashTag& tag);
  std::ostream& Shape(const char* label, const FlashTagDefineShapeBase& tag);
  std::ostream& StreamHead(const char* label, const FlashTagSoundStreamHead& tag);
  std::ostream& Character(const char* label, const FlashCharacterIdHolder& tag);
  std::ostream& Lossless(const char* label, const FlashTagDefineBitsLosslessBase& tag);
  std::ostream& Assets(const FlashTagExportAssets& tag);
  std::ostream& out;
};
