/*
 * Reads and writes the SWF bitmap tags: JPEG-only bodies, shared JPEG tables, JPEG with a
 * zlib-packed alpha plane, and zlib-packed lossless pixels with an optional colour table. Each
 * Write builds its body in a string stream, starting with the character id where the tag has one,
 * and hands it to WriteTagBody with the tag's code. Each Read expects the stream to start after
 * the tag header, with bodyLength already set, and takes what is left of the body with
 * swfio::GetRest. Failures on either side show only as the stream's failbit.
 */
#include "swf/FlashBitmapTags.h"

#include <sstream>
#include <string>
#include <string_view>

#include "swf/FlashIO.h"
#include "swf/FlashTagCodes.h"
#include "swf/FlashZlib.h"

namespace {

// Views the bytes as characters without copying, so the view is valid only while the vector is
// unchanged.
std::string_view View(const std::vector<uint8_t>& v) { return {reinterpret_cast<const char*>(v.data()), v.size()}; }

// Width x height from a JPEG stream's frame header, 0 when it has none.
uint64_t JpegPixels(const std::vector<uint8_t>& jpeg) {
  // Scans for the first 0xFF that is followed by a start-of-frame marker. The loop bound keeps
  // offsets up to i + 8 inside the stream. Height sits at i+5 and width at i+7, both big-endian,
  // after the marker, the two-byte segment length and the precision byte.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] != 0xFF) continue;
    const uint8_t m = jpeg[i + 1];
    // C4, C8 and CC fall inside the C0 to CF range but are not frame headers, so they are skipped.
    const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
    if (!frame) continue;
    const uint32_t h = uint32_t(jpeg[i + 5]) << 8 | jpeg[i + 6];
    const uint32_t w = uint32_t(jpeg[i + 7]) << 8 | jpeg[i + 8];
    // The product is taken in 64 bits, so 65535 x 65535 does not wrap.
    return uint64_t(w) * h;
  }
  return 0;
}

bool StartsWith(const std::vector<uint8_t>& v, std::initializer_list<uint8_t> p) {
  return v.size() >= p.size() && std::equal(p.begin(), p.end(), v.begin());
}

}  // namespace

std::ostream& FlashTagDefineBitsJPEG1::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  swfio::PutBytes(body, data.data(), data.size());
  return WriteTagBody(out, kTagDefineBits, body);
}

std::istream& FlashTagDefineBitsJPEG1::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  // The 2 bytes of character id already read are passed so that GetRest takes only what is left of
  // bodyLength.
  swfio::GetRest(in, bodyLength, 2, data);
  return in;
}

std::ostream& FlashTagJPEGTables::Write(std::ostream& out) { return WriteTagBody(out, kTagJPEGTables, View(data)); }

std::istream& FlashTagJPEGTables::Read(std::istream& in) {
  swfio::GetRest(in, bodyLength, 0, data);
  return in;
}

std::ostream& FlashTagDefineBitsJPEG2::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  // For a stream FF D8 ... FF D9 the body becomes: id, FF D9 FF D8, FF D8 ... FF D9, FF D9.
  swfio::PutBytes(body, "\xFF\xD9\xFF\xD8", 4);
  swfio::PutBytes(body, data.data(), data.size());
  swfio::PutBytes(body, "\xFF\xD9", 2);
  return WriteTagBody(out, kTagDefineBitsJPEG2, body);
}

std::istream& FlashTagDefineBitsJPEG2::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  swfio::GetRest(in, bodyLength, 2, data);
  // A body written by Write ends FF D9 FF D9, so only the second terminator is dropped, and a
  // stream ending in a single FF D9 keeps it. The check that to >= from + 4 keeps the indexes
  // inside the data on short bodies.
  const size_t from = StartsWith(data, {0xFF, 0xD9, 0xFF, 0xD8}) ? 4 : 0;
  size_t to = data.size();
  if (to >= from + 4 && data[to - 4] == 0xFF && data[to - 3] == 0xD9 && data[to - 2] == 0xFF && data[to - 1] == 0xD9)
    to -= 2;
  data = std::vector<uint8_t>(data.begin() + static_cast<std::ptrdiff_t>(from),
                              data.begin() + static_cast<std::ptrdiff_t>(to));
  return in;
}

std::ostream& FlashTagDefineBitsJPEG3::Write(std::ostream& out) {
  std::string packed, error;
  // The JPEG length goes into a 32-bit field, so larger streams set failbit instead of writing a
  // wrong length.
  if (jpeg.size() > UINT32_MAX || !swfzlib::Compress(View(alpha), packed, error)) {
    out.setstate(std::ios::failbit);
    return out;
  }
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  // These 6 bytes of id and length are what Read subtracts from bodyLength.
  swfio::PutU32(body, static_cast<uint32_t>(jpeg.size()));
  swfio::PutBytes(body, jpeg.data(), jpeg.size());
  swfio::PutBytes(body, packed.data(), packed.size());
  return WriteTagBody(out, kTagDefineBitsJPEG3, body);
}

std::istream& FlashTagDefineBitsJPEG3::Read(std::istream& in) {
  jpeg.clear();
  alpha.clear();
  SetCharacterId(swfio::GetU16(in));
  const uint32_t jpegSize = swfio::GetU32(in);
  // The stated JPEG length is checked against the body after its 6 fixed bytes before any bytes
  // are read for it.
  if (!in || bodyLength < 6 || jpegSize > bodyLength - 6) {
    in.setstate(std::ios::failbit);
    return in;
  }
  swfio::GetBytes(in, jpeg, jpegSize);
  std::vector<uint8_t> packed;
  swfio::GetRest(in, bodyLength, 6 + jpegSize, packed);
  std::string plain, error;
  // The JPEG's width x height, for example 100 x 50 = 5000, is passed to Inflate as the size bound
  // for the alpha plane.
  if (!in || !swfzlib::Inflate(View(packed), plain, JpegPixels(jpeg), error)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  alpha.assign(plain.begin(), plain.end());
  return in;
}

uint32_t FlashTagDefineBitsLosslessBase::RowBytes() const {
  // For width 5, formats 3, 4 and 5 give 5, 10 and 20 bytes, which round up to 8, 12 and 20.
  const uint32_t bytes = format == 3 ? width : format == 4 ? 2u * width : 4u * width;
  return (bytes + 3) / 4 * 4;
}

std::ostream& FlashTagDefineBitsLosslessBase::Write(std::ostream& out) {
  // Only formats 3, 4 and 5 are written. The pixels must already include the row padding, and the
  // colour table must fit the one-byte count that is stored as size minus one.
  const bool mapped = format == 3;
  if ((format != 3 && format != 4 && format != 5) || pixels.size() != PixelBytes() ||
      (mapped && (colorTable.empty() || colorTable.size() > 256))) {
    out.setstate(std::ios::failbit);
    return out;
  }
  std::ostringstream plain;
  if (mapped)
    for (const FlashRGBA& c : colorTable) ::Write(plain, c, colorForm);
  swfio::PutBytes(plain, pixels.data(), pixels.size());
  std::string packed, error;
  if (!swfzlib::Compress(plain.view(), packed, error)) {
    out.setstate(std::ios::failbit);
    return out;
  }
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  swfio::PutU8(body, format);
  swfio::PutU16(body, width);
  swfio::PutU16(body, height);
  // 256 colours are stored as 255.
  if (mapped) swfio::PutU8(body, static_cast<uint8_t>(colorTable.size() - 1));
  swfio::PutBytes(body, packed.data(), packed.size());
  return WriteTagBody(out, tagCode, body);
}

std::istream& FlashTagDefineBitsLosslessBase::Read(std::istream& in) {
  colorTable.clear();
  pixels.clear();
  SetCharacterId(swfio::GetU16(in));
  format = swfio::GetU8(in);
  width = swfio::GetU16(in);
  height = swfio::GetU16(in);
  const bool mapped = format == 3;
  const size_t colours = mapped ? size_t(swfio::GetU8(in)) + 1 : 0;
  // The fixed part is id 2, format 1, width 2 and height 2, plus the colour count byte for format
  // 3.
  const uint32_t fixedPart = mapped ? 8 : 7;
  if (!in || (format != 3 && format != 4 && format != 5)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::vector<uint8_t> packed;
  swfio::GetRest(in, bodyLength, fixedPart, packed);
  const size_t colourBytes = colours * (colorForm == FlashColorForm::Rgba ? 4 : 3);
  // Format 3 with 16 RGB colours, width 5 and height 2 gives 48 + 8 x 2 = 64 bytes, and the
  // inflated data must be exactly that long.
  const uint64_t expected = colourBytes + PixelBytes();
  std::string plain, error;
  if (!in || !swfzlib::Inflate(View(packed), plain, expected, error) || plain.size() != expected) {
    in.setstate(std::ios::failbit);
    return in;
  }
  std::istringstream table(plain.substr(0, colourBytes));
  for (size_t i = 0; i < colours; ++i) {
    FlashRGBA c;
    ::Read(table, c, colorForm);
    colorTable.push_back(c);
  }
  pixels.assign(plain.begin() + static_cast<std::ptrdiff_t>(colourBytes), plain.end());
  return in;
}
