// Fonts: DefineFont (glyph outlines), DefineFontInfo (name, style and the code of each glyph)
// and DefineFont2 (all of it, with an optional layout of metrics and kerning pairs).
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "swf/FlashHeader.h"
#include "swf/FlashShapes.h"

class FlashTagDefineFont : public FlashTag, public FlashCharacterIdHolder {
 public:
  // The glyph's index (0 for the first).
  int AddGlyph(const FlashShape& outline);
  int AddGlyph(const FlashShape& outline, uint16_t code);
  // The glyph index of a character code, -1 when it has none.
  int FindGlyph(uint16_t code) const;
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  std::vector<FlashShape> glyphs;

 private:
  std::unordered_map<uint16_t, int> codes;
};

// Flags bit 0 set: the codes are 16-bit.
class FlashTagDefineFontInfo : public FlashTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t fontId = 0;
  std::string name;  // at most 255 bytes
  uint8_t flags = 0;
  std::vector<uint16_t> codes;
};

struct FlashKerningRecord {
  uint16_t firstCode = 0, secondCode = 0;
  int16_t adjustment = 0;
  bool operator==(const FlashKerningRecord&) const = default;
};

struct FlashFontLayout {
  int16_t ascent = 0, descent = 0, leading = 0;
  std::vector<int16_t> advances;  // one a glyph
  std::vector<FlashRect> bounds;  // one a glyph
  std::vector<FlashKerningRecord> kerning;
  bool operator==(const FlashFontLayout&) const = default;
};

// Codes are written 16 bits wide, which every version allows and version 6 on requires; offsets
// are 32 bits wide when the glyphs need it. Both choices are read back from the flags.
class FlashTagDefineFont2 : public FlashTag, public FlashCharacterIdHolder {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  std::vector<uint16_t> codes;  // one a glyph
  std::vector<FlashShape> glyphs;
  uint8_t hasLayout = 0;
  // Shift-JIS 0x40, small text 0x20, ANSI 0x10, italic 0x02, bold 0x01.
  uint8_t otherFlags = 0;
  uint8_t languageCode = 0;
  std::string name;  // at most 255 bytes
  FlashFontLayout layout;
};
