/*
 * Maps a font name to one of eight families with case-folded exact and substring tests. The family
 * and the bold and italic bits then pick an entry of kFiles. The fallback face depends only on the
 * code point. The two width functions model the office's and the player's rounding, each advance
 * to whole pixels at its own scale, so callers can compare how wide each sets the same run.
 */
#include "PlayerFaces.h"

#include <array>
#include <cmath>
#include <string>

namespace builder {
namespace {

// The enumerators are the row indexes of kFiles, so their order and the rows' order must stay the
// same.
enum Family { kSans, kSerif, kMono, kCarlito, kCaladea, kNarrow, kDejaVuSans, kDejaVuSerif };

// Regular, bold, italic, bold italic.
constexpr std::array<std::array<std::string_view, 4>, 8> kFiles{{
    {"LiberationSans-Regular", "LiberationSans-Bold", "LiberationSans-Italic", "LiberationSans-BoldItalic"},
    {"LiberationSerif-Regular", "LiberationSerif-Bold", "LiberationSerif-Italic", "LiberationSerif-BoldItalic"},
    {"LiberationMono-Regular", "LiberationMono-Bold", "LiberationMono-Italic", "LiberationMono-BoldItalic"},
    {"TaveloSans-Regular", "TaveloSans-Bold", "TaveloSans-Italic", "TaveloSans-BoldItalic"},
    {"TaveloSerif-Regular", "TaveloSerif-Bold", "TaveloSerif-Italic", "TaveloSerif-BoldItalic"},
    {"LiberationSansNarrow-Regular", "LiberationSansNarrow-Bold", "LiberationSansNarrow-Italic",
     "LiberationSansNarrow-BoldItalic"},
    {"DejaVuSans", "DejaVuSans-Bold", "DejaVuSans-Oblique", "DejaVuSans-BoldOblique"},
    {"DejaVuSerif", "DejaVuSerif-Bold", "DejaVuSerif-Italic", "DejaVuSerif-BoldItalic"},
}};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

Family PlayerFamily(std::string_view font) {
  // An empty name is read as "Arial", which matches no test below and ends in kSans.
  const std::string n = Lower(font.empty() ? std::string_view("Arial") : font);
  const auto has = [&n](std::string_view part) { return n.find(part) != std::string::npos; };
  // Exact names are tested before substrings, and the order of the tests decides: "Arial Narrow"
  // gives kNarrow, while "Liberation Serif Narrow" skips narrow and ends in kSerif.
  if (n == "dejavu sans") return kDejaVuSans;
  if (n == "dejavu serif") return kDejaVuSerif;
  if (n == "carlito") return kCarlito;
  if (n == "caladea") return kCaladea;
  if (has("narrow") && !has("serif") && !has("mono")) return kNarrow;
  // Substring tests: "Calibri Light" gives kCarlito and "Courier New" gives kMono. A name holding
  // both "sans" and "serif" falls through to kSans.
  if (has("calibri")) return kCarlito;
  if (has("cambria")) return kCaladea;
  if (has("courier") || has("mono") || has("consolas") || has("console") || n == "_typewriter") return kMono;
  if (has("times") || has("georgia") || has("garamond") || has("palatino") || has("antiqua") || has("bookman") ||
      has("century") || n == "_serif" || (has("serif") && !has("sans")))
    return kSerif;
  return kSans;
}

}  // namespace

std::string_view PlayerFaceFile(std::string_view font, bool bold, bool italic) {
  // The column is bold + 2 × italic: bold italic gives 3, matching the row order regular, bold,
  // italic, bold italic.
  return kFiles[PlayerFamily(font)][(bold ? 1 : 0) + (italic ? 2 : 0)];
}

std::string_view PlayerBulletFont(std::string_view font) {
  const std::string n = Lower(font);
  if (n.find("wingdings") != std::string::npos || n.find("symbol") != std::string::npos) return "Arial";
  return font;
}

std::string_view PlayerFallbackFile(unsigned long c) {
  // Code points in these ranges get an empty answer, so the run's own face draws them. The rest
  // below U+2E80 and the two presentation-form ranges go to DejaVuSans; all others go to the last
  // fallback.
  if (c < 0x0530 || (c >= 0x1E00 && c < 0x20D0) || (c >= 0x2100 && c < 0x2190)) return {};
  // (some signs up to U+2E80 the shipped faces draw themselves: their runs may ask for DejaVu in vain)
  if (c < 0x2E80 || (c >= 0xFB00 && c < 0xFE00) || (c >= 0xFE70 && c < 0xFF00)) return "DejaVuSans";
  return "DroidSansFallbackFull";
}

namespace {

// The width of advances in units at an em of `em` pixels, each a whole pixel, in ems of `em`.
double WholePixels(const std::vector<long>& units, int unitsPerEm, double em) {
  double pixels = 0;
  // Each advance is rounded on its own: three advances of 1000 units in a 2048-unit em at 25
  // pixels are 12.21 each, rounded to 12, so 36 pixels, or 1.44 em.
  for (long u : units) pixels += std::round(static_cast<double>(u) * em / unitsPerEm);
  return pixels / em;
}

bool Measurable(const std::vector<long>& units, int unitsPerEm, double points) {
  // Input out of range, including sizes of 4000 points or more, makes both width functions answer
  // 0.
  return !units.empty() && unitsPerEm > 0 && points > 0 && points < 4000;
}

}  // namespace

double OfficeRunWidth(const std::vector<long>& units, int unitsPerEm, double points) {
  if (!Measurable(units, unitsPerEm, points)) return 0;
  // At 12 points the height is 423.33, rounded to 423; then 423 × 600 / 2540 = 99.92, rounded to
  // an em of 100 pixels, and the width is ems × 100 × 72 / 600, that is ems × 12 points.
  const double height = std::round(points * 2540 / 72);  // hundredths of a millimetre
  const double em = std::round(height * 600 / 2540);     // pixels of the 600-dpi device
  return em > 0 ? WholePixels(units, unitsPerEm, em) * em * 72 / 600 : 0;
}

double PlayerRunWidth(const std::vector<long>& units, int unitsPerEm, double points) {
  if (!Measurable(units, unitsPerEm, points)) return 0;
  // At 12 points the em is 192 pixels; dividing by 16 again gives ems × 12 points, so the two
  // functions differ only by their rounding.
  const double em = std::round(points * 16);
  return em > 0 ? WholePixels(units, unitsPerEm, em) * em / 16 : 0;
}

bool PlayerFlag(std::string_view value) {
  const std::string v = Lower(value);
  // The test is exact after lowering: "TRUE" and "-1" are true; "yes", "2" and " true" are false.
  return v == "true" || v == "1" || v == "-1";
}

}  // namespace builder
