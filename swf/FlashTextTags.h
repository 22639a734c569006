// Static text (DefineText, DefineText2: style records and glyph records) and edit fields
// (DefineEditText). Colours carry alpha in DefineText2 and DefineEditText.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "swf/FlashHeader.h"
#include "swf/FlashPrimitives.h"
#include "swf/FlashTagCodes.h"

struct FlashTextStyleRecord {
  uint8_t hasFont = 0, hasColor = 0, hasX = 0, hasY = 0;
  uint16_t fontId = 0;
  uint16_t height = 0;  // twips
  FlashRGBA color;
  int16_t x = 0, y = 0;  // twips
  bool operator==(const FlashTextStyleRecord&) const = default;
};

struct FlashGlyphEntry {
  uint16_t index = 0;
  int16_t advance = 0;  // twips
  bool operator==(const FlashGlyphEntry&) const = default;
};

// Any number of entries: the writer splits a record of more than the 127 a record can count into
// several, each after an empty style record.
struct FlashTextGlyphRecord {
  std::vector<FlashGlyphEntry> entries;
  void AddGlyphEntry(uint16_t index, int16_t advance) { entries.push_back({index, advance}); }
  bool operator==(const FlashTextGlyphRecord&) const = default;
};

using FlashTextRecord = std::variant<FlashTextStyleRecord, FlashTextGlyphRecord>;

class FlashTagDefineTextBase : public FlashTag, public FlashCharacterIdHolder {
 public:
  void AddRecord(const FlashTextRecord& r) { records.push_back(r); }
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  FlashRect bounds;
  FlashMatrix matrix;
  std::vector<FlashTextRecord> records;

 protected:
  FlashTagDefineTextBase(uint16_t code, FlashColorForm form) : tagCode(code), colorForm(form) {}

 private:
  uint16_t tagCode;
  FlashColorForm colorForm;
};

class FlashTagDefineText : public FlashTagDefineTextBase {
 public:
  FlashTagDefineText() : FlashTagDefineTextBase(kTagDefineText, FlashColorForm::Rgb) {}
};

class FlashTagDefineText2 : public FlashTagDefineTextBase {
 public:
  FlashTagDefineText2() : FlashTagDefineTextBase(kTagDefineText2, FlashColorForm::Rgba) {}
};

// Flag bits: 0x8000 has initial text, 0x0400 has colour, 0x0200 has maximum length, 0x0100 has
// font, 0x0020 has layout; the others pass through unchanged.
class FlashTagDefineEditText : public FlashTag, public FlashCharacterIdHolder {
 public:
  static constexpr uint16_t kHasText = 0x8000, kHasColor = 0x0400, kHasMaxLength = 0x0200, kHasFont = 0x0100,
                            kHasLayout = 0x0020;
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  FlashRect bounds;
  uint16_t flags = 0;
  uint16_t fontId = 0, fontHeight = 0;
  FlashRGBA color;
  uint16_t maxLength = 0;
  uint8_t align = 0;
  uint16_t leftMargin = 0, rightMargin = 0, indent = 0;
  int16_t leading = 0;
  std::string variableName;
  std::string initialText;
};
