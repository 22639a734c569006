/*
 * Helpers for reading bounded runs of bytes from a stream. Each one reports failure both by its
 * return value and by setting failbit, so callers can check either.
 */
#include "swf/FlashIO.h"

namespace swfio {

bool GetBytes(std::istream& in, std::vector<uint8_t>& to, size_t n) {
  to.clear();
  constexpr size_t kChunk = 64 * 1024;
  while (to.size() < n && in) {
    // The read goes in 64 KiB steps: 200000 bytes arrive as three reads of 65536 and one of 3392.
    size_t step = std::min(kChunk, n - to.size());
    size_t at = to.size();
    to.resize(at + step);
    in.read(reinterpret_cast<char*>(to.data() + at), static_cast<std::streamsize>(step));
    size_t got = static_cast<size_t>(in.gcount());
    if (got < step) {
      to.resize(at + got);
      in.setstate(std::ios::failbit);
      return false;
    }
  }
  // With n equal to 0 nothing is read, and the result is just the state of the stream.
  return to.size() == n && static_cast<bool>(in);
}

bool GetZeroTerminated(std::istream& in, std::string& text, uint64_t limit) {
  text.clear();
  // The limit counts the terminator, so a limit of 4 allows three characters and then the zero.
  for (uint64_t used = 0; used < limit; ++used) {
    int c = in.get();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::failbit);
      return false;
    }
    if (c == 0) return true;
    text.push_back(static_cast<char>(c));
  }
  in.setstate(std::ios::failbit);
  return false;
}

bool GetRest(std::istream& in, uint64_t bodyLength, uint64_t fixedPart, std::vector<uint8_t>& data) {
  data.clear();
  if (bodyLength < fixedPart) {
    in.setstate(std::ios::failbit);
    return false;
  }
  return GetBytes(in, data, static_cast<size_t>(bodyLength - fixedPart));
}

int64_t Remaining(std::istream& in) {
  if (!in) return -1;
  std::streampos here = in.tellg();
  if (here < 0) return -1;
  // Seeking to the end and back leaves the read position where it was.
  in.seekg(0, std::ios::end);
  std::streampos end = in.tellg();
  in.seekg(here);
  if (end < 0) return -1;
  return static_cast<int64_t>(end - here);
}

}  // namespace swfio
