// Looks at a presentation file before the office loads it, for what the office would take too much
// of or misreport: a package part that inflates far beyond its packed size, and a password-
// protected file in the compound format, which the office reports as damaged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo::office::lo {

// A part may inflate to this much, or to more where it packs no tighter than kMaxPartRatio to one
// (pictures and movies, which are packed already).
constexpr std::uint64_t kMaxPartBytes = 256ull << 20;
constexpr std::uint64_t kMaxPartRatio = 20;

// The first part of a zip package that inflates beyond the bounds above, as a text for a message
// ("ppt/slides/slide1.xml inflates to 1024 MB"), read from the package's own directory in `tail`
// (the last bytes of the file, up to all of it). Nothing when every part is within bounds, or when
// the tail holds no whole directory (the office then reads the file as it can).
std::optional<std::string> OversizedPart(std::string_view tail);

// True when the bytes of a compound file name a stream that only a password-protected file has:
// "EncryptedSummary" (binary presentations) or "EncryptedPackage" (encrypted packages).
bool NamesEncryptedStream(std::string_view bytes);

}  // namespace tavelo::office::lo
