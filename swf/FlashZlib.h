// zlib streams for compressed movies and bitmap data.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace swfzlib {

// Appends one zlib stream (level 9) of the parts, one after the other, to `out`. False, with the
// reason, on failure.
bool Compress(std::span<const std::string_view> parts, std::string& out, std::string& error);
inline bool Compress(std::string_view data, std::string& out, std::string& error) {
  return Compress(std::span<const std::string_view>(&data, 1), out, error);
}

// Inflates one zlib stream from the start of `data`, appending at most `limit` bytes to `out`.
// False, with the reason, when the stream is malformed, cut short, or inflates past the limit.
// `used`, when given, receives the number of input bytes the stream took.
bool Inflate(std::string_view data, std::string& out, size_t limit, std::string& error, size_t* used = nullptr);

}  // namespace swfzlib
