// The SWF format's small value records (fixed-point numbers, colours, rectangles, matrices,
// colour transforms) and the bit-level writers and readers that the bit-packed records need.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

// Bit-count and bit-field helpers, in the widths the records use.
uint32_t TestBit(uint32_t value, int i);
uint16_t TestBit(uint16_t value, int i);
uint8_t TestBit(uint8_t value, int i);
uint32_t BitSlice(uint32_t value, int from, int to);
uint16_t BitSlice(uint16_t value, int from, int to);
uint8_t BitSlice(uint8_t value, int from, int to);
uint32_t ShiftRightSigned(uint32_t value, int n);
uint16_t ShiftRightSigned(uint16_t value, int n);
uint8_t ShiftRightSigned(uint8_t value, int n);
uint32_t GetBitField(uint32_t value, int from, int to);
uint16_t GetBitField(uint16_t value, int from, int to);
uint8_t GetBitField(uint8_t value, int from, int to);
uint32_t UnsignedBitCount(int32_t value);
uint32_t UnsignedBitCount(int16_t value);
uint32_t SignedBitCount(int32_t value);
uint32_t SignedBitCount(int16_t value);
uint32_t EncodeSigned(int32_t value);
uint16_t EncodeSigned(int16_t value);
int32_t SignExtend(uint32_t value, int n);
int16_t SignExtend(uint16_t value, int n);
int32_t Max(int32_t a, int32_t b);
int32_t Min(int32_t a, int32_t b);

class FlashFixed {
 public:
  FlashFixed() = default;
  FlashFixed(uint16_t integer, uint16_t fraction) : upper(integer), lower(fraction) {}
  static FlashFixed FromDouble(double value);
  int32_t GetRaw() const { return static_cast<int32_t>((uint32_t(upper) << 16) | lower); }
  void SetRaw(int32_t raw) {
    upper = static_cast<uint16_t>(uint32_t(raw) >> 16);
    lower = static_cast<uint16_t>(uint32_t(raw) & 0xFFFF);
  }
  double ToDouble() const { return GetRaw() / 65536.0; }
  bool operator==(const FlashFixed&) const = default;
  uint16_t upper = 0;
  uint16_t lower = 0;
};
std::ostream& Write(std::ostream& out, const FlashFixed& f);
std::istream& Read(std::istream& in, FlashFixed& f);

class FlashFixed8 {
 public:
  FlashFixed8() = default;
  FlashFixed8(uint8_t integer, uint8_t fraction) : upper(integer), lower(fraction) {}
  static FlashFixed8 FromDouble(double value);
  int16_t GetRaw() const { return static_cast<int16_t>(static_cast<int8_t>(upper) * 256 + lower); }
  void SetRaw(uint16_t raw) {
    upper = static_cast<uint8_t>(raw >> 8);
    lower = static_cast<uint8_t>(raw & 0xFF);
  }
  bool operator==(const FlashFixed8&) const = default;
  uint8_t upper = 0;
  uint8_t lower = 0;
};
std::ostream& Write(std::ostream& out, const FlashFixed8& f);
std::istream& Read(std::istream& in, FlashFixed8& f);

// Whether a colour is stored with its alpha byte: the enclosing tag decides, and its writer and
// reader pass the same form.
enum class FlashColorForm : uint8_t { Rgb, Rgba };

class FlashRGBA {
 public:
  FlashRGBA() = default;
  FlashRGBA(int16_t r_, int16_t g_, int16_t b_, int16_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const FlashRGBA&) const = default;
  int16_t r = 0, g = 0, b = 0, a = 255;
};
// A component of 255 or more is written as 255 (the colour clamp); the Rgb form reads alpha 255.
std::ostream& Write(std::ostream& out, const FlashRGBA& c, FlashColorForm form);
std::istream& Read(std::istream& in, FlashRGBA& c, FlashColorForm form);

class FlashRect {
 public:
  FlashRect() = default;
  FlashRect(int32_t x1_, int32_t y1_, int32_t x2_, int32_t y2_) : x1(x1_), y1(y1_), x2(x2_), y2(y2_), set(1) {}
  int16_t GetX1() const { return static_cast<int16_t>(x1); }
  int16_t GetY1() const { return static_cast<int16_t>(y1); }
  int16_t GetX2() const { return static_cast<int16_t>(x2); }
  int16_t GetY2() const { return static_cast<int16_t>(y2); }
  // Field width the writer uses; the written size is ceil((5 + 4n) / 8) bytes.
  uint32_t FieldBits() const;
  uint32_t WrittenSize() const { return (5 + 4 * FieldBits() + 7) / 8; }
  bool SameBounds(const FlashRect& o) const { return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2; }
  bool operator==(const FlashRect& o) const { return SameBounds(o); }
  // The largest magnitude a coordinate can be written with: its field width is stored in 5 bits,
  // so at most 31 bits with the sign. The writer clamps what lies beyond; Fits tells a caller who
  // would rather refuse.
  static constexpr int32_t kMaxCoordinate = (1 << 30) - 1;
  bool Fits() const;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint8_t set = 0;
};
std::ostream& Write(std::ostream& out, const FlashRect& r);
std::istream& Read(std::istream& in, FlashRect& r);

class FlashMatrix {
 public:
  FlashMatrix() = default;
  FlashMatrix(uint8_t hasScale_, FlashFixed scaleX_, FlashFixed scaleY_, uint8_t hasRotate_, FlashFixed skew0_,
              FlashFixed skew1_, int16_t translateX_, int16_t translateY_)
      : hasScale(hasScale_), scaleX(scaleX_), scaleY(scaleY_), hasRotate(hasRotate_), skew0(skew0_), skew1(skew1_),
        translateX(translateX_), translateY(translateY_) {}
  bool operator==(const FlashMatrix&) const = default;
  uint8_t hasScale = 0;
  FlashFixed scaleX, scaleY;
  uint8_t hasRotate = 0;
  FlashFixed skew0, skew1;
  int16_t translateX = 0, translateY = 0;
};
std::ostream& Write(std::ostream& out, const FlashMatrix& m);
std::istream& Read(std::istream& in, FlashMatrix& m);

struct FlashTransform {
  FlashRect bounds;
  float scaleX = 1, scaleY = 1, rotation = 0, translateX = 0, translateY = 0;
  uint8_t hasScale = 0, hasRotate = 0;
};
FlashMatrix ComputeTransformMatrix(const FlashTransform& t);

// CXFORM (Rgb form) or CXFORMWITHALPHA (Rgba form). Terms are signed; a term set that is absent
// reads back as the colour default.
class FlashColorTransform {
 public:
  FlashColorTransform() = default;
  FlashColorTransform(uint8_t hasAdd_, const FlashRGBA& add_, uint8_t hasMult_, const FlashRGBA& mult_)
      : hasAdd(hasAdd_), hasMult(hasMult_), add(add_), mult(mult_) {}
  bool operator==(const FlashColorTransform&) const = default;
  uint8_t hasAdd = 0;
  uint8_t hasMult = 0;
  FlashRGBA add;
  FlashRGBA mult;
};
std::ostream& Write(std::ostream& out, const FlashColorTransform& c, FlashColorForm form);
std::istream& Read(std::istream& in, FlashColorTransform& c, FlashColorForm form);

class FlashBitStreamWriter;

class FlashBitBuffer {
 public:
  void WriteBits(uint32_t value, uint32_t n);
  std::ostream& Flush(std::ostream& out) const;
  void AppendBitBuffer(FlashBitStreamWriter& writer) const;
  // Moves on to the next whole byte (the skipped bits are zero).
  void AlignToByte() { bitCount = (bitCount + 7) / 8 * 8; }
  void AppendBytes(const uint8_t* data, size_t n) {
    for (size_t i = 0; i < n; ++i) WriteBits(data[i], 8);
  }
  uint32_t BitCount() const { return bitCount; }
  const std::vector<uint8_t>& Bytes() const { return bytes; }

 private:
  uint32_t bitCount = 0;
  std::vector<uint8_t> bytes;
};

class FlashBitStreamWriter {
 public:
  explicit FlashBitStreamWriter(std::ostream& out_) : out(out_) {}
  ~FlashBitStreamWriter();
  FlashBitStreamWriter(const FlashBitStreamWriter&) = delete;
  FlashBitStreamWriter& operator=(const FlashBitStreamWriter&) = delete;
  void WriteBits(uint32_t value, uint32_t n);
  void PadToByte();

 private:
  std::ostream& out;
  uint32_t position = 0;
  uint8_t pending = 0;
  uint8_t dirty = 0;
};

class FlashBitReader {
 public:
  FlashBitReader(std::istream& in_, uint32_t offset_ = 0) : in(in_), offset(offset_ & 7) {}
  // Reads n (0 to 32) bits, highest first; n = 0 leaves the destination unchanged.
  void ReadBits(uint32_t& dest, uint32_t n);
  void ReadBits(uint16_t& dest, uint32_t n);
  void ReadBits(uint8_t& dest, uint32_t n);
  void Finish();

 private:
  std::istream& in;
  uint32_t offset;
};
