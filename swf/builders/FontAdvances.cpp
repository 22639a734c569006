/*
 * Measures character advances with FreeType in the font fontconfig matches for a family name and
 * style. Open caches one Face per family, bold and italic, starting the FreeType library on first
 * use. It also stores a Face with a null face when nothing readable matched, so the match is not
 * repeated. Em and Units both go through Open and cache per-character results in that Face. On
 * destruction, the faces are released before the library.
 */
#include "swf/builders/FontAdvances.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unordered_map>
#include <utility>

#include "swf/builders/FontMatch.h"

struct FontAdvances::Face {
  FT_Face face = nullptr;  // null: the name has no readable font
  // A character whose load failed is cached as -1 too.
  std::unordered_map<char32_t, double> ems;
  std::unordered_map<char32_t, std::pair<unsigned, long>> units;  // glyph and advance; glyph 0: none
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

FontAdvances::FontAdvances() = default;

FontAdvances::~FontAdvances() {
  // Faces go first, because their FT_Done_Face calls need the library to still be alive.
  faces_.clear();
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontAdvances::Face* FontAdvances::Open(const std::string& family, bool bold, bool italic) {
  auto known = faces_.find(std::forward_as_tuple(family, bold, italic));
  if (known != faces_.end()) return known->second.get();
  auto face = std::make_unique<Face>();
  // started_ keeps a failed initialisation from being retried: library_ stays null, and every face
  // opened afterwards is null.
  if (!started_) {
    started_ = true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) library_ = library;
  }
  // the family asked for goes through the same match as the office's, substitutes included
  if (library_) {
    if (FcPattern* match = MatchFontPattern(family, bold, italic)) {
      FcChar8* path = nullptr;
      int index = 0;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
        FT_Face opened = nullptr;
        if (FT_New_Face(static_cast<FT_Library>(library_), reinterpret_cast<const char*>(path), index, &opened) == 0) {
          // A face with 0 units per em is refused, because Em divides by that value.
          if (opened->units_per_EM > 0) face->face = opened;
          else FT_Done_Face(opened);
        }
      }
      FcPatternDestroy(match);
    }
  }
  return faces_.emplace(std::make_tuple(family, bold, italic), std::move(face)).first->second.get();
}

double FontAdvances::Em(const std::string& family, bool bold, bool italic, char32_t c) {
  Face* f = Open(family, bold, italic);
  if (!f->face) return -1;
  auto known = f->ems.find(c);
  if (known != f->ems.end()) return known->second;
  double em = -1;
  if (FT_Load_Char(f->face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
    em = static_cast<double>(f->face->glyph->advance.x) / f->face->units_per_EM;
  f->ems.emplace(c, em);
  return em;
}

std::vector<long> FontAdvances::Units(const std::string& family, bool bold, bool italic, std::u32string_view text,
                                      int& unitsPerEm) {
  unitsPerEm = 0;
  Face* f = Open(family, bold, italic);
  if (!f->face) return {};
  std::vector<FT_UInt> glyphs;
  std::vector<long> units;
  for (char32_t c : text) {
    auto known = f->units.find(c);
    if (known == f->units.end()) {
      std::pair<unsigned, long> glyph{FT_Get_Char_Index(f->face, c), 0};
      if (glyph.first != 0 &&
          FT_Load_Glyph(f->face, glyph.first, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
        glyph.second = f->face->glyph->advance.x;
      else
        glyph.first = 0;
      known = f->units.emplace(c, glyph).first;
    }
    // One missing character empties the whole result and leaves unitsPerEm at 0, but the lookups
    // already made stay cached.
    if (known->second.first == 0) return {};
    glyphs.push_back(known->second.first);
    units.push_back(known->second.second);
  }
  if (FT_HAS_KERNING(f->face)) {
    for (std::size_t i = 0; i + 1 < glyphs.size(); ++i) {
      FT_Vector kern{};
      // Kerning goes onto the left glyph's advance, so the last character gets none.
      if (FT_Get_Kerning(f->face, glyphs[i], glyphs[i + 1], FT_KERNING_UNSCALED, &kern) == 0) units[i] += kern.x;
    }
  }
  unitsPerEm = f->face->units_per_EM;
  return units;
}
