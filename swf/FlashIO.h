// Little-endian byte I/O on standard streams. Readers set failbit on a short read and never
// trust a count taken from the input.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace swfio {

inline std::ostream& PutU8(std::ostream& out, uint8_t v) { return out.put(static_cast<char>(v)); }
inline std::ostream& PutU16(std::ostream& out, uint16_t v) {
  PutU8(out, v & 0xFF);
  return PutU8(out, v >> 8);
}
inline std::ostream& PutU32(std::ostream& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  return PutU16(out, v >> 16);
}
inline std::ostream& PutBytes(std::ostream& out, const void* data, size_t n) {
  if (n) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
  return out;
}

inline uint8_t GetU8(std::istream& in) {
  int c = in.get();
  if (c == std::char_traits<char>::eof()) {
    in.setstate(std::ios::failbit);
    return 0;
  }
  return static_cast<uint8_t>(c);
}
inline uint16_t GetU16(std::istream& in) {
  uint16_t lo = GetU8(in);
  uint16_t hi = GetU8(in);
  return static_cast<uint16_t>(lo | (hi << 8));
}
inline uint32_t GetU32(std::istream& in) {
  uint32_t lo = GetU16(in);
  uint32_t hi = GetU16(in);
  return lo | (hi << 16);
}

// Reads exactly n bytes, growing the buffer only as bytes actually arrive, so a lying
// length costs no more memory than the input holds.
bool GetBytes(std::istream& in, std::vector<uint8_t>& to, size_t n);

// Reads a zero-terminated text, never more than `limit` bytes including the terminator.
// Fails (failbit) when no terminator comes within the limit or the stream ends.
bool GetZeroTerminated(std::istream& in, std::string& text, uint64_t limit);

// The bytes of a tag's body after its fixed part; a body shorter than its fixed part fails the
// stream.
bool GetRest(std::istream& in, uint64_t bodyLength, uint64_t fixedPart, std::vector<uint8_t>& data);

// Bytes left in the stream from the current position, or -1 when the stream cannot tell.
int64_t Remaining(std::istream& in);

}  // namespace swfio
