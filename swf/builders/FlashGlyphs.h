// Text as vector glyphs: each distinct character's outline comes from a system font (FreeType,
// found by family name through fontconfig) and goes into a DefineFont; the text becomes one
// DefineText placed with a PlaceObject2.
#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "swf/FlashPrimitives.h"
#include "swf/FlashShapes.h"

// A 16.16 fixed value to an integer: exactly one half rounds down.
int16_t RoundFixedToShort(int32_t fixed);

// The outline of one character (code page 1252, or a 16-bit code above 255) in glyph space: a
// character height of 1300, y flipped so that the baseline lies at 1024. "" or the error.
std::string GlyphToShape(const std::string& faceName, uint16_t code, FlashShape& shape, bool bold, bool italic,
                         bool underline);
// The character's advance in twips at `size` points, -1 when the font cannot be read.
int GetCharAdvance(const std::string& faceName, uint16_t code, int size);

struct FlashTextOptions {
  std::string faceName;
  int32_t x = 0, y = 0;  // twips
  FlashRGBA color;
  int size = 12;  // points
  uint16_t depth = 1;
  int32_t letterSpacing = 0;  // twips
  bool bold = false, italic = false, underline = false;
};

struct FlashTextResult {
  uint16_t characterId = 0;  // the DefineText's id, 0 on failure
  FlashRect bounds;
  std::string error;
};

// Writes DefineFont, DefineText and PlaceObject2 for `text` (code page 1252 bytes; the text ends
// at a zero byte). Nothing is written when a glyph fails.
FlashTextResult AddTextAsGlyphsEx(std::ostream& out, const std::string& text, const FlashTextOptions& options);
uint16_t AddTextAsGlyphs(std::ostream& out, const std::string& text, const FlashTextOptions& options);
