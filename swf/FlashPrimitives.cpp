/*
 * Encodes and decodes the SWF format's small records (fixed-point numbers, colours, bit-packed
 * rectangles, matrices and colour transforms) along with the bit arithmetic they use. Bit-packed
 * records are built in a FlashBitBuffer, which grows a byte vector bit by bit, highest bit first,
 * and is then flushed as whole bytes; FlashBitStreamWriter does the same directly onto a stream.
 * FlashBitReader reads them back and tracks its bit offset by putting a partly used byte back into
 * the stream. Each record reader therefore ends with Finish, which steps past that last byte.
 * Writers take field widths from SignedBitCount, and readers undo the two's-complement fields with
 * SignExtend.
 */
#include "swf/FlashPrimitives.h"

#include <algorithm>
#include <cmath>

#include "swf/FlashIO.h"

namespace {

// Keeps bits from `from` up to but not including `to`, in place, after clamping both ends to the
// type's width; an empty range gives 0. For example, value 0xFF with from 2 and to 5 uses mask
// 0b111 << 2 and gives 0x1C.
template <typename T>
T SliceT(T value, int from, int to) {
  constexpr int kBits = sizeof(T) * 8;
  if (from < 0) from = 0;
  if (to > kBits) to = kBits;
  if (from >= to) return 0;
  uint64_t mask = ((to - from) >= 64 ? ~0ull : ((1ull << (to - from)) - 1)) << from;
  return static_cast<T>(value & mask);
}

// Shifts every bit but the top one right by n and leaves the top bit where it was. For example,
// uint8 0x90 shifted by 2 becomes rest 0x10 >> 2 = 0x04, plus the top bit, giving 0x84.
template <typename T>
T ShiftSignedT(T value, int n) {
  constexpr int kBits = sizeof(T) * 8;
  const T top = static_cast<T>(T(1) << (kBits - 1));
  if (n <= 0) return value;
  T rest = static_cast<T>(value & ~top);
  rest = n >= kBits ? 0 : static_cast<T>(rest >> n);
  return static_cast<T>(rest | (value & top));
}

// Counts the bits up to and including the highest set bit, so 5 gives 3; zero and negative values
// give 0.
uint32_t CountBits(int64_t value) {
  if (value <= 0) return 0;
  uint32_t n = 0;
  while (value) {
    ++n;
    value >>= 1;
  }
  return n;
}

int64_t Magnitude(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

// Bit positions outside the type's width read as 0.
uint32_t TestBit(uint32_t value, int i) { return (i >= 0 && i < 32) ? (value >> i) & 1u : 0; }
uint16_t TestBit(uint16_t value, int i) { return (i >= 0 && i < 16) ? (value >> i) & 1u : 0; }
uint8_t TestBit(uint8_t value, int i) { return (i >= 0 && i < 8) ? (value >> i) & 1u : 0; }
uint32_t BitSlice(uint32_t value, int from, int to) { return SliceT(value, from, to); }
uint16_t BitSlice(uint16_t value, int from, int to) { return SliceT(value, from, to); }
uint8_t BitSlice(uint8_t value, int from, int to) { return SliceT(value, from, to); }
uint32_t ShiftRightSigned(uint32_t value, int n) { return ShiftSignedT(value, n); }
uint16_t ShiftRightSigned(uint16_t value, int n) { return ShiftSignedT(value, n); }
uint8_t ShiftRightSigned(uint8_t value, int n) { return ShiftSignedT(value, n); }
// The slice is moved down by `from`. For example, uint8 0xFF with from 2 and to 5 gives 0x1C, then
// 0x07. A field that includes the top bit keeps that bit at the top: 0xF0 with from 4 and to 8
// gives 0x87.
uint32_t GetBitField(uint32_t value, int from, int to) { return ShiftSignedT(SliceT(value, from, to), from); }
uint16_t GetBitField(uint16_t value, int from, int to) { return ShiftSignedT(SliceT(value, from, to), from); }
uint8_t GetBitField(uint8_t value, int from, int to) { return ShiftSignedT(SliceT(value, from, to), from); }
uint32_t UnsignedBitCount(int32_t value) { return CountBits(value); }
uint32_t UnsignedBitCount(int16_t value) { return CountBits(value); }
// Magnitude bits plus one sign bit, so 0 gives 1, and both 5 and -5 give 4.
uint32_t SignedBitCount(int32_t value) { return CountBits(Magnitude(value)) + 1; }
uint32_t SignedBitCount(int16_t value) { return CountBits(Magnitude(value)) + 1; }
// Passes on the two's-complement bit pattern. The bit writers keep only the low n bits of it.
uint32_t EncodeSigned(int32_t value) { return static_cast<uint32_t>(value); }
uint16_t EncodeSigned(int16_t value) { return static_cast<uint16_t>(value); }

// If bit n-1 is set, every bit above it is set. For example, 0b101 with n = 3 becomes -3. An n
// outside 1 to 31 returns the bits unchanged, which is how a zero-width field reads as 0.
int32_t SignExtend(uint32_t value, int n) {
  if (n <= 0 || n >= 32) return static_cast<int32_t>(value);
  if ((value >> (n - 1)) & 1u) value |= ~0u << n;
  return static_cast<int32_t>(value);
}

int16_t SignExtend(uint16_t value, int n) {
  if (n <= 0 || n >= 16) return static_cast<int16_t>(value);
  if ((value >> (n - 1)) & 1u) value = static_cast<uint16_t>(value | (0xFFFFu << n));
  return static_cast<int16_t>(value);
}

int32_t Max(int32_t a, int32_t b) { return a > b ? a : b; }
int32_t Min(int32_t a, int32_t b) { return a < b ? a : b; }

// ---- fixed-point numbers

FlashFixed FlashFixed::FromDouble(double value) {
  // The floor gives the integer half and the remainder is scaled by 65536. For example, 1.5 gives
  // upper 1 and lower 32768, and -0.25 gives floor -1, so upper 0xFFFF and lower 49152, which
  // GetRaw reads back as -16384 (-0.25).
  double whole = std::floor(value);
  FlashFixed f;
  f.upper = static_cast<uint16_t>(static_cast<int64_t>(whole));
  f.lower = static_cast<uint16_t>(static_cast<int64_t>((value - whole) * 65536.0));
  return f;
}

// The integer half is written before the fraction, and Read takes them in the same order.
std::ostream& Write(std::ostream& out, const FlashFixed& f) {
  swfio::PutU16(out, f.upper);
  return swfio::PutU16(out, f.lower);
}
std::istream& Read(std::istream& in, FlashFixed& f) {
  f.upper = swfio::GetU16(in);
  f.lower = swfio::GetU16(in);
  return in;
}

// Same split as FlashFixed but over 256: 12.5 gives upper 12 and lower 128.
FlashFixed8 FlashFixed8::FromDouble(double value) {
  double whole = std::floor(value);
  FlashFixed8 f;
  f.upper = static_cast<uint8_t>(static_cast<int64_t>(whole));
  f.lower = static_cast<uint8_t>(static_cast<int64_t>((value - whole) * 256.0));
  return f;
}

std::ostream& Write(std::ostream& out, const FlashFixed8& f) {
  swfio::PutU8(out, f.upper);
  return swfio::PutU8(out, f.lower);
}
std::istream& Read(std::istream& in, FlashFixed8& f) {
  f.upper = swfio::GetU8(in);
  f.lower = swfio::GetU8(in);
  return in;
}

// ---- colour

static uint8_t ColourByte(int16_t v) { return v >= 255 ? 255 : static_cast<uint8_t>(v & 0xFF); }

std::ostream& Write(std::ostream& out, const FlashRGBA& c, FlashColorForm form) {
  swfio::PutU8(out, ColourByte(c.r));
  swfio::PutU8(out, ColourByte(c.g));
  swfio::PutU8(out, ColourByte(c.b));
  if (form == FlashColorForm::Rgba) swfio::PutU8(out, ColourByte(c.a));
  return out;
}
// In Rgb form no alpha byte is read and alpha is set to 255.
std::istream& Read(std::istream& in, FlashRGBA& c, FlashColorForm form) {
  c.r = swfio::GetU8(in);
  c.g = swfio::GetU8(in);
  c.b = swfio::GetU8(in);
  c.a = form == FlashColorForm::Rgba ? swfio::GetU8(in) : 255;
  return in;
}

// ---- rectangle

static int32_t Writable(int32_t v) {
  // Coordinates are clamped to the largest magnitude whose signed width still fits the 5-bit width
  // field.
  return std::clamp(v, -FlashRect::kMaxCoordinate, FlashRect::kMaxCoordinate);
}

// True only when no coordinate would be changed by the writer's clamp.
bool FlashRect::Fits() const {
  for (int32_t v : {x1, x2, y1, y2})
    if (v != Writable(v)) return false;
  return true;
}

// The widest of the four clamped coordinates. For example, (0, 0, 11000, 8000) needs 14 magnitude
// bits for 11000, plus a sign bit, so 15; WrittenSize is then (5 + 60 + 7) / 8 = 9 bytes.
uint32_t FlashRect::FieldBits() const {
  uint32_t n = SignedBitCount(Writable(x1));
  for (int32_t v : {x2, y1, y2}) n = std::max(n, SignedBitCount(Writable(v)));
  return n;
}

// Coordinates are written in x1, x2, y1, y2 order after the 5-bit width, and the last byte is
// padded with zero bits.
std::ostream& Write(std::ostream& out, const FlashRect& r) {
  uint32_t n = r.FieldBits();
  FlashBitBuffer bits;
  bits.WriteBits(n, 5);
  for (int32_t v : {r.x1, r.x2, r.y1, r.y2}) bits.WriteBits(EncodeSigned(Writable(v)), n);
  return bits.Flush(out);
}

// The width sits in the top 5 bits of the first byte, which is peeked rather than consumed; an
// empty stream fails the read. For example, 0x78 gives a width of 15.
std::istream& Read(std::istream& in, FlashRect& r) {
  int first = in.peek();
  if (first == std::char_traits<char>::eof()) {
    in.setstate(std::ios::failbit);
    return in;
  }
  uint32_t n = static_cast<uint8_t>(first) >> 3;
  // Starting at bit offset 5 of the byte that is still in the stream, the reader continues just
  // after the width field.
  FlashBitReader reader(in, 5);
  uint32_t v[4] = {0, 0, 0, 0};
  for (auto& field : v) reader.ReadBits(field, n);
  reader.Finish();
  // Whole values, sign-extended: the writer writes up to 31 bits.
  r.x1 = SignExtend(v[0], n);
  r.x2 = SignExtend(v[1], n);
  r.y1 = SignExtend(v[2], n);
  r.y2 = SignExtend(v[3], n);
  return in;
}

// ---- matrix

std::ostream& Write(std::ostream& out, const FlashMatrix& m) {
  // Each optional pair is preceded by a 1-bit flag, and its 5-bit width is the wider of the two
  // raw values.
  FlashBitBuffer bits;
  bits.WriteBits(m.hasScale ? 1 : 0, 1);
  if (m.hasScale) {
    uint32_t n = std::max(SignedBitCount(m.scaleX.GetRaw()), SignedBitCount(m.scaleY.GetRaw()));
    bits.WriteBits(n, 5);
    bits.WriteBits(EncodeSigned(m.scaleX.GetRaw()), n);
    bits.WriteBits(EncodeSigned(m.scaleY.GetRaw()), n);
  }
  bits.WriteBits(m.hasRotate ? 1 : 0, 1);
  if (m.hasRotate) {
    uint32_t n = std::max(SignedBitCount(m.skew0.GetRaw()), SignedBitCount(m.skew1.GetRaw()));
    bits.WriteBits(n, 5);
    bits.WriteBits(EncodeSigned(m.skew0.GetRaw()), n);
    bits.WriteBits(EncodeSigned(m.skew1.GetRaw()), n);
  }
  uint32_t n = std::max(SignedBitCount(m.translateX), SignedBitCount(m.translateY));
  if (n < 1) n = 1;
  bits.WriteBits(n, 5);
  bits.WriteBits(EncodeSigned(m.translateX), n);
  bits.WriteBits(EncodeSigned(m.translateY), n);
  return bits.Flush(out);
}

std::istream& Read(std::istream& in, FlashMatrix& m) {
  FlashBitReader reader(in, 0);
  uint32_t flag = 0, n = 0, a = 0, b = 0;
  reader.ReadBits(flag, 1);
  m.hasScale = static_cast<uint8_t>(flag);
  if (flag) {
    reader.ReadBits(n, 5);
    reader.ReadBits(a, n);
    reader.ReadBits(b, n);
    m.scaleX.SetRaw(SignExtend(a, n));
    m.scaleY.SetRaw(SignExtend(b, n));
  }
  flag = 0;
  reader.ReadBits(flag, 1);
  m.hasRotate = static_cast<uint8_t>(flag);
  if (flag) {
    n = a = b = 0;
    reader.ReadBits(n, 5);
    reader.ReadBits(a, n);
    reader.ReadBits(b, n);
    m.skew0.SetRaw(SignExtend(a, n));
    m.skew1.SetRaw(SignExtend(b, n));
  }
  n = a = b = 0;
  reader.ReadBits(n, 5);
  // A zero width reads no value bits, and both translations stay 0.
  if (n > 0) {
    reader.ReadBits(a, n);
    reader.ReadBits(b, n);
  }
  // The translations are kept as 16-bit values, so wider fields lose their high bits here.
  m.translateX = static_cast<int16_t>(SignExtend(a, n));
  m.translateY = static_cast<int16_t>(SignExtend(b, n));
  reader.Finish();
  return in;
}

// Rotation is given in degrees and converted to radians. The translation is the bounds' centre
// plus the requested shift, minus the scaled, rotated centre, with each step truncated toward
// zero. For example, rotation 0, scale 2 and bounds (0, 0, 100, 100) give centre 50 and tx = 50 -
// 100 = -50.
FlashMatrix ComputeTransformMatrix(const FlashTransform& t) {
  const double r = t.rotation * 0.017453292519943295;
  const int32_t cx = (int32_t(t.bounds.GetX1()) + t.bounds.GetX2()) / 2;
  const int32_t cy = (int32_t(t.bounds.GetY1()) + t.bounds.GetY2()) / 2;
  const double sx = t.scaleX, sy = t.scaleY;
  FlashMatrix m;
  m.scaleX = FlashFixed::FromDouble(sx * std::cos(r));
  m.skew0 = FlashFixed::FromDouble(sx * std::sin(r));
  m.skew1 = FlashFixed::FromDouble(-sy * std::sin(r));
  m.scaleY = FlashFixed::FromDouble(sy * std::cos(r));
  double tx = std::trunc(cx + t.translateX - std::trunc(sx * (cx * std::cos(r) - cy * std::sin(r))));
  double ty = std::trunc(cy + t.translateY - std::trunc(sy * (cx * std::sin(r) + cy * std::cos(r))));
  m.translateX = static_cast<int16_t>(static_cast<int32_t>(tx));
  m.translateY = static_cast<int16_t>(static_cast<int32_t>(ty));
  // The flags are copied from the transform, not derived from the computed values.
  m.hasScale = t.hasScale;
  m.hasRotate = t.hasRotate;
  return m;
}

// ---- colour transform

// A term is written in at most 15 bits with its sign: the width field has 4 bits.
static int16_t Term(int16_t v) { return std::clamp<int16_t>(v, -16383, 16383); }

// The widest signed term width, counting alpha only in Rgba form.
static uint32_t TermBits(const FlashRGBA& c, bool withAlpha) {
  uint32_t n = SignedBitCount(Term(c.r));
  n = std::max(n, SignedBitCount(Term(c.g)));
  n = std::max(n, SignedBitCount(Term(c.b)));
  if (withAlpha) n = std::max(n, SignedBitCount(Term(c.a)));
  return n;
}

// A single width serves both term sets, and both sets count toward it even when a flag leaves one
// out. Term clamps every term to 15 bits with its sign so the width fits its 4-bit field. The
// multiply terms are written before the add terms, which is the order Read expects.
std::ostream& Write(std::ostream& out, const FlashColorTransform& c, FlashColorForm form) {
  const bool withAlpha = form == FlashColorForm::Rgba;
  const uint32_t n = std::max(TermBits(c.add, withAlpha), TermBits(c.mult, withAlpha));
  FlashBitBuffer bits;
  bits.WriteBits(c.hasAdd ? 1 : 0, 1);
  bits.WriteBits(c.hasMult ? 1 : 0, 1);
  bits.WriteBits(n, 4);
  auto terms = [&](const FlashRGBA& t) {
    for (int16_t v : {t.r, t.g, t.b}) bits.WriteBits(EncodeSigned(Term(v)), n);
    if (withAlpha) bits.WriteBits(EncodeSigned(Term(t.a)), n);
  };
  if (c.hasMult) terms(c.mult);
  if (c.hasAdd) terms(c.add);
  return bits.Flush(out);
}

std::istream& Read(std::istream& in, FlashColorTransform& c, FlashColorForm form) {
  const bool withAlpha = form == FlashColorForm::Rgba;
  // Both sets are reset first, so a set whose flag is clear reads back as the colour default.
  c.add = FlashRGBA();
  c.mult = FlashRGBA();
  FlashBitReader reader(in, 0);
  uint32_t hasAdd = 0, hasMult = 0, n = 0;
  reader.ReadBits(hasAdd, 1);
  reader.ReadBits(hasMult, 1);
  reader.ReadBits(n, 4);
  c.hasAdd = static_cast<uint8_t>(hasAdd);
  c.hasMult = static_cast<uint8_t>(hasMult);
  auto terms = [&](FlashRGBA& t) {
    int16_t* fields[4] = {&t.r, &t.g, &t.b, &t.a};
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
      uint16_t v = 0;
      reader.ReadBits(v, n);
      *fields[i] = SignExtend(v, n);
    }
  };
  if (hasMult) terms(c.mult);
  if (hasAdd) terms(c.add);
  reader.Finish();
  return in;
}

// ---- bit writers and reader

void FlashBitBuffer::WriteBits(uint32_t value, uint32_t n) {
  // Writes from the highest of the n bits down, placing each bit from the top of its byte. A fresh
  // zero byte is appended at each byte boundary. For example, WriteBits(5, 3) on an empty buffer
  // gives 0xA0.
  if (n > 32) n = 32;
  for (uint32_t i = n; i-- > 0;) {
    if (bitCount % 8 == 0) bytes.push_back(0);
    if ((value >> i) & 1u) bytes[bitCount / 8] |= static_cast<uint8_t>(1u << (7 - bitCount % 8));
    ++bitCount;
  }
}

// Writes whole bytes, so the unused low bits of the last byte go out as zero.
std::ostream& FlashBitBuffer::Flush(std::ostream& out) const {
  return swfio::PutBytes(out, bytes.data(), bytes.size());
}

// Replays the buffered bits one at a time, so the writer may start in the middle of a byte.
void FlashBitBuffer::AppendBitBuffer(FlashBitStreamWriter& writer) const {
  for (uint32_t i = 0; i < bitCount; ++i) writer.WriteBits((bytes[i / 8] >> (7 - i % 8)) & 1u, 1);
}

// A partly filled byte is written when the writer goes out of scope.
FlashBitStreamWriter::~FlashBitStreamWriter() { PadToByte(); }

void FlashBitStreamWriter::WriteBits(uint32_t value, uint32_t n) {
  if (n > 32) n = 32;
  for (uint32_t i = n; i-- > 0;) {
    // `dirty` marks a byte that holds bits not yet written; it clears each time eight bits
    // complete a byte and go out.
    dirty = 1;
    if ((value >> i) & 1u) pending |= static_cast<uint8_t>(1u << (7 - position));
    if (++position == 8) {
      swfio::PutU8(out, pending);
      position = 0;
      pending = 0;
      dirty = 0;
    }
  }
}

// Does nothing at a byte boundary; otherwise writes the partial byte with its low bits zero.
void FlashBitStreamWriter::PadToByte() {
  if (!dirty) return;
  swfio::PutU8(out, pending);
  position = 0;
  pending = 0;
  dirty = 0;
}

// Reads enough bytes to cover the current offset plus n bits and extracts the n bits below that
// offset. If the last byte is only partly used, it is put back so the next read starts inside it.
// For example, offset 5 and n = 15 read 3 bytes and shift right by 24 - 5 - 15 = 4, leaving offset
// 4 and one byte put back.
void FlashBitReader::ReadBits(uint32_t& dest, uint32_t n) {
  if (n == 0) return;
  if (n > 32) n = 32;
  const uint32_t byteCount = (offset + n + 7) / 8;
  uint64_t acc = 0;
  for (uint32_t i = 0; i < byteCount; ++i) acc = (acc << 8) | swfio::GetU8(in);
  const uint32_t total = byteCount * 8;
  const uint32_t shift = total - offset - n;
  dest = static_cast<uint32_t>((acc >> shift) & ((n == 32) ? 0xFFFFFFFFull : ((1ull << n) - 1)));
  offset = (offset + n) % 8;
  if (offset != 0 && in) in.unget();
}

// Reads through the 32-bit overload and keeps the low 16 bits.
void FlashBitReader::ReadBits(uint16_t& dest, uint32_t n) {
  if (n == 0) return;
  uint32_t v = 0;
  ReadBits(v, n);
  dest = static_cast<uint16_t>(v);
}

// Reads through the 32-bit overload and keeps the low 8 bits.
void FlashBitReader::ReadBits(uint8_t& dest, uint32_t n) {
  if (n == 0) return;
  uint32_t v = 0;
  ReadBits(v, n);
  dest = static_cast<uint8_t>(v);
}

// Consumes the byte that the last read put back, leaving the stream at the record's next whole
// byte.
void FlashBitReader::Finish() {
  if (offset != 0) {
    swfio::GetU8(in);
    offset = 0;
  }
}
