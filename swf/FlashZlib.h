// zlib streams for compressed movies and bitmap data.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace swfzlib {

// Appends one zlib stream of `data` (level 9) to `out`. False, with the reason, on failure.
bool Compress(std::string_view data, std::string& out, std::string& error);

// Inflates one zlib stream from the start of `data`, appending at most `limit` bytes to `out`.
// False, with the reason, when the stream is malformed, cut short, or inflates past the limit.
// `used`, when given, receives the number of input bytes the stream took.
bool Inflate(std::string_view data, std::string& out, size_t limit, std::string& error, size_t* used = nullptr);

}  // namespace swfzlib
