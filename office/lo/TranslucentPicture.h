// The office draws a picture with transparency (Translucent PNG export) over white: a partly
// transparent pixel comes out with its alpha, but with its colour already mixed with white by that
// alpha, so anything that lays the picture over the slide mixes the white in a second time
// (a shadow or an anti-aliased edge turns pale, a translucent red picture pink).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelo::office::lo {

// The PNG with each partly transparent pixel's own colour taken back out of its mix with white.
// Nothing when no pixel is partly transparent, or when the bytes are not a PNG of 8-bit RGBA
// without interlacing (the only kind the office writes for these), which then stays as it is.
std::optional<std::string> UnmixedFromWhite(std::string_view png);

}  // namespace tavelo::office::lo
