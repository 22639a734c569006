/*
 * Reads uncompressed 24-bit and 32-bit truecolour TGA images, from bytes in memory or from the
 * file named by fileName. The free ReadTga checks the 18-byte header, steps over the ID field and
 * the colour map, and copies exactly as many pixel bytes as the header counts. The member ReadTga
 * reads the header first, uses BytesNeeded to find how much of the file to read, and passes those
 * bytes to the free function, which produces every message about the image's contents.
 */
#include "swf/builders/TgaImage.h"

#include <filesystem>
#include <fstream>

namespace {

// Header fields used here: byte 0 is the ID length, byte 1 the map type and byte 2 the image type.
// Bytes 3 to 7 describe the map, 12 and 14 give width and height, 16 the bits per pixel and 17 the
// descriptor.
constexpr size_t kHeaderSize = 18;
// Uncompressed truecolour; colour-mapped, grey and run-length images are not read.
constexpr uint8_t kTrueColour = 2;

uint16_t Le16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

// Header, ID, colour map and pixels; 0 when the header is cut short. At most about 17 GB.
uint64_t BytesNeeded(std::string_view b) {
  if (b.size() < kHeaderSize) return 0;
  uint64_t n = kHeaderSize + uint64_t{static_cast<uint8_t>(b[0])};
  // The map size counts from index 0 up to the last entry, with each entry's bits rounded up to
  // bytes. For example, a first index of 0 and 256 entries of 24 bits give 768 bytes.
  if (static_cast<uint8_t>(b[1]) == 1) n += (uint64_t{Le16(b, 3)} + Le16(b, 5)) * ((uint64_t{static_cast<uint8_t>(b[7])} + 7) / 8);
  // Pixel bytes are width × height × bytes per pixel; for example, 640 × 480 at 32 bits gives
  // 1228800.
  return n + uint64_t{Le16(b, 12)} * Le16(b, 14) * ((uint64_t{static_cast<uint8_t>(b[16])} + 7) / 8);
}

}  // namespace

std::string ReadTga(std::string_view bytes, const std::string& name, TgaImage& image) {
  image.width = image.height = 0;
  image.pixels.clear();
  if (bytes.size() < kHeaderSize) return name + ": not a TGA image (the header is cut short)";
  const uint8_t idLength = static_cast<uint8_t>(bytes[0]);
  const uint8_t mapType = static_cast<uint8_t>(bytes[1]);
  const uint8_t imageType = static_cast<uint8_t>(bytes[2]);
  const uint16_t mapFirst = Le16(bytes, 3), mapLength = Le16(bytes, 5);
  const uint8_t mapEntryBits = static_cast<uint8_t>(bytes[7]);
  const uint16_t width = Le16(bytes, 12), height = Le16(bytes, 14);
  const uint8_t depth = static_cast<uint8_t>(bytes[16]);
  const uint8_t descriptor = static_cast<uint8_t>(bytes[17]);

  if (mapType > 1) return name + ": not a TGA image (unknown colour-map type)";
  if (imageType != kTrueColour) return name + ": only uncompressed truecolour TGA images can be read";
  if (depth != 24 && depth != 32) return name + ": only 24-bit and 32-bit TGA images can be read";
  // Bit 4 of the descriptor marks right-to-left rows; bit 5, used below, marks rows stored top
  // first.
  if (descriptor & 0x10) return name + ": right-to-left TGA images cannot be read";

  // All sizes in 64 bits: none of the products can overflow.
  uint64_t offset = kHeaderSize + uint64_t{idLength};
  // A colour map's bytes sit before the pixels even in a truecolour image, so they are skipped.
  if (mapType == 1) offset += (uint64_t{mapFirst} + mapLength) * ((uint64_t{mapEntryBits} + 7) / 8);
  const uint64_t pixelBytes = uint64_t{width} * height * (depth / 8);
  // Comparing against a subtraction avoids adding the two sizes. The offset is checked first, so
  // the subtraction cannot wrap.
  if (offset > bytes.size() || pixelBytes > bytes.size() - offset)
    return name + ": the TGA image is shorter than its header says";

  image.width = width;
  image.height = height;
  image.bytesPerPixel = static_cast<uint8_t>(depth / 8);
  image.topDown = (descriptor & 0x20) != 0;
  // Bytes after the pixels, such as a footer, are ignored.
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset + pixelBytes));
  return "";
}

std::string TgaImage::ReadTga() {
  width = height = 0;
  pixels.clear();
  // A pipe or a device would block the read or never end.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) return fileName + ": the file cannot be opened";
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return fileName + ": the file cannot be opened";
  // Only as many bytes as the header asks for are read, so a huge file costs nothing more.
  std::string bytes(kHeaderSize, '\0');
  in.read(bytes.data(), kHeaderSize);
  // A file shorter than 18 bytes leaves a short string, and BytesNeeded gives 0 for it.
  bytes.resize(static_cast<size_t>(in.gcount()));
  const uint64_t needed = BytesNeeded(bytes);
  in.clear();
  in.seekg(0, std::ios::end);
  const std::streamoff fileSize = in.tellg();
  if (fileSize < 0) return fileName + ": the file cannot be read";
  // When the file is too short, the free function reads the header alone and names the reason.
  if (needed > static_cast<uint64_t>(fileSize)) return ::ReadTga(bytes, fileName, *this);  // says why
  // Returns to the byte just after the header, because the size query above moved the position to
  // the end.
  in.seekg(static_cast<std::streamoff>(bytes.size()));
  if (needed > bytes.size()) {
    bytes.resize(static_cast<size_t>(needed));
    in.read(bytes.data() + kHeaderSize, static_cast<std::streamsize>(needed - kHeaderSize));
    // A short read only shortens the string, and the free function then reports it as cut short.
    bytes.resize(kHeaderSize + static_cast<size_t>(in.gcount()));
  }
  // Only bad() counts here, since the eofbit and failbit from a short read are handled by the
  // length check.
  if (in.bad()) return fileName + ": the file cannot be read";
  return ::ReadTga(bytes, fileName, *this);
}
