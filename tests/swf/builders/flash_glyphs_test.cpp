// Text as glyphs from the system's fonts: the font, text and placement tags read back, and the
// outlines are closed contours in glyph space.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "swf/FlashDisplayListTags.h"
#include "swf/FlashFontTags.h"
#include "swf/FlashHeader.h"
#include "swf/FlashTextTags.h"
#include "swf/builders/FlashGlyphs.h"
#include "swf/builders/FontAdvances.h"
#include "swf/builders/FontMatch.h"

namespace {

struct Text {
  FlashTagDefineFont font;
  FlashTagDefineText text;
  PlaceObject2 place;
  FlashTextResult result;
};

void Build(const std::string& chars, Text& t, bool underline = false, const char* face = "Liberation Sans") {
  FlashTextOptions o;
  o.faceName = face;
  o.x = 200, o.y = 400, o.size = 20, o.depth = 3, o.letterSpacing = 10, o.underline = underline;
  std::stringstream out;
  t.result = AddTextAsGlyphsEx(out, chars, o);
  ASSERT_EQ("", t.result.error);
  ASSERT_TRUE(Read(out, t.font));
  ASSERT_TRUE(Read(out, t.text));
  ASSERT_TRUE(Read(out, t.place));
  EXPECT_EQ(t.result.characterId, t.text.GetCharacterId());
  EXPECT_EQ(t.result.characterId, t.place.characterId);
  EXPECT_EQ(3, t.place.depth);
}

const FlashTextGlyphRecord& Glyphs(const Text& t) {
  for (const auto& r : t.text.records)
    if (auto* g = std::get_if<FlashTextGlyphRecord>(&r)) return *g;
  static FlashTextGlyphRecord none;
  return none;
}

// Contours (move-tos) of a glyph, each of which must end where it started.
int ClosedContours(const FlashShape& shape) {
  int contours = 0;
  int32_t x = 0, y = 0, sx = 0, sy = 0;
  bool open = false;
  for (const auto& r : shape.records) {
    if (auto* s = std::get_if<FlashStyleChangeRecord>(&r); s && s->hasMoveTo) {
      if (open && (x != sx || y != sy)) return -1;
      x = sx = s->moveX, y = sy = s->moveY, open = true, ++contours;
    } else if (auto* e = std::get_if<FlashStraightEdgeRecord>(&r)) {
      x += e->dx, y += e->dy;
    } else if (auto* c = std::get_if<FlashCurvedEdgeRecord>(&r)) {
      x += c->controlDx + c->anchorDx, y += c->controlDy + c->anchorDy;
    }
  }
  return open && (x != sx || y != sy) ? -1 : contours;
}

}  // namespace

TEST(FlashGlyphsTest, RoundFixedToShortRoundsHalfDown) {
  struct Case {
    int32_t fixed;
    int16_t expected;
  };
  for (const Case& c : {Case{0x10000, 1}, Case{0x18000, 1}, Case{0x18001, 2}, Case{0x1FFFF, 2}, Case{-0x8000, -1},
                        Case{-0x7FFF, 0}, Case{-0x10000, -1}}) {
    EXPECT_EQ(c.expected, RoundFixedToShort(c.fixed)) << c.fixed;
  }
}

TEST(FlashGlyphsTest, RepeatedCharactersShareOneGlyph) {
  Text t;
  Build("AA", t);
  ASSERT_EQ(1u, t.font.glyphs.size());
  ASSERT_EQ(2u, Glyphs(t).entries.size());
  EXPECT_EQ(0, Glyphs(t).entries[0].index);
  EXPECT_EQ(0, Glyphs(t).entries[1].index);
  // Liberation Sans's A is 1366 of 2048 units wide: at 20 points (26 x 20 pixels) about 347, plus spacing.
  EXPECT_NEAR(347 + 10, Glyphs(t).entries[0].advance, 2);
  EXPECT_EQ(1, ClosedContours(t.font.glyphs[0]) >= 1 ? 1 : 0);
  const auto& style = std::get<FlashTextStyleRecord>(t.text.records[0]);
  EXPECT_EQ(400, style.height);
  EXPECT_EQ(200, style.x);
  EXPECT_EQ(t.font.GetCharacterId(), style.fontId);
}

TEST(FlashGlyphsTest, OutlinesAreClosedContoursInGlyphSpace) {
  for (const char* face : {"Liberation Sans", "DejaVu Sans"}) {
    Text t;
    Build("HOg\xE9", t, false, face);  // é as code page 1252 has it
    ASSERT_EQ(4u, t.font.glyphs.size());
    const int contours[] = {1, 2, 2, 3};  // H, O, g (two bowls or one hole), é with its accent
    for (size_t i = 0; i < 4; ++i) {
      const int n = ClosedContours(t.font.glyphs[i]);
      EXPECT_GT(n, 0) << face << " " << i;
      if (i < 2) {
        EXPECT_EQ(contours[i], n) << face << " " << i;
      }
    }
    // The H stands on the baseline at 1024 and reaches up to its cap height (about 0.7 em of 1300).
    const FlashRect h = ComputeShapeBounds(t.font.glyphs[0]);
    EXPECT_NEAR(1024 + 100, h.y2, 3) << face;
    EXPECT_NEAR(1024 - 0.71 * 1300 - 100, h.y1, 40) << face;
  }
}

TEST(FlashGlyphsTest, ACharacterTheFontLacksGetsItsDefaultGlyph) {
  Text t;
  Build("\x81", t);  // U+0081, a control character no font draws
  ASSERT_EQ(1u, t.font.glyphs.size());
  EXPECT_GT(Glyphs(t).entries[0].advance, 10);
}

TEST(FlashGlyphsTest, SpaceIsOneStyleChangeWithAnAdvance) {
  Text t;
  Build(" ", t);
  ASSERT_EQ(1u, t.font.glyphs.size());
  ASSERT_EQ(1u, t.font.glyphs[0].records.size());
  EXPECT_GT(Glyphs(t).entries[0].advance, 10);
}

TEST(FlashGlyphsTest, EmptyTextWritesEmptyFontAndRecord) {
  Text t;
  Build("", t);
  EXPECT_TRUE(t.font.glyphs.empty());
  EXPECT_TRUE(Glyphs(t).entries.empty());
  EXPECT_EQ(FlashRect(200, 400, 200, 400), t.result.bounds);
}

TEST(FlashGlyphsTest, UnderlineAddsTheBarToEveryGlyph) {
  Text plain, underlined;
  Build("v", plain);
  Build("v", underlined, true);
  const FlashRect a = ComputeShapeBounds(plain.font.glyphs[0]), b = ComputeShapeBounds(underlined.font.glyphs[0]);
  EXPECT_EQ(1536 + 100, b.y2);
  EXPECT_LT(a.y2, b.y2);
  EXPECT_GT(underlined.result.bounds.y2, plain.result.bounds.y2);
}

TEST(FlashGlyphsTest, AnUnknownFamilyIsAClearErrorAndWritesNothing) {
  FlashTextOptions o;
  o.faceName = "No Such Family Anywhere";
  std::ostringstream out;
  const FlashTextResult r = AddTextAsGlyphsEx(out, "abc", o);
  EXPECT_EQ(0, r.characterId);
  EXPECT_NE(std::string::npos, r.error.find("No Such Family Anywhere"));
  EXPECT_EQ("", out.str());
  EXPECT_EQ(-1, GetCharAdvance("No Such Family Anywhere", 'a', 12));
}

// The office draws a missing font with fontconfig's match; Debian's configuration (build.sh's
// font packages) gives the metric stand-ins for the usual fonts and DejaVu for the rest.
TEST(FlashGlyphsTest, AFontNameMatchesTheFamilyTheSystemDrawsItWith) {
  const std::pair<const char*, const char*> cases[] = {{"Arial", "Liberation Sans"},
                                                       {"Times New Roman", "Liberation Serif"},
                                                       {"Calibri", "Carlito"},
                                                       {"Georgia", "DejaVu Serif"},
                                                       {"Luxi Sans", "DejaVu Sans"},
                                                       {"DejaVu Serif", "DejaVu Serif"}};
  for (const auto& [name, family] : cases) EXPECT_EQ(MatchFontFamily(name), family) << name;
  EXPECT_EQ(MatchFontFamily(""), "");
  EXPECT_EQ(MatchFontFamily(std::string("Ari\0al", 6)), "");
  EXPECT_EQ(MatchFontFamily("Ari\xFF\xFE" "al"), "") << "no UTF-8";
}

// Widths in the font the system draws a name with: Courier New as Liberation Mono, 1229 of 2048
// units a character; Georgia as DejaVu Serif.
TEST(FlashGlyphsTest, CharacterWidthsComeFromTheMatchedFont) {
  FontAdvances advances;
  EXPECT_NEAR(advances.Em("Courier New", false, true, U'w'), 1229.0 / 2048, 1e-9);
  EXPECT_NEAR(advances.Em("Courier New", true, false, U'\u00E9'), 1229.0 / 2048, 1e-9);
  EXPECT_GT(advances.Em("Georgia", false, false, U'W'), advances.Em("Georgia", false, false, U'i'));
  EXPECT_GT(advances.Em("Arial", false, false, U'W'), 0.9);
  EXPECT_LT(advances.Em("", false, false, U'a'), 0) << "no font for no name";
  EXPECT_LT(advances.Em("Ari\xFF\xFE" "al", false, false, U'a'), 0) << "no font for a name that is no UTF-8";
}

// A run's advances in the face's own units with its kern table's pairs: Arial as Liberation Sans,
// "AVAx" as 1366 - 152, 1366 - 152, 1366 and 1024 of 2048; nothing for a face without a character.
TEST(FlashGlyphsTest, RunAdvancesCarryTheirKerning) {
  FontAdvances advances;
  int unitsPerEm = 0;
  EXPECT_EQ(advances.Units("Arial", false, false, U"AVAx", unitsPerEm), (std::vector<long>{1214, 1214, 1366, 1024}));
  EXPECT_EQ(unitsPerEm, 2048);
  EXPECT_TRUE(advances.Units("Arial", false, false, U"A\U0001F600", unitsPerEm).empty()) << "a character it lacks";
  EXPECT_TRUE(advances.Units("", false, false, U"A", unitsPerEm).empty()) << "no font for no name";
  EXPECT_TRUE(advances.Units("Arial", false, false, U"", unitsPerEm).empty());
}
