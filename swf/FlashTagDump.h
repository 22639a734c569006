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
  void HandleTag(std::unique_ptr<FlashTagEnd> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagShowFrame> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FreeCharacter> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<PlaceObject> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<RemoveObject> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagBackgroundColor> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagDoAction> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagProtect> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<PlaceObject2> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<RemoveObject2> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagLabelFrame> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagExportAssets> tag) override { Print(*tag); }
  void HandleTag(std::unique_ptr<FlashTagImportAssets> tag) override { Print(*tag); }
  void LookAtTag(FlashTagEnd& tag) override { Print(tag); }
  void LookAtTag(FlashTagShowFrame& tag) override { Print(tag); }
  void LookAtTag(FreeCharacter& tag) override { Print(tag); }
  void LookAtTag(PlaceObject& tag) override { Print(tag); }
  void LookAtTag(RemoveObject& tag) override { Print(tag); }
  void LookAtTag(FlashTagBackgroundColor& tag) override { Print(tag); }
  void LookAtTag(FlashTagDoAction& tag) override { Print(tag); }
  void LookAtTag(FlashTagProtect& tag) override { Print(tag); }
  void LookAtTag(PlaceObject2& tag) override { Print(tag); }
  void LookAtTag(RemoveObject2& tag) override { Print(tag); }
  void LookAtTag(FlashTagLabelFrame& tag) override { Print(tag); }
  void LookAtTag(FlashTagExportAssets& tag) override { Print(tag); }
  void LookAtTag(FlashTagImportAssets& tag) override { Print(tag); }
  void HandleUnknownTag(const FlashRawTag& tag) override { Print(tag); }
  void HandleHeader(const FlashHeader& header) override { Print(header); }

  std::ostream& Print(const FlashHeader& header);
  // A tag without class: its code, the format's name for it when there is one, its length.
  std::ostream& Print(const FlashRawTag& tag);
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

  std::ostream& Print(const FlashMatrix& matrix);
  std::ostream& Print(const FlashColorTransform& transform, FlashColorForm form);
  std::ostream& Print(const FlashRect& rect);

 private:
  std::ostream& Label(const char* label);
  std::ostream& Assets(const FlashTagExportAssets& tag);
  std::ostream& out;
};
