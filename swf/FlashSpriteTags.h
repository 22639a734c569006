// DefineSprite, a movie clip with its own timeline of control tags, and DefineMovie, a character
// naming an outside movie.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/FlashHeader.h"

// A tag kept as its code and body bytes: what a sprite holds of a kind this library does not read.
class FlashTagRaw : public FlashControlTag {
 public:
  FlashTagRaw() = default;
  FlashTagRaw(uint16_t code_, std::string body_) : rawCode(code_), body(std::move(body_)) {}
  std::ostream& Write(std::ostream& out) override { return WriteTagBody(out, rawCode, body); }
  std::istream& Read(std::istream& in) override;
  uint16_t rawCode = 0;
  std::string body;
};

class FlashTagSprite : public FlashTag, public FlashCharacterIdHolder {
 public:
  // The sprite owns its tags. With countFrames, a ShowFrame adds a frame.
  void AddTag(std::unique_ptr<FlashTag> tag, bool countFrames);
  const std::vector<std::unique_ptr<FlashTag>>& GetTags() const { return tags; }
  // Writes the tags and always a closing End.
  std::ostream& Write(std::ostream& out) override;
  // Reads the inner tags up to End, or up to the body's end where the tags stop there without
  // one; a kind this library does not read is kept whole, raw.
  std::istream& Read(std::istream& in) override;
  uint16_t frameCount = 0;

 private:
  std::vector<std::unique_ptr<FlashTag>> tags;
};

class FlashTagDefineMovie : public FlashTag, public FlashCharacterIdHolder {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  std::string name;
};

// A new tag of the class this library reads for `code` among the tags a sprite may hold, or
// nullptr.
std::unique_ptr<FlashTag> NewControlTag(uint16_t code);
