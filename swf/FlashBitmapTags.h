// Bitmaps: DefineBits (JPEG without tables), JPEGTables, DefineBitsJPEG2, DefineBitsJPEG3 (JPEG
// with an alpha plane) and DefineBitsLossless / DefineBitsLossless2.
#pragma once
#include <cstdint>
#include <vector>

#include "swf/FlashHeader.h"
#include "swf/FlashPrimitives.h"
#include "swf/FlashTagCodes.h"

class FlashTagDefineBitsJPEG1 : public FlashTag, public FlashCharacterIdHolder {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  std::vector<uint8_t> data;
};

class FlashTagJPEGTables : public FlashTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  std::vector<uint8_t> data;
};

// `data` is the whole JPEG stream (FF D8 ... FF D9). The writer puts the bytes FF D9 FF D8 before
// it and one more FF D9 after it, as stored files have them; the reader takes exactly those off
// again, so a bitmap read and written back stays the same size.
class FlashTagDefineBitsJPEG2 : public FlashTag, public FlashCharacterIdHolder {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  std::vector<uint8_t> data;
};

// `jpeg` is the whole JPEG stream as stored; `alpha` one uncompressed byte a pixel, which the
// writer compresses and the reader inflates (no more than the JPEG's own width x height).
class FlashTagDefineBitsJPEG3 : public FlashTag, public FlashCharacterIdHolder {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  std::vector<uint8_t> jpeg;
  std::vector<uint8_t> alpha;
};

// Format 3: colour-mapped, one byte a pixel; 4: 15-bit colour, two bytes a pixel; 5: four bytes
// a pixel (alpha or padding, red, green, blue). Rows are padded to 32 bits, so `pixels` holds
// RowBytes() x height bytes. Colours carry alpha in DefineBitsLossless2.
class FlashTagDefineBitsLosslessBase : public FlashTag, public FlashCharacterIdHolder {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint32_t RowBytes() const;
  uint64_t PixelBytes() const { return uint64_t(RowBytes()) * height; }

  uint8_t format = 5;
  uint16_t width = 0, height = 0;
  std::vector<FlashRGBA> colorTable;  // format 3: 1 to 256 colours
  std::vector<uint8_t> pixels;

 protected:
  FlashTagDefineBitsLosslessBase(uint16_t code, FlashColorForm form) : tagCode(code), colorForm(form) {}

 private:
  uint16_t tagCode;
  FlashColorForm colorForm;
};

class FlashTagDefineBitsLossless : public FlashTagDefineBitsLosslessBase {
 public:
  FlashTagDefineBitsLossless() : FlashTagDefineBitsLosslessBase(kTagDefineBitsLossless, FlashColorForm::Rgb) {}
};

class FlashTagDefineBitsLossless2 : public FlashTagDefineBitsLosslessBase {
 public:
  FlashTagDefineBitsLossless2() : FlashTagDefineBitsLosslessBase(kTagDefineBitsLossless2, FlashColorForm::Rgba) {}
};
