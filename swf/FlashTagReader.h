// The reading side: tags read one at a time into objects of their class and handed to a
// FlashTagHandler. A tag kind without class reaches the handler as a raw tag.
#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashHeader.h"

// A tag of a kind the reader has no class for: its record header and its body, unread.
class FlashRawTag : public FlashTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;  // the whole body, as SetTagHeader bounds it
  const std::string& GetBody() const { return body; }

 private:
  std::string body;
};

// One operation per tag class. An owning HandleTag receives the tag and keeps it or lets it go
// (the default); a LookAtTag must not keep it. Each tag class has one of each, added here when
// the class is added to the reader's table.
class FlashTagHandler {
 public:
  virtual ~FlashTagHandler() = default;

  // Calls the owning operation of the control tag's class, chosen by its tag code.
  virtual void DispatchControlTag(std::unique_ptr<FlashControlTag> tag);
  virtual void HandleTag(std::unique_ptr<FlashTagEnd> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagShowFrame> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FreeCharacter> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<PlaceObject> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<RemoveObject> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagBackgroundColor> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagDoAction> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagProtect> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<PlaceObject2> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<RemoveObject2> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagLabelFrame> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagExportAssets> tag) { HandleAnyTag(std::move(tag)); }
  virtual void HandleTag(std::unique_ptr<FlashTagImportAssets> tag) { HandleAnyTag(std::move(tag)); }

  // As DispatchControlTag, to the look-only operations.
  virtual void DispatchTemporaryControlTag(FlashControlTag& tag);
  virtual void LookAtTag(FlashTagEnd&) {}
  virtual void LookAtTag(FlashTagShowFrame&) {}
  virtual void LookAtTag(FreeCharacter&) {}
  virtual void LookAtTag(PlaceObject&) {}
  virtual void LookAtTag(RemoveObject&) {}
  virtual void LookAtTag(FlashTagBackgroundColor&) {}
  virtual void LookAtTag(FlashTagDoAction&) {}
  virtual void LookAtTag(FlashTagProtect&) {}
  virtual void LookAtTag(PlaceObject2&) {}
  virtual void LookAtTag(RemoveObject2&) {}
  virtual void LookAtTag(FlashTagLabelFrame&) {}
  virtual void LookAtTag(FlashTagExportAssets&) {}
  virtual void LookAtTag(FlashTagImportAssets&) {}

  // A tag the reader has no class for, or passes over.
  virtual void HandleUnknownTag(const FlashRawTag&) {}
  virtual void HandleHeader(const FlashHeader&) {}

  // What every owning operation does unless overridden: the tag is destroyed.
  virtual void HandleAnyTag(std::unique_ptr<FlashTag>) {}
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

// Reads one tag, record header and body, into a new object of its class (a FlashRawTag for a
// kind without class) and hands it to the handler. The body reader sees the body alone, so it
// cannot run past the record; one that stops short gets the rest skipped after the console line
// "Extra Tag Data Encountered: <bytes>". False after End, and when the stream ended or the tag
// was cut short or malformed (the stream then has failbit set).
bool ReadTag(std::istream& in, FlashTagHandler& handler);
// As ReadTag, with a tag object that lives for the call only, handed to LookAtTag.
bool ReadTagTemporary(std::istream& in, FlashTagHandler& handler);

// Reads a whole movie, compressed or not: the header to HandleHeader, then every tag up to End.
// Answers "" or why the movie could not be read whole; what was read before the fault has been
// handed over. `maxLength` bounds the movie's stated length (after decompression).
std::string ReadMovieTags(std::istream& in, FlashTagHandler& handler, uint32_t maxLength = UINT32_MAX);
