// TGA files written by ImageMagick and by hand read to the pixels a reference decoder gives:
// ffmpeg's, which follows the origin bit (ImageMagick 6 reads its own files top-first whatever
// the bit says).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "swf/builders/TgaImage.h"

namespace fs = std::filesystem;

namespace {

// The image as top-down RGBA, whatever the file's row order and depth.
std::string TopDownRgba(const TgaImage& img) {
  std::string rgba;
  // A TGA pixel is stored blue, green, red and then alpha, swapped here to RGBA; for a bottom-up
  // file 5 rows high, output row 0 comes from stored row 4, and three-byte pixels get alpha 255.
  for (int r = 0; r < img.height; ++r) {
    const int row = img.topDown ? r : img.height - 1 - r;
    for (int c = 0; c < img.width; ++c) {
      const uint8_t* px = &img.pixels[(static_cast<size_t>(row) * img.width + c) * img.bytesPerPixel];
      rgba += {static_cast<char>(px[2]), static_cast<char>(px[1]), static_cast<char>(px[0]),
               static_cast<char>(img.bytesPerPixel == 4 ? px[3] : 255)};
    }
  }
  return rgba;
}

std::string Reference(const fs::path& tga) {
  // ffmpeg writes the decoded image to standard output as raw RGBA, width × height × 4 bytes with
  // no header.
  return testfiles::CommandOutput("ffmpeg -v error -i " + tga.string() + " -f rawvideo -pix_fmt rgba -");
}

// An uncompressed truecolour file, written by hand: an image ID, optionally a colour map.
std::string HandTga(int w, int h, int depth, bool topDown, int idLength, int mapLength = 0) {
  // The 18-byte header sets only the low bytes of width, height and map length, so w, h and
  // mapLength must stay below 256; image type 2 is uncompressed truecolour.
  std::string b(18, '\0');
  b[0] = static_cast<char>(idLength);
  b[1] = mapLength ? 1 : 0;
  b[2] = 2;
  b[5] = static_cast<char>(mapLength), b[7] = mapLength ? 24 : 0;
  b[12] = static_cast<char>(w), b[14] = static_cast<char>(h);
  b[16] = static_cast<char>(depth);
  // Bit 0x20 marks top-first rows; a 32-bit image declares 8 alpha bits.
  b[17] = static_cast<char>((topDown ? 0x20 : 0) | (depth == 32 ? 8 : 0));
  b += std::string(static_cast<size_t>(idLength), 'I');
  b += std::string(static_cast<size_t>(mapLength) * 3, 'M');
  // Pixel byte i is i × 7 + 1, so neighbouring bytes differ and a swapped channel or reversed row
  // shows up.
  for (int i = 0; i < w * h * depth / 8; ++i) b += static_cast<char>(i * 7 + 1);
  return b;
}

}  // namespace

struct MagickCase {
  const char* name;
  const char* options;  // how ImageMagick writes the file
};

class TgaMagickTest : public testing::TestWithParam<MagickCase> {};

TEST_P(TgaMagickTest, ReadsWhatTheReferenceDecoderReads) {
  const fs::path dir = testfiles::FreshFolder("tga", testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path file = dir / "image.tga";
  // A gradient with a translucent part: every pixel differs from its neighbours.
  ASSERT_EQ(0, std::system(("convert -size 7x5 gradient:red-blue \\( -size 7x5 gradient:white-black \\) "
                            "-compose CopyOpacity -composite " + std::string(GetParam().options) +
                            " -compress None " + file.string())
                               .c_str()));
  TgaImage img;
  // ReadTga() without arguments reads the file named here.
  img.fileName = file.string();
  ASSERT_EQ("", img.ReadTga());
  EXPECT_EQ(7, img.width);
  EXPECT_EQ(5, img.height);
  const std::string reference = Reference(file);
  // 7 × 5 pixels of 4 bytes each are 140 bytes.
  ASSERT_EQ(reference.size(), 7u * 5 * 4);
  EXPECT_EQ(reference, TopDownRgba(img));
}

INSTANTIATE_TEST_SUITE_P(Files, TgaMagickTest,
                         testing::Values(MagickCase{"alpha_bottom_up", "-type TrueColorAlpha"},
                                         MagickCase{"opaque_bottom_up", "-alpha off -type TrueColor"},
                                         MagickCase{"alpha_top_down", "-type TrueColorAlpha -orient TopLeft"},
                                         MagickCase{"opaque_top_down", "-alpha off -type TrueColor -orient TopLeft"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TgaImageTest, HandWrittenFilesKeepTheirBytesAndRowOrder) {
  struct Case {
    int w, h, depth;
    bool topDown;
    int idLength, mapLength;
  };
  // The second case has a 10-byte image ID and the third a colour map of 4 three-byte entries
  // before the pixels; the reader has to step over both.
  for (const Case& c : {Case{2, 2, 24, false, 0, 0}, Case{3, 2, 32, true, 10, 0}, Case{1, 1, 24, true, 0, 4}}) {
    const std::string bytes = HandTga(c.w, c.h, c.depth, c.topDown, c.idLength, c.mapLength);
    TgaImage img;
    ASSERT_EQ("", ReadTga(bytes, "hand.tga", img));
    // For 3 × 2 at 32 bits that is 24 bytes, the last 24 of the file.
    const size_t pixelBytes = static_cast<size_t>(c.w * c.h * c.depth / 8);
    EXPECT_EQ(pixelBytes, img.pixels.size());
    // The pixels keep the file's byte and row order; only TopDownRgba reorders them.
    EXPECT_EQ(bytes.substr(bytes.size() - pixelBytes), std::string(img.pixels.begin(), img.pixels.end()));
    EXPECT_EQ(c.topDown, img.topDown);
    EXPECT_EQ(c.depth / 8, img.bytesPerPixel);
    // The same file through the reference decoder.
    const fs::path dir = testfiles::FreshFolder("tga", testing::UnitTest::GetInstance()->current_test_info()->name());
    testfiles::WriteAll(dir / "hand.tga", bytes);
    EXPECT_EQ(Reference(dir / "hand.tga"), TopDownRgba(img));
  }
}

TEST(TgaImageTest, DamagedFilesAreRefused) {
  const std::string good = HandTga(4, 3, 24, false, 0);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string rle = good, grey = good, deep = good, huge = good, mapped = good, bigMap = good;
  // Image type 10 is run-length truecolour, 3 greyscale and 1 colour-mapped; depth 16 is neither
  // 24 nor 32.
  rle[2] = 10, grey[2] = 3, deep[16] = 16, mapped[1] = 1, mapped[2] = 1;
  // Width and height of 65535 each, against the 36 pixel bytes the file holds.
  huge[12] = huge[13] = huge[14] = huge[15] = '\xFF';
  // A colour map of 65535 entries of 32 bits, starting at index 65535.
  bigMap[1] = 1, bigMap[3] = bigMap[4] = bigMap[5] = bigMap[6] = '\xFF', bigMap[7] = 32;
  for (const Case& c : {Case{"empty", ""}, Case{"cut header", good.substr(0, 17)},
                        Case{"cut pixels", good.substr(0, good.size() - 1)}, Case{"run-length", rle},
                        Case{"grey", grey}, Case{"16-bit", deep}, Case{"colour-mapped", mapped},
                        Case{"huge size", huge}, Case{"huge colour map", bigMap}}) {
    TgaImage img;
    EXPECT_NE("", ReadTga(c.bytes, "bad.tga", img)) << c.name;
    // A refused file must leave the image empty, not half filled.
    EXPECT_TRUE(img.pixels.empty()) << c.name;
    EXPECT_EQ(0, img.width) << c.name;
  }
}

TEST(TgaImageTest, FilesThatCannotBeReadFailCleanly) {
  const fs::path dir = testfiles::FreshFolder("tga", testing::UnitTest::GetInstance()->current_test_info()->name());
  TgaImage img;
  img.fileName = (dir / "missing.tga").string();
  EXPECT_NE(std::string::npos, img.ReadTga().find("cannot be opened"));
  // A folder and an endless device must each end in an error rather than an image or a read that
  // never stops.
  img.fileName = dir.string();  // a folder
  EXPECT_NE("", img.ReadTga());
  img.fileName = "/dev/zero";  // a device that never ends
  EXPECT_NE("", img.ReadTga());
  // A header that promises 17 GB is refused without reading them.
  std::string huge = HandTga(1, 1, 32, false, 0);
  // 65535 × 65535 × 4 bytes is 17,179,344,900 bytes, while the file holds 22: 18 of header and 4
  // of pixels.
  huge[12] = huge[13] = huge[14] = huge[15] = '\xFF';
  testfiles::WriteAll(dir / "huge.tga", huge);
  img.fileName = (dir / "huge.tga").string();
  EXPECT_NE(std::string::npos, img.ReadTga().find("shorter than its header says"));
  EXPECT_TRUE(img.pixels.empty());
}
