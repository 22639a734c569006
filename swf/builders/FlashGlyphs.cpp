/*
 * Turns characters into SWF shapes from system font outlines. Font finds a file by family through
 * fontconfig, opens it in FreeType at a pixel height, and loads unhinted outlines, adding
 * synthetic bold or slant when the face lacks them. AddContour walks each outline contour into a
 * move, straight edges and curved edges in glyph space. AddTextAsGlyphsEx gives each distinct
 * character one DefineFont glyph, builds a DefineText with one style record and one glyph record,
 * and writes the font, the text and a PlaceObject2 only when every glyph converted. Every glyph
 * conversion and every advance query opens and closes the font anew.
 */
#include "swf/builders/FlashGlyphs.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cstring>
#include <sstream>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "platform/CodePage.h"
#include "swf/builders/FontMatch.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashFontTags.h"
#include "swf/FlashTextTags.h"

namespace {

// The outline is loaded at this pixel height, and Convert keeps one unit per pixel, so a glyph's
// coordinates span about this many units.
constexpr int kGlyphHeight = 1300;
constexpr int kBaseline = 1024;

// One font, opened for one conversion and closed after it.
class Font {
 public:
  // FreeType objects are released in reverse order of creation: the face first, then the library
  // that owns it.
  ~Font() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  // "" or the error.
  std::string Open(const std::string& family, bool bold, bool italic, int pixelHeight) {
    std::string file;
    int index = 0;
    if (std::string e = Find(family, bold, italic, file, index); !e.empty()) return e;
    if (FT_Init_FreeType(&library) != 0) return "FreeType cannot start";
    if (FT_New_Face(library, file.c_str(), index, &face) != 0) return file + ": the font cannot be read";
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight)) != 0)
      return file + ": the font cannot be scaled";
    // Only a style asked for and missing from the face itself is synthesised in Load.
    emboldened = bold && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    slanted = italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    return "";
  }
  // The character's glyph loaded unhinted; a character the font lacks gets its default glyph
  // (index 0), as the platform's outline call gives it.
  bool Load(uint16_t code) {
    // FT_Get_Char_Index answers 0 for a character the face lacks, so that character loads its
    // default glyph.
    const FT_UInt index = FT_Get_Char_Index(face, ToUnicode(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    // Styles the family lacks are drawn as the platform draws them: thickened or slanted.
    if (emboldened) FT_Outline_EmboldenXY(&face->glyph->outline, face->size->metrics.y_ppem * 2, 0);
    if (slanted) {
      // FT_Matrix is 16.16: xx and yy are 1.0, and the xy term adds a fixed fraction of each
      // point's y to its x, so points above the baseline lean right.
      FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
      FT_Outline_Transform(&face->glyph->outline, &shear);
    }
    return true;
  }
  FT_Face face = nullptr;

 private:
  static FT_ULong ToUnicode(uint16_t code) {
    // A byte is read as code page 1252 and turned into its Unicode code point through UTF-8; 0x41
    // stays 0x41. A byte that fails to decode is used as it stands.
    if (code > 0xFF) return code;
    const std::string utf8 = tavelo::Cp1252ToUtf8(std::string(1, static_cast<char>(code)));
    size_t pos = 0;
    const long cp = tavelo::DecodeUtf8(utf8, pos);
    return cp < 0 ? code : static_cast<FT_ULong>(cp);
  }

  static std::string Find(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
    if (!FcInit()) return "fontconfig cannot start";
    FcPattern* match = MatchFontPattern(family, bold, italic);
    std::string error = "no font of the family \"" + family + "\" is installed";
    if (match) {
      // fontconfig always answers with some font; only one of the family asked for will do.
      FcChar8* name = nullptr;
      bool sameFamily = false;
      // A match may list several family names, and any one of them equal to the request, ignoring
      // case, is enough.
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0) sameFamily = true;
      FcChar8* path = nullptr;
      if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
        // A file can hold several faces, and a match without an index takes face 0.
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        error.clear();
      }
      FcPatternDestroy(match);
    }
    return error;
  }

  FT_Library library = nullptr;
  bool emboldened = false, slanted = false;
};

struct Point {
  int32_t x = 0, y = 0;
};

// 26.6 to 16.16, then to the integer grid.
Point Convert(const FT_Vector& v) {
  // Multiplying by 1024 shifts six fractional bits to sixteen. For example, x = 96 (1.5 pixels)
  // gives 0x18000, which rounds down to 1, while 97 gives 0x18400, which rounds to 2.
  return {RoundFixedToShort(static_cast<int32_t>(v.x * 1024)), RoundFixedToShort(static_cast<int32_t>(v.y * 1024))};
}
// y is flipped to grow downward: a point 1000 units above the baseline lands at 24, and one on the
// baseline at 1024.
Point Flip(Point p) { return {p.x, kBaseline - p.y}; }
Point Mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The records of one contour, as the platform's outline walk gives them: the start point, line
// runs, and quadratic spline runs whose implied on-curve points are the midpoints.
void AddContour(FlashShape& shape, const FT_Outline& outline, int first, int last) {
  const int n = last - first + 1;
  if (n <= 0) return;
  std::vector<Point> pts(static_cast<size_t>(n));
  std::vector<char> tags(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    pts[static_cast<size_t>(i)] = Convert(outline.points[first + i]);
    tags[static_cast<size_t>(i)] = FT_CURVE_TAG(outline.tags[first + i]);
  }
  // Start on an on-curve point; a contour of only control points starts at an implied one.
  int start = 0;
  while (start < n && tags[static_cast<size_t>(start)] != FT_CURVE_TAG_ON) ++start;
  Point s;
  std::vector<Point> ring;
  std::vector<char> ringTags;
  // With no on-curve point, the contour starts at the midpoint of its last and first points, and
  // every point stays a control point in the ring.
  if (start == n) {
    s = Mid(pts[static_cast<size_t>(n - 1)], pts[0]);
    ring = pts, ringTags = tags;
  } else {
    s = pts[static_cast<size_t>(start)];
    for (int i = 1; i < n; ++i) {
      ring.push_back(pts[static_cast<size_t>((start + i) % n)]);
      ringTags.push_back(tags[static_cast<size_t>((start + i) % n)]);
    }
  }
  // The ring ends with the start point as an on-curve point, so every spline run finds an on-curve
  // end and the walk returns to the start.
  ring.push_back(s);
  ringTags.push_back(FT_CURVE_TAG_ON);

  const Point fs = Flip(s);
  // The style change moves the pen to the start, and every edge after it is a delta from the
  // flipped `current` point.
  shape.AddStyleChange(FlashStyleChangeRecord(fs.x, fs.y));
  Point current = fs;
  auto line = [&](Point p) {
    const Point f = Flip(p);
    shape.AddStraightEdge(f.x - current.x, f.y - current.y);
    current = f;
  };
  auto curve = [&](Point c, Point e) {
    const Point fc = Flip(c), fe = Flip(e);
    shape.AddCurvedEdge(fc.x - current.x, fc.y - current.y, fe.x - fc.x, fe.y - fc.y);
    current = fe;
  };
  Point previous = s;
  for (size_t i = 0; i < ring.size();) {
    if (ringTags[i] == FT_CURVE_TAG_ON) {
      line(ring[i]);
      previous = ring[i++];
    } else if (ringTags[i] == FT_CURVE_TAG_CONIC) {
      // A spline run: control points up to the next on-curve point.
      size_t j = i;
      while (ringTags[j] == FT_CURVE_TAG_CONIC) ++j;
      // Consecutive control points imply an on-curve point midway between them. Controls A, B
      // before on-curve E give curves A to mid(A,B) and B to E.
      for (size_t k = i; k < j; ++k) curve(ring[k], k + 1 == j ? ring[j] : Mid(ring[k], ring[k + 1]));
      previous = ring[j];
      i = j + 1;
    } else {
      // A cubic (PostScript outlines) as one quadratic through the middle of its controls.
      const Point c1 = ring[i], c2 = i + 1 < ring.size() ? ring[i + 1] : ring.back();
      const size_t e = std::min(i + 2, ring.size() - 1);
      const Point end = ring[e];
      // The quadratic whose midpoint equals the cubic's: the cubic midpoint (p0+3c1+3c2+p3)/8
      // equals (p0+2c+p3)/4 when c = (3(c1+c2)-p0-p3)/4.
      const Point c{(3 * (c1.x + c2.x) - previous.x - end.x) / 4, (3 * (c1.y + c2.y) - previous.y - end.y) / 4};
      curve(c, end);
      previous = end;
      i = e + 1;
    }
  }
  // The closing edge, also when the contour already ends at its start.
  line(s);
}

}  // namespace

// The arithmetic shift keeps negatives flooring. For example, -1.5 (0xFFFE8000) gives whole -2
// with fraction 0x8000, which stays -2, while -1.25 gives fraction 0xC000 and rounds to -1.
int16_t RoundFixedToShort(int32_t fixed) {
  const int32_t whole = fixed >> 16;
  return static_cast<int16_t>((fixed & 0xFFFF) > 0x8000 ? whole + 1 : whole);
}

std::string GlyphToShape(const std::string& faceName, uint16_t code, FlashShape& shape, bool bold, bool italic,
                         bool underline) {
  FlashStyleChangeRecord style;
  // Every glyph shape starts with fill style 1 and no line. A space returns right after opening
  // the font, with only this record.
  style.SetFillStyle0(1);
  style.SetLineStyle(0);
  shape.AddStyleChange(style);
  Font font;
  if (std::string e = font.Open(faceName, bold, italic, kGlyphHeight); !e.empty()) return e;
  if (code == ' ') return "";
  if (!font.Load(code)) return faceName + ": the outline of the character " + std::to_string(code) + " cannot be read";
  if (underline) {
    // The advance in 26.6 is rounded to whole pixels; +32 is half a pixel in 64ths.
    const int32_t width = static_cast<int32_t>((font.face->glyph->advance.x + 32) >> 6);
    // The underline is a rectangle one advance wide and 100 units high, starting 512 units below
    // the baseline at 1024.
    shape.AddStyleChange(FlashStyleChangeRecord(0, 1536));
    shape.AddStraightEdge(width, 0);
    shape.AddStraightEdge(0, -100);
    shape.AddStraightEdge(-width, 0);
    shape.AddStraightEdge(0, 100);
    shape.AddStyleChange(FlashStyleChangeRecord(0, -1536));
  }
  const FT_Outline& outline = font.face->glyph->outline;
  int first = 0;
  // outline.contours[c] is the index of contour c's last point, so each contour runs from the
  // point after the previous one.
  for (int c = 0; c < outline.n_contours; ++c) {
    AddContour(shape, outline, first, outline.contours[c]);
    first = outline.contours[c] + 1;
  }
  return "";
}

int GetCharAdvance(const std::string& faceName, uint16_t code, int size) {
  // The pixel height 26 * size must fit 0xFFFF, so size runs from 1 to 2520. Bold and italic are
  // not applied when measuring.
  if (size <= 0 || size > 0xFFFF / 26) return -1;
  Font font;
  if (!font.Open(faceName, false, false, 26 * size).empty() || !font.Load(code)) return -1;
  return static_cast<int>((font.face->glyph->advance.x + 32) >> 6);
}

FlashTextResult AddTextAsGlyphsEx(std::ostream& out, const std::string& text, const FlashTextOptions& o) {
  FlashTextResult result;
  FlashTagDefineFont font;
  FlashTextStyleRecord style;
  style.hasFont = style.hasColor = style.hasX = style.hasY = 1;
  style.fontId = font.GetCharacterId();
  // Points become twips at 20 per point, so 12 points gives a height of 240.
  style.height = static_cast<uint16_t>(std::clamp(o.size * 20, 0, 0xFFFF));
  style.color = o.color;
  style.x = static_cast<int16_t>(o.x);
  style.y = static_cast<int16_t>(o.y);
  FlashTextGlyphRecord glyphs;
  // The bounds start empty at (x, y). Each character widens them by its glyph shape's width and
  // lowers y2 to the tallest glyph below y.
  FlashRect bounds(o.x, o.y, o.x, o.y);

  // Both maps are keyed by character code, so a repeated character reuses its shape and glyph
  // index instead of converting the outline again.
  std::unordered_map<uint16_t, FlashShape> cache(100);
  std::unordered_map<uint16_t, int> indices(100);
  // Code page 1252 has no double-byte characters: every byte is one character.
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    const uint16_t code = static_cast<uint8_t>(text[i]);
    auto cached = cache.find(code);
    if (cached == cache.end()) {
      FlashShape shape;
      if (std::string e = GlyphToShape(o.faceName, code, shape, o.bold, o.italic, o.underline); !e.empty()) {
        result.error = e;
        return result;
      }
      indices[code] = font.AddGlyph(shape);
      cached = cache.emplace(code, std::move(shape)).first;
    }
    // The advance is measured anew for every character, cached or not, and the letter spacing is
    // added to it.
    const int advance = GetCharAdvance(o.faceName, code, o.size) + o.letterSpacing;
    glyphs.AddGlyphEntry(static_cast<uint16_t>(indices[code]), static_cast<int16_t>(advance));
    const FlashRect g = ComputeShapeBounds(cached->second);
    bounds.x2 += g.x2 - g.x1;
    bounds.y2 = std::max(bounds.y2, o.y + (g.y2 - g.y1));
  }

  FlashTagDefineText defineText;
  defineText.bounds = bounds;
  defineText.matrix = FlashMatrix();
  defineText.AddRecord(style);
  defineText.AddRecord(glyphs);
  PlaceObject2 place;
  place.hasCharacter = 1;
  place.depth = o.depth;
  place.characterId = defineText.GetCharacterId();
  std::ostringstream tags;
  // The DefineText names the font's id and the PlaceObject2 names the text's id, so each is
  // written after what it refers to.
  Write(tags, font);
  Write(tags, defineText);
  Write(tags, place);
  // The three tags go to a buffer first, and `out` receives them only when all were written. On
  // any failure characterId stays 0.
  if (!tags) {
    result.error = "the text's tags cannot be written";
    return result;
  }
  out << tags.str();
  result.characterId = defineText.GetCharacterId();
  result.bounds = bounds;
  return result;
}

// Only the id reaches the caller, 0 on failure, while the error and the bounds are dropped.
uint16_t AddTextAsGlyphs(std::ostream& out, const std::string& text, const FlashTextOptions& options) {
  return AddTextAsGlyphsEx(out, text, options).characterId;
}

