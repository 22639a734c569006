// Which of the font files shipped with the player (fonts/NAME.ttf beside index.html) it draws a
// text with, so that a page loads only the files a presentation's text uses. These follow the
// player's own choice of a face (tvFamily, tvFace and tvCharClass in player/src/30_text.as).
#pragma once

#include <string_view>
#include <vector>

namespace builder {

// The file of the face the player draws a run in `font` with, at that weight and slant.
std::string_view PlayerFaceFile(std::string_view font, bool bold, bool italic);

// The font the player sets a bullet symbol of `font` in: a symbol font's signs come as look-alikes
// in Arial.
std::string_view PlayerBulletFont(std::string_view font);

// The fallback face's file the player draws character c with, whatever the run's face; empty when
// the run's own face draws it.
std::string_view PlayerFallbackFile(unsigned long c);

// How wide the office sets a run whose advances (kerning included) are `units` in a face of
// `unitsPerEm` at `points`, in points: it lays slides out on a 600-dpi device, the font's height
// rounded to hundredths of a millimetre and then to whole pixels, each advance to whole pixels.
double OfficeRunWidth(const std::vector<long>& units, int unitsPerEm, double points);

// How wide the player sets the same run: 16 times larger, the size and each advance in whole
// pixels of that scale.
double PlayerRunWidth(const std::vector<long>& units, int unitsPerEm, double points);

// The player's reading of a true flag: "true" in any case, "1" or "-1".
bool PlayerFlag(std::string_view value);

}  // namespace builder
