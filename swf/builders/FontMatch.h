// Which installed font the system draws a font name with: fontconfig's match, the one the office
// uses for its own pictures of a slide.
#pragma once
#include <string>

#include <fontconfig/fontconfig.h>

// The family fontconfig draws `family` with: the family itself when installed, else its
// configured substitute; "" when fontconfig gives no answer or the name is no UTF-8 text.
std::string MatchFontFamily(const std::string& family);

// fontconfig's best scalable font for a family name and style, or null (also for a name that is
// empty, cut by a zero byte or no UTF-8 text); the caller destroys it.
FcPattern* MatchFontPattern(const std::string& family, bool bold, bool italic);
