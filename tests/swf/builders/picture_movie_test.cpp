// Pictures made into movies of their own: their size read from the file's header, the bytes kept
// as they are, and the bitmap fill that draws them smoothed at one pixel per pixel.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashMovie.h"
#include "swf/FlashShapes.h"
#include "swf/FlashTagCodes.h"
#include "swf/builders/PictureMovie.h"

namespace {

// Only the PNG signature and an IHDR chunk: length 13 and the type, width and height as big-endian
// 32-bit numbers, then bit depth 8, colour type 6, three zero bytes and four bytes where the CRC
// goes.
std::string Png(uint32_t width, uint32_t height) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  s += std::string("\x00\x00\x00\x0dIHDR", 8);
  for (const uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  s += std::string("\x08\x06\x00\x00\x00", 5) + "crc!";
  return s;
}

// SOI, an APP0 segment, padding before the frame header of `marker` (C0 baseline, C2 progressive).
std::string Jpeg(uint8_t marker, uint16_t width, uint16_t height) {
  // SOI, an APP0 segment whose length 6 covers its length field and JFIF, then two 0xFF fill bytes
  // to be skipped before the next marker.
  std::string s("\xFF\xD8\xFF\xE0\x00\x06JFIF\xFF\xFF", 12);
  // Frame header of length 11: precision 8, height and width big-endian, one component.
  s += {'\xFF', static_cast<char>(marker), '\x00', '\x0B', '\x08', static_cast<char>(height >> 8),
        static_cast<char>(height & 0xFF), static_cast<char>(width >> 8), static_cast<char>(width & 0xFF), '\x01',
        '\x01', '\x11', '\x00'};
  return s + "\xFF\xDA\x00\x02\xFF\xD9";
}

TEST(PictureMovie, ReadsTheSizeOfPngAndJpegPictures) {
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t width, height;
  };
  // A height of 16384 passes here while a width of 16385 is refused in the next test.
  const std::vector<Case> cases = {
      {"PNG", Png(4, 3), 4, 3},
      {"baseline JPEG", Jpeg(0xC0, 643, 227), 643, 227},
      {"progressive JPEG", Jpeg(0xC2, 1, 16384), 1, 16384},
  };
  for (const Case& c : cases) {
    PictureSize size;
    EXPECT_EQ(ReadPictureSize(c.bytes, size), "") << c.what;
    EXPECT_EQ(size.width, c.width) << c.what;
    EXPECT_EQ(size.height, c.height) << c.what;
  }
}

TEST(PictureMovie, RefusesWhatIsNoPictureOfAKnownSize) {
  const std::string noFrame("\xFF\xD8\xFF\xDA\x00\x02\xFF\xD9", 8);
  const std::string longSegment("\xFF\xD8\xFF\xE0\x40\x00JFIF", 10);
  // In turn: a GIF signature, nothing, a PNG cut at byte 20 before its height, a JPEG scan with no
  // frame header, an APP0 segment whose length 0x4000 runs past the end, a zero width, a PNG one
  // pixel too wide, a height far too large, and a DHT marker cut short.
  for (const std::string& bytes : {std::string("GIF89a\x04\x00\x04\x00", 10), std::string(), Png(4, 3).substr(0, 20),
                                   noFrame, longSegment, Jpeg(0xC0, 0, 10), Png(16385, 1), Png(1, 0xFFFFFFFF),
                                   Jpeg(0xC4, 10, 10).substr(0, 14)}) {
    // The 7s and "old" show that a refusal clears both outputs rather than leaving them as they
    // were.
    PictureSize size{7, 7};
    std::string movie = "old";
    EXPECT_NE(ReadPictureSize(bytes, size), "") << testing::PrintToString(bytes);
    EXPECT_EQ(size.width, 0u);
    EXPECT_NE(MakePictureMovie(bytes, movie), "");
    EXPECT_EQ(movie, "");
  }
}

TEST(PictureMovie, ShowsThePictureBytesAsTheyAreThroughASmoothedClippedFill) {
  // 4000 pixels are 80000 twips, more than one edge record holds
  for (const std::string& picture : {Png(4, 3), Jpeg(0xC2, 4000, 3)}) {
    PictureSize size;
    ASSERT_EQ(ReadPictureSize(picture, size), "");
    std::string movie;
    ASSERT_EQ(MakePictureMovie(picture, movie), "");

    std::istringstream in(movie);
    FlashMovieSettings settings;
    std::string tags;
    ASSERT_EQ(ReadMovie(in, settings, tags), "");
    EXPECT_EQ(settings.version, 8);
    // The frame is in twips, 20 per pixel: 4 × 3 pixels become 80 × 60.
    EXPECT_EQ(settings.frame, FlashRect(0, 0, size.width * 20, size.height * 20));
    EXPECT_EQ(settings.frameCount, 1);
    std::vector<FlashTagRecord> records;
    ASSERT_EQ(SplitTags(tags, records), "");
    std::vector<uint16_t> codes;
    for (const FlashTagRecord& r : records) codes.push_back(r.code);
    ASSERT_EQ(codes, (std::vector<uint16_t>{kTagDefineBitsJPEG2, kTagDefineShape, kTagPlaceObject2, kTagShowFrame,
                                            kTagEnd}));
    // The bitmap tag holds character id 1 as two little-endian bytes and then the picture
    // unchanged.
    EXPECT_EQ(records[0].body, std::string("\x01\x00", 2) + picture);

    FlashTagDefineShape1 shape;
    std::istringstream body{std::string(records[1].body)};
    shape.Read(body);
    ASSERT_TRUE(body);
    // the clip measures the picture's own size, not a margin more
    EXPECT_EQ(shape.bounds, FlashRect(0, 0, size.width * 20, size.height * 20));
    ASSERT_EQ(shape.shape.fills.size(), 1u);
    const FlashFillStyle& fill = shape.shape.fills[0];
    EXPECT_EQ(fill.type, FlashFillStyle::kClippedBitmap);
    EXPECT_EQ(fill.bitmapId, 1);
    // A scale of 20 maps one bitmap pixel onto 20 twips, so the picture is drawn at its own size.
    EXPECT_EQ(fill.matrix.scaleX, FlashFixed(20, 0));
    EXPECT_EQ(fill.matrix.scaleY, FlashFixed(20, 0));
    // Walks the edges from the origin: ending at 0, 0 means the outline closes, and the largest x
    // and y reached must be the picture's size, 80000 × 60 twips for the 4000 × 3 JPEG.
    int64_t x = 0, y = 0, right = 0, bottom = 0;
    for (const FlashShapeRecord& r : shape.shape.shape.records) {
      if (const auto* e = std::get_if<FlashStraightEdgeRecord>(&r)) {
        x += e->dx, y += e->dy;
        right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(right, size.width * 20);
    EXPECT_EQ(bottom, size.height * 20);
  }
}

}  // namespace
