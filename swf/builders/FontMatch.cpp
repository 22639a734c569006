/*
 * Asks fontconfig which installed font draws a family name in a given style. MatchFontPattern
 * builds a pattern from the family, weight, slant and a scalable requirement, applies configured
 * and default substitutions, and returns the best match for the caller to destroy. MatchFontFamily
 * runs that for regular upright and copies the family name out of the match.
 */
#include "swf/builders/FontMatch.h"

FcPattern* MatchFontPattern(const std::string& family, bool bold, bool italic) {
  // a name cut by a zero byte or not UTF-8 is no family fontconfig can be asked about
  int chars = 0, width = 0;
  // FcUtf8Len fails on invalid UTF-8; FcInit loads the configuration on its first call.
  if (family.empty() || family.find('\0') != std::string::npos ||
      !FcUtf8Len(reinterpret_cast<const FcChar8*>(family.data()), static_cast<int>(family.size()), &chars, &width) ||
      !FcInit())
    return nullptr;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Substitution must come before FcFontMatch, or the configured aliases would not apply.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  return match;
}

std::string MatchFontFamily(const std::string& family) {
  FcPattern* match = MatchFontPattern(family, false, false);
  if (!match) return "";
  std::string matched;
  FcChar8* name = nullptr;
  if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
    matched = reinterpret_cast<const char*>(name);
  // The copy is taken first, because name points into the match.
  FcPatternDestroy(match);
  return matched;
}
