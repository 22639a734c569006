// One table of byte-exact cases: the SWF version a record stands in, the value, and the bytes,
// written by hand from the public format description. Each case is walked both ways: writing
// the value gives the bytes, and reading the bytes gives the value back and consumes them all.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashBitmapTags.h"
#include "swf/FlashButtonTags.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashFontTags.h"
#include "swf/FlashMorphShape.h"
#include "swf/FlashHeader.h"
#include "swf/FlashMovie.h"
#include "swf/FlashPrimitives.h"
#include "swf/FlashShapes.h"
#include "swf/FlashSoundTags.h"
#include "swf/FlashSpriteTags.h"
#include "swf/FlashTagCodes.h"
#include "swf/FlashTextTags.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string FromBytes(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Runs a writer on a fresh ostringstream and returns exactly what it wrote, so cases compare whole
// outputs byte for byte.
template <typename Writer>
Bytes Written(Writer write) {
  std::ostringstream out;
  write(out);
  return ToBytes(out.str());
}

// One byte-exact case. ByteCases writes and reads every case; TagCases checks the version of those
// marked isTag.
struct ByteCase {
  // Printed by PrintTo and turned into the test name by CaseName. gtest needs parameter names to
  // be unique, so names must stay distinct after non-alphanumerics become underscores.
  std::string name;
  int swfVersion;  // the movie version the record stands in
  Bytes bytes;
  std::function<void(std::ostream&)> write;
  // Reads from the bytes and checks what was read.
  std::function<void(std::istream&)> readAndCheck;
  // When true, the first two bytes are a tag header whose code TagCases looks up.
  bool isTag = false;  // the bytes are one whole tag record
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A value record: written with Write(out, value, args...), read with Read(in, value, args...).
template <typename T, typename... Args>
ByteCase Record(std::string name, int swfVersion, Bytes bytes, T value, Args... args) {
  // Both lambdas copy value and args, so a case stays valid after Cases() returns. T must be
  // default-constructible and comparable with ==, because the read side value-initialises a fresh
  // T and compares.
  return {std::move(name), swfVersion, std::move(bytes), [=](std::ostream& o) { Write(o, value, args...); },
          [=](std::istream& i) {
            T read{};
            Read(i, read, args...);
            EXPECT_EQ(read, value);
          }};
}

// A tag, record header included: made by `make`, read into a fresh tag and checked by `check`.
// A tag that only its reader can fill (no `make`) is written back from what was read.
template <typename T>
ByteCase Tag(std::string name, int swfVersion, Bytes bytes, std::function<std::unique_ptr<T>()> make,
             std::function<void(T&)> check) {
  // Without make, writing re-reads the case's own bytes into a fresh tag. Such a case only checks
  // that a tag read from the bytes writes them back unchanged.
  if (!make) {
    make = [bytes] {
      auto t = std::make_unique<T>();
      std::istringstream in(FromBytes(bytes));
      // Read takes the whole record, header included.
      Read(in, *t);
      return t;
    };
  }
  // make runs on every write, so each run serialises a freshly built tag and no state carries
  // between tests.
  return {std::move(name), swfVersion, std::move(bytes), [make](std::ostream& o) { Write(o, *make()); },
          [check](std::istream& i) {
            T read;
            Read(i, read);
            check(read);
          },
          true};
}

// A whole movie.
ByteCase Movie(std::string name, Bytes bytes, FlashMovieSettings settings, Bytes tags) {
  // The version comes from the settings. Settings and tag bytes are compared separately, so a
  // failure shows which part differs.
  return {std::move(name), settings.version, std::move(bytes),
          [=](std::ostream& o) { EXPECT_EQ(WriteMovie(o, settings, std::string(tags.begin(), tags.end())), ""); },
          [=](std::istream& i) {
            FlashMovieSettings read;
            std::string readTags;
            EXPECT_EQ(ReadMovie(i, read, readTags), "");
            EXPECT_EQ(read, settings);
            EXPECT_EQ(ToBytes(readTags), tags);
          }};
}

// A 2000-twip square filled red and outlined 1 pixel black.
FlashShapeWithStyle SquareShape() {
  // Style indices below count from 1, so 1 picks the single fill and the single line.
  FlashShapeWithStyle s;
  s.fills = {FlashFillStyle::Solid(FlashRGBA(255, 0, 0, 255))};
  s.lines = {FlashLineStyle{20, FlashRGBA(0, 0, 0, 255)}};
  FlashStyleChangeRecord start(0, 0);
  start.SetFillStyle0(1);
  start.SetLineStyle(1);
  s.shape.AddStyleChange(start);
  // Four edges of ±2000 return to the start and close the outline.
  s.shape.AddStraightEdge(2000, 0);
  s.shape.AddStraightEdge(0, 2000);
  s.shape.AddStraightEdge(-2000, 0);
  s.shape.AddStraightEdge(0, -2000);
  return s;
}

// A linear gradient, a curve, then new styles in the middle of the shape.
FlashShapeWithStyle GradientShape() {
  FlashShapeWithStyle s;
  // Two stops, red at ratio 0 and blue at 255, with an identity matrix.
  s.fills = {FlashFillStyle::Gradient(FlashFillStyle::kLinearGradient, FlashMatrix(),
                                      {{0, FlashRGBA(255, 0, 0)}, {255, FlashRGBA(0, 0, 255)}})};
  FlashStyleChangeRecord start(100, -50);
  start.SetFillStyle1(1);
  s.shape.AddStyleChange(start);
  s.shape.AddCurvedEdge(10, -20, 30, 40);
  FlashStyleChangeRecord restyle;
  restyle.SetFillStyle0(1);
  // New style arrays arrive mid-shape, after the curve, so the writer must place them inside the
  // shape records.
  restyle.SetNewStyles({FlashFillStyle::Solid(FlashRGBA(0, 255, 0))}, {});
  s.shape.AddStyleChange(restyle);
  s.shape.AddStraightEdge(-7, 0);
  return s;
}

// A square of `side` twips from (0, 0), filled with style 1 when `filled`.
FlashShape SquarePath(int32_t side, bool filled) {
  FlashShape shape;
  FlashStyleChangeRecord start(0, 0);
  if (filled) start.SetFillStyle0(1);
  shape.AddStyleChange(start);
  shape.AddStraightEdge(side, 0);
  shape.AddStraightEdge(0, side);
  shape.AddStraightEdge(-side, 0);
  shape.AddStraightEdge(0, -side);
  return shape;
}

std::vector<ByteCase> Cases() {
  std::vector<ByteCase> cases;
  // The top five bits, 01111, give 15 bits per field: 14400 needs 14 magnitude bits plus a sign. 5
  // + 4 × 15 = 65 bits, padded to 9 bytes.
  const Bytes rect9 = {0x78, 0x00, 0x07, 0x08, 0x00, 0x00, 0x15, 0x18, 0x00};
  // Largest magnitude a rectangle field is written with; the clamp case below checks that values
  // beyond it are cut to it.
  constexpr int32_t kMax = FlashRect::kMaxCoordinate;

  cases.push_back(Record("rect 0 0 14400 10800", 1, rect9, FlashRect(0, 0, 14400, 10800)));
  // 300000 needs 19 magnitude bits plus a sign, so the top five bits, 10100, give 20 per field. 5
  // + 80 = 85 bits fill 11 bytes, and each 20-bit field must be read whole.
  cases.push_back(Record("rect with a 20-bit coordinate read whole", 1,
                         {0xA7, 0xFF, 0xFF, 0xA4, 0x9F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10},
                         FlashRect(-1, 0, 300000, 2)));
  // The top five bits, 11111, give 31 bits per field, the most five bits can state. 5 + 124 = 129
  // bits, padded to 17 bytes.
  cases.push_back(Record("rect at the widest field the format holds", 1,
                         {0xF8, 0x00, 0x00, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x5F, 0xFF, 0xFF,
                          0xFF, 0x80},
                         FlashRect(0, -kMax, kMax, kMax)));
  // Record cannot be used because the written and read values differ. INT32_MIN, INT32_MAX and 1
  // << 30 give the same 17 bytes as above, clamped to ±kMax before the field width is chosen.
  cases.push_back({"rect beyond the format is clamped to it", 1,
                   {0xF8, 0x00, 0x00, 0x00, 0x07, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x5F, 0xFF, 0xFF, 0xFF, 0x80},
                   [](std::ostream& o) { Write(o, FlashRect(0, INT32_MIN, INT32_MAX, 1 << 30)); },
                   [](std::istream& i) {
                     FlashRect r;
                     Read(i, r);
                     EXPECT_EQ(r, FlashRect(0, -kMax, kMax, kMax));
                   }});
  // No scale and no rotate. Each zero translation takes SignedBitCount(0) = 1 bit, announced in
  // five bits: 2 + 5 + 2 = 9 bits, two bytes.
  cases.push_back(Record("default matrix", 1, {0x02, 0x00}, FlashMatrix()));
  // Every part is present. The negative rotate term and translation exercise sign extension in
  // each bit field.
  cases.push_back(Record("matrix with scale, rotation and negative translation", 1,
                         {0xC9, 0x80, 0x00, 0xF0, 0x00, 0x33, 0x10, 0x00, 0x18, 0x00, 0x01, 0xBE, 0xD4, 0x7D, 0x00},
                         FlashMatrix(1, FlashFixed::FromDouble(1.5), FlashFixed::FromDouble(-0.25), 1,
                                     FlashFixed::FromDouble(0.5), FlashFixed::FromDouble(-2.0), -300, 4000)));
  // 0x95 starts with add flag 1, multiply flag 0 and width 5, since 10 needs four magnitude bits
  // plus a sign. 6 + 3 × 5 = 21 bits in three bytes; the Rgb form writes no alpha term.
  cases.push_back(Record("colour transform without alpha, add terms only", 3, {0x95, 0x56, 0x00},
                         FlashColorTransform(1, FlashRGBA(10, -10, 0), 0, FlashRGBA()), FlashColorForm::Rgb));
  // -255 and 256 need 10 signed bits, so 0xE9 sets both flags and width 10. The Rgba form writes
  // eight terms: 6 + 80 = 86 bits in 11 bytes.
  cases.push_back(Record("colour transform with alpha, both term sets", 3,
                         {0xE9, 0x00, 0x20, 0x00, 0x04, 0x03, 0x01, 0x00, 0x00, 0xA0, 0x00},
                         FlashColorTransform(1, FlashRGBA(-255, 0, 10, 0), 1, FlashRGBA(256, 128, 0, 256)),
                         FlashColorForm::Rgba));
  // 300 is written as 255. The target starts with alpha 7 yet must equal FlashRGBA(255, 128, 0),
  // so an RGB read replaces the alpha as well.
  cases.push_back({"rgb colour clamps at 255", 1, {0xFF, 0x80, 0x00},
                   [](std::ostream& o) { Write(o, FlashRGBA(300, 128, 0), FlashColorForm::Rgb); },
                   [](std::istream& i) {
                     FlashRGBA c(1, 1, 1, 7);
                     Read(i, c, FlashColorForm::Rgb);
                     EXPECT_EQ(c, FlashRGBA(255, 128, 0));
                   }});
  cases.push_back(Record("rgba colour", 3, {0x01, 0x02, 0x03, 0x04}, FlashRGBA(1, 2, 3, 4), FlashColorForm::Rgba));
  // Integer part 0xFFFE (-2) comes first, then fraction 0x8000 (one half), each little-endian: -2
  // + 0.5 = -1.5.
  cases.push_back(Record("fixed 16.16 of -1.5", 1, {0xFE, 0xFF, 0x00, 0x80}, FlashFixed::FromDouble(-1.5)));
  // 0.8 × 256 = 204.8, stored as 204 (0xCC), not 205. This record writes the integer byte first.
  cases.push_back(Record("fixed 8.8 of 15.8", 1, {0x0F, 0xCC}, FlashFixed8::FromDouble(15.8)));
  // The stated length 0x03FD = 1021 is the 1000 body bytes given to the constructor plus the
  // 21-byte header: 8 fixed bytes, the 9-byte rect, then rate and count. The rate appears here as
  // 0xCC then 0x0F.
  cases.push_back({"header version 5, rate 15.8", 5,
                   Concat({{0x46, 0x57, 0x53, 0x05, 0xFD, 0x03, 0x00, 0x00}, rect9, {0xCC, 0x0F, 0x01, 0x00}}),
                   [](std::ostream& o) { Write(o, FlashHeader(5, 1000, 14400, 10800, 15.8, 1)); },
                   [](std::istream& i) {
                     FlashHeader h;
                     Read(i, h);
                     EXPECT_EQ(h.GetVersion(), 5);
                     EXPECT_EQ(h.GetFileLength(), 1021u);
                     EXPECT_EQ(h.GetFrameSize(), FlashRect(0, 0, 14400, 10800));
                     EXPECT_EQ(h.GetFrameRate(), FlashFixed8(15, 204));
                     EXPECT_EQ(h.GetFrameCount(), 1);
                     EXPECT_FALSE(h.IsCompressed());
                   }});

  // Whole movies: 550 x 400 pixels at 12 frames a second, one frame of a black background.
  const Bytes movieTags = {0x43, 0x02, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
  // Stated length 0x1E = 30: the 21-byte header plus the 9 tag bytes. 11000 × 8000 twips is 550 ×
  // 400 pixels at twenty twips each.
  cases.push_back(Movie("movie version 5", {0x46, 0x57, 0x53, 0x05, 0x1E, 0x00, 0x00, 0x00, 0x78, 0x00, 0x05, 0x5F, 0x00,
                                            0x00, 0x0F, 0xA0, 0x00, 0x00, 0x0C, 0x01, 0x00, 0x43, 0x02, 0x00, 0x00,
                                            0x00, 0x40, 0x00, 0x00, 0x00},
                        MovieSettings(5, 11000, 8000, 12.0, 1), movieTags));
  // The first eight bytes stay uncompressed and state 30, as in the plain movie, so the length
  // counts the inflated size. From 0x78 0xDA on, the bytes are a zlib stream.
  cases.push_back(Movie("compressed movie version 6",
                        {0x43, 0x57, 0x53, 0x06, 0x1E, 0x00, 0x00, 0x00, 0x78, 0xDA, 0xAB, 0x60, 0x60, 0x8D,
                         0x67, 0x60, 0xE0, 0x5F, 0xC0, 0xC0, 0xC0, 0xC3, 0xC8, 0xE0, 0xCC, 0xC4, 0xC0, 0xC0,
                         0xE0, 0x00, 0xC4, 0x00, 0x20, 0x2D, 0x02, 0x1E},
                        MovieSettings(6, 11000, 8000, 12.0, 1, true), movieTags));

  struct TagHeaderCase {
    uint16_t code;
    uint32_t length;
    Bytes bytes;
  };
  // The code takes the top ten bits and the length the low six: 12 << 6 | 62 = 0x033E, stored as
  // 3E 03. From length 63 on, the low bits are 0x3F and a 32-bit length follows, so 1023/70000
  // writes 0xFFFF then 0x00011170.
  for (const auto& t : std::vector<TagHeaderCase>{{12, 62, {0x3E, 0x03}},
                                                  {12, 63, {0x3F, 0x03, 0x3F, 0x00, 0x00, 0x00}},
                                                  {1, 0, {0x40, 0x00}},
                                                  {0, 0, {0x00, 0x00}},
                                                  {1023, 70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}}) {
    cases.push_back({"tag header " + std::to_string(t.code) + "/" + std::to_string(t.length), 1, t.bytes,
                     [t](std::ostream& o) { WriteTagHeader(o, FlashTagHeader(t.code, t.length)); },
                     [t](std::istream& i) {
                       FlashTagHeader h;
                       ReadTagHeader(i, h);
                       EXPECT_EQ(h.GetTagID(), t.code);
                       EXPECT_EQ(h.GetTagLength(), t.length);
                     }});
  }

  // A check on the tag code alone, for tags without a body.
  auto code = [](uint16_t c) { return [c](FlashTag& t) { EXPECT_EQ(t.GetTagID(), c); }; };
  cases.push_back(Tag<FlashTagEnd>("End", 1, {0x00, 0x00}, [] { return std::make_unique<FlashTagEnd>(); }, code(0)));
  cases.push_back(Tag<FlashTagShowFrame>("ShowFrame", 1, {0x40, 0x00},
                                         [] { return std::make_unique<FlashTagShowFrame>(); }, code(1)));
  cases.push_back(Tag<FlashTagBackgroundColor>(
      "background 255 128 0", 1, {0x43, 0x02, 0xFF, 0x80, 0x00},
      [] { return std::make_unique<FlashTagBackgroundColor>(255, 128, 0); }, [](FlashTagBackgroundColor& t) {
        // 0x0243 gives code 9 and length 3, one byte per colour.
        EXPECT_EQ(t.GetTagID(), 9);
        EXPECT_EQ(t.r, 255);
        EXPECT_EQ(t.g, 128);
        EXPECT_EQ(t.b, 0);
      }));
  // 0x00C2 gives code 3 and length 2; the id is stored little-endian, as 34 12.
  cases.push_back(Tag<FreeCharacter>(
      "FreeCharacter", 1, {0xC2, 0x00, 0x34, 0x12},
      [] {
        auto t = std::make_unique<FreeCharacter>();
        t->characterId = 0x1234;
        return t;
      },
      [](FreeCharacter& t) { EXPECT_EQ(t.characterId, 0x1234); }));
  // 0x0600 gives code 24 and length 0; an empty body reads as hasText 0.
  cases.push_back(Tag<FlashTagProtect>("Protect without text", 2, {0x00, 0x06},
                                       [] { return std::make_unique<FlashTagProtect>(); },
                                       [](FlashTagProtect& t) { EXPECT_EQ(t.hasText, 0); }));
  // 0x0E83 gives code 58 and length 3: "ab" and its terminator.
  cases.push_back(Tag<FlashTagEnableDebugger>(
      "EnableDebugger with text", 5, {0x83, 0x0E, 'a', 'b', 0x00},
      [] {
        auto t = std::make_unique<FlashTagEnableDebugger>();
        t->hasText = 1;
        t->text = "ab";
        return t;
      },
      [](FlashTagEnableDebugger& t) {
        EXPECT_EQ(t.text, "ab");
        EXPECT_EQ(t.hasText, 1);
      }));
  // There is no make: the label exists only as read. Writing what was read must return the same
  // nine bytes, anchor byte included.
  cases.push_back(Tag<FlashTagLabelFrame>("FrameLabel with anchor", 6, {0xC7, 0x0A, 'h', 'e', 'l', 'l', 'o', 0x00, 0x01},
                                          nullptr, [](FlashTagLabelFrame& t) {
                                            EXPECT_EQ(t.GetLabel(), "hello");
                                            EXPECT_TRUE(t.IsAnchor());
                                          }));
  // 0x0E08 gives code 56 and length 8: the count 1, then each entry's id (5) and null-terminated
  // name ("abc").
  cases.push_back(Tag<FlashTagExportAssets>(
      "ExportAssets one entry", 5, {0x08, 0x0E, 0x01, 0x00, 0x05, 0x00, 'a', 'b', 'c', 0x00},
      [] {
        auto t = std::make_unique<FlashTagExportAssets>();
        t->AddAsset("abc", 5);
        return t;
      },
      [](FlashTagExportAssets& t) {
        ASSERT_EQ(t.Names().size(), 1u);
        EXPECT_EQ(t.Names()[0], "abc");
        EXPECT_EQ(t.Ids()[0], 5);
      }));
  // 0x0E48 gives code 57 and length 8: the URL "u" with its terminator, count 1, then id 7 and
  // "x".
  cases.push_back(Tag<FlashTagImportAssets>(
      "ImportAssets one entry", 5, {0x48, 0x0E, 'u', 0x00, 0x01, 0x00, 0x07, 0x00, 'x', 0x00}, nullptr,
      [](FlashTagImportAssets& t) {
        EXPECT_EQ(t.GetURL(), "u");
        ASSERT_EQ(t.Names().size(), 1u);
        EXPECT_EQ(t.Names()[0], "x");
        EXPECT_EQ(t.Ids()[0], 7);
      }));
  // 0xFFC4 gives code 1023 and length 4; the pointer is four little-endian bytes.
  cases.push_back(Tag<FlashTagDefineBitsPtr>(
      "DefineBitsPtr", 1, {0xC4, 0xFF, 0x78, 0x56, 0x34, 0x12},
      [] { return std::make_unique<FlashTagDefineBitsPtr>(0x12345678); },
      [](FlashTagDefineBitsPtr& t) {
        EXPECT_EQ(t.GetTagID(), 1023);
        EXPECT_EQ(t.pointer, 0x12345678u);
      }));
  // Length 1: the body is the ActionEnd byte alone, which leaves no actions.
  cases.push_back(Tag<FlashTagDoAction>("empty DoAction", 3, {0x01, 0x03, 0x00},
                                        [] { return std::make_unique<FlashTagDoAction>(); },
                                        [](FlashTagDoAction& t) {
                                          EXPECT_EQ(t.GetTagID(), 12);
                                          EXPECT_TRUE(t.GetActions().empty());
                                        }));
  // Display list.
  cases.push_back(Tag<PlaceObject>(
      "PlaceObject without colour transform", 1, {0x06, 0x01, 0x03, 0x00, 0x02, 0x00, 0x02, 0x00},
      [] { return std::make_unique<PlaceObject>(2, 3, FlashMatrix()); },
      [](PlaceObject& t) {
        // 0x0106 gives code 4 and length 6: character 3, depth 2 and the two-byte default matrix.
        // The body ends there, so no colour transform is read.
        EXPECT_EQ(t.characterId, 3);
        EXPECT_EQ(t.depth, 2);
        EXPECT_EQ(t.matrix, FlashMatrix());
        EXPECT_EQ(t.hasColorTransform, 0);
      }));
  // Length 9: the same fields plus the three bytes of the colour transform case. With no flag for
  // it, only the bytes left in the body show the transform is there.
  cases.push_back(Tag<PlaceObject>(
      "PlaceObject with a colour transform without alpha", 1,
      {0x09, 0x01, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x95, 0x56, 0x00},
      [] {
        return std::make_unique<PlaceObject>(1, 1, FlashMatrix(),
                                             FlashColorTransform(1, FlashRGBA(10, -10, 0), 0, FlashRGBA()));
      },
      [](PlaceObject& t) {
        EXPECT_EQ(t.hasColorTransform, 1);
        EXPECT_EQ(t.colorTransform, FlashColorTransform(1, FlashRGBA(10, -10, 0), 0, FlashRGBA()));
      }));
  // 0x0687 gives code 26 and length 7: flags 0x06 for character and matrix, then depth 1,
  // character 1 and the default matrix.
  cases.push_back(Tag<PlaceObject2>(
      "PlaceObject2 character and matrix", 3, {0x87, 0x06, 0x06, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00},
      [] {
        auto t = std::make_unique<PlaceObject2>();
        t->hasCharacter = t->hasMatrix = 1;
        t->characterId = t->depth = 1;
        return t;
      },
      [](PlaceObject2& t) {
        EXPECT_EQ(t.hasCharacter, 1);
        EXPECT_EQ(t.hasMatrix, 1);
        EXPECT_EQ(t.hasColorTransform + t.hasName + t.hasRatio + t.hasClipDepth + t.move, 0);
        EXPECT_EQ(t.characterId, 1);
        EXPECT_EQ(t.depth, 1);
      }));
  // Flags 0x01 alone mark a move; only the depth follows, for a length of 3.
  cases.push_back(Tag<PlaceObject2>(
      "PlaceObject2 move only", 3, {0x83, 0x06, 0x01, 0x07, 0x00},
      [] {
        auto t = std::make_unique<PlaceObject2>();
        t->move = 1;
        t->depth = 7;
        return t;
      },
      [](PlaceObject2& t) {
        EXPECT_EQ(t.move, 1);
        EXPECT_EQ(t.hasCharacter, 0);
        EXPECT_EQ(t.depth, 7);
      }));
  // Flags 0x7E set every part but move. Length 25 = flags 1, depth 2, character 2, matrix 2,
  // transform 11, ratio 2, "ab" with terminator 3 and clip depth 2, in that order.
  cases.push_back(Tag<PlaceObject2>(
      "PlaceObject2 every field", 3,
      {0x99, 0x06, 0x7E, 0x03, 0x00, 0x02, 0x00, 0x02, 0x00, 0xE9, 0x00, 0x20, 0x00, 0x04, 0x03, 0x01,
       0x00, 0x00, 0xA0, 0x00, 0x34, 0x12, 'a', 'b', 0x00, 0x05, 0x00},
      [] {
        auto t = std::make_unique<PlaceObject2>();
        t->hasClipDepth = t->hasName = t->hasRatio = t->hasColorTransform = t->hasMatrix = t->hasCharacter = 1;
        t->depth = 3;
        t->characterId = 2;
        t->colorTransform = FlashColorTransform(1, FlashRGBA(-255, 0, 10, 0), 1, FlashRGBA(256, 128, 0, 256));
        t->ratio = 0x1234;
        t->name = "ab";
        t->clipDepth = 5;
        return t;
      },
      [](PlaceObject2& t) {
        EXPECT_EQ(t.depth, 3);
        EXPECT_EQ(t.characterId, 2);
        EXPECT_EQ(t.colorTransform, FlashColorTransform(1, FlashRGBA(-255, 0, 10, 0), 1, FlashRGBA(256, 128, 0, 256)));
        EXPECT_EQ(t.ratio, 0x1234);
        EXPECT_EQ(t.name, "ab");
        EXPECT_EQ(t.clipDepth, 5);
        EXPECT_EQ(t.move, 0);
      }));
  // 0x0144 gives code 5 and length 4: character 3, then depth 2.
  cases.push_back(Tag<RemoveObject>(
      "RemoveObject", 1, {0x44, 0x01, 0x03, 0x00, 0x02, 0x00},
      [] {
        auto t = std::make_unique<RemoveObject>();
        t->characterId = 3;
        t->depth = 2;
        return t;
      },
      [](RemoveObject& t) {
        EXPECT_EQ(t.characterId, 3);
        EXPECT_EQ(t.depth, 2);
      }));
  // Code 28, length 2: only the depth.
  cases.push_back(Tag<RemoveObject2>("RemoveObject2", 3, {0x02, 0x07, 0x02, 0x00},
                                     [] {
                                       auto t = std::make_unique<RemoveObject2>();
                                       t->depth = 2;
                                       return t;
                                     },
                                     [](RemoveObject2& t) { EXPECT_EQ(t.depth, 2); }));

  // Shapes.
  auto shapeCase = [](std::string name, Bytes bytes, FlashShape shape) {
    // Shape records alone, without style arrays. Each case starts with 0x11: one bit each for fill
    // and line style indices.
    return ByteCase{std::move(name), 1, std::move(bytes), [shape](std::ostream& o) { WriteShapeRecords(o, shape, 1); },
                    [shape](std::istream& i) {
                      FlashShape read;
                      ReadShapeRecords(i, read, 1);
                      EXPECT_EQ(read, shape);
                    }};
  };
  {
    FlashShape shape;
    // An edge of (0, 0) must survive as an edge record rather than be dropped.
    shape.AddStraightEdge(0, 0);
    cases.push_back(shapeCase("shape with an edge of length zero", {0x11, 0xC5, 0x00, 0x00}, shape));
  }
  {
    FlashShape shape;
    // A one-axis edge: the writer uses the horizontal form, with four signed bits holding 5.
    shape.AddStraightEdge(5, 0);
    cases.push_back(shapeCase("shape with a horizontal edge", {0x11, 0xC8, 0x50, 0x00}, shape));
  }
  // 0x0825 gives code 32 and length 37.
  cases.push_back(Tag<FlashTagDefineShape3>(
      "DefineShape3 filled and outlined square", 3,
      {0x25, 0x08, 0x01, 0x00, 0x6F, 0xE7, 0x10, 0x69, 0xF9, 0xC4, 0x1A, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x00,
       0xFF, 0x01, 0x14, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x11, 0x2C, 0x27, 0xD0, 0xFA, 0x1D, 0x2F, 0xA1, 0xD1,
       0x06, 0x1D, 0x30, 0x60, 0x00},
      [] {
        auto t = std::make_unique<FlashTagDefineShape3>();
        t->SetCharacterId(1);
        t->shape = SquareShape();
        return t;
      },
      [](FlashTagDefineShape3& t) {
        EXPECT_EQ(t.GetCharacterId(), 1);
        // The bounds are computed, not set by the test: the square's 0..2000 widened by the
        // 100-twip margin that an empty shape also gets.
        EXPECT_EQ(t.bounds, FlashRect(-100, -100, 2100, 2100));
        EXPECT_EQ(t.shape, SquareShape());
      }));
  // 0x05AA gives code 22 and length 42.
  cases.push_back(Tag<FlashTagDefineShape2>(
      "DefineShape2 gradient, curve and new styles", 2,
      {0xAA, 0x05, 0x02, 0x00, 0x48, 0x01, 0xE1, 0x56, 0x23, 0x00, 0x01, 0x10, 0x02, 0x00, 0x02, 0x00, 0xFF,
       0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x10, 0x15, 0x0C, 0x99, 0xD9, 0x45, 0x6C, 0x3C, 0xA1, 0x28,
       0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x10, 0xC8, 0x90, 0x00},
      [] {
        auto t = std::make_unique<FlashTagDefineShape2>();
        t->SetCharacterId(2);
        t->shape = GradientShape();
        return t;
      },
      [](FlashTagDefineShape2& t) {
        EXPECT_EQ(t.GetCharacterId(), 2);
        // The curve's control point (110, -70) sets the lowest y and its anchor (140, -30) the
        // greatest x. With the 100 margin this gives x 0..240 and y -170..70; the edge to (133,
        // -30) changes neither.
        EXPECT_EQ(t.bounds, FlashRect(0, -170, 240, 70));
        EXPECT_EQ(t.shape, GradientShape());
      }));

  // Sprites and movie references.
  cases.push_back(Tag<FlashTagSprite>("empty sprite", 3, {0xC6, 0x09, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
                                      [] {
                                        auto t = std::make_unique<FlashTagSprite>();
                                        t->SetCharacterId(1);
                                        return t;
                                      },
                                      [](FlashTagSprite& t) {
                                        // 0x09C6 gives code 39 and length 6: sprite id 1, frame
                                        // count 0 and an End tag that the writer adds, though no
                                        // tags were added.
                                        EXPECT_EQ(t.GetCharacterId(), 1);
                                        EXPECT_EQ(t.frameCount, 0);
                                        EXPECT_TRUE(t.GetTags().empty());
                                      }));
  // Length 17: id 2, frame count 1, the five-byte move-only PlaceObject2, ShowFrame, the raw tag
  // with header 0x0402 (16 << 6 | 2) and its two bytes, then End.
  cases.push_back(Tag<FlashTagSprite>(
      "sprite with its own frame and a tag kept raw", 3,
      {0xD1, 0x09, 0x02, 0x00, 0x01, 0x00, 0x83, 0x06, 0x01, 0x07, 0x00, 0x40, 0x00, 0x02, 0x04, 0x05, 0x00,
       0x00, 0x00},
      [] {
        auto t = std::make_unique<FlashTagSprite>();
        t->SetCharacterId(2);
        auto move = std::make_unique<PlaceObject2>();
        move->move = 1;
        move->depth = 7;
        t->AddTag(std::move(move), true);
        t->AddTag(std::make_unique<FlashTagShowFrame>(), true);
        t->AddTag(std::make_unique<FlashTagRaw>(16, std::string("\x05\x00", 2)), true);
        return t;
      },
      [](FlashTagSprite& t) {
        EXPECT_EQ(t.frameCount, 1);
        ASSERT_EQ(t.GetTags().size(), 3u);
        auto* place = dynamic_cast<PlaceObject2*>(t.GetTags()[0].get());
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->depth, 7);
        EXPECT_TRUE(t.GetTags()[1]->IsFrameBoundary());
        auto* raw = dynamic_cast<FlashTagRaw*>(t.GetTags()[2].get());
        ASSERT_NE(raw, nullptr);
        // A kind without its own class stays raw through the round trip and keeps code 16.
        EXPECT_EQ(raw->rawCode, 16);
      }));
  // 0x0988 gives code 38 and length 8: id 3, then "a.swf" and its terminator.
  cases.push_back(Tag<FlashTagDefineMovie>("DefineMovie", 4, {0x88, 0x09, 0x03, 0x00, 'a', '.', 's', 'w', 'f', 0x00},
                                           [] {
                                             auto t = std::make_unique<FlashTagDefineMovie>();
                                             t->SetCharacterId(3);
                                             t->name = "a.swf";
                                             return t;
                                           },
                                           [](FlashTagDefineMovie& t) {
                                             EXPECT_EQ(t.GetCharacterId(), 3);
                                             EXPECT_EQ(t.name, "a.swf");
                                           }));

  // Sounds.
  cases.push_back(Tag<FlashTagDefineSound>(
      "DefineSound uncompressed", 1,
      {0x8F, 0x03, 0x01, 0x00, 0x0F, 0x02, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8},
      [] {
        // 0x038F gives code 14 and length 15: id 2 bytes, format 1, sample count 4, then the 8
        // data bytes to the end of the body.
        auto t = std::make_unique<FlashTagDefineSound>(0x0F, 2, std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8});
        t->SetCharacterId(1);
        return t;
      },
      [](FlashTagDefineSound& t) {
        EXPECT_EQ(t.GetCharacterId(), 1);
        EXPECT_EQ(t.format, 0x0F);
        EXPECT_FALSE(t.IsMP3());
        EXPECT_EQ(t.sampleCount, 2u);
        EXPECT_EQ(t.data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
      }));
  // Length 13: id, format, sample count 0x0480 = 1152, a 2-byte seek count, then 4 data bytes.
  // Built with format 0x0E, the MP3 class writes 0x2E, and the plain class reading it reports
  // IsMP3.
  cases.push_back(Tag<FlashTagDefineSound>(
      "DefineSound MP3 with seek samples", 4,
      {0x8D, 0x03, 0x02, 0x00, 0x2E, 0x80, 0x04, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFB, 0x90, 0x00},
      [] {
        auto t = std::make_unique<FlashTagDefineSoundMP3>(0x0E, 1152, std::vector<uint8_t>{0xFF, 0xFB, 0x90, 0x00}, 0);
        t->SetCharacterId(2);
        return t;
      },
      [](FlashTagDefineSound& t) {
        EXPECT_TRUE(t.IsMP3());
        EXPECT_EQ(t.sampleCount, 1152u);
        EXPECT_EQ(t.seekSamples, 0);
        EXPECT_EQ(t.data.size(), 4u);
      }));
  {
    FlashSoundInfo looped;
    // Flags 0x0C bring the loop count and the envelope into the record.
    looped.flags = 0x0C;
    looped.loopCount = 3;
    looped.envelope = {{0, 32768, 0}, {44100, 0, 32768}};
    // 0x03D6 gives code 15 and length 22: sound id, flags, loop count 3 as 16 bits, envelope count
    // 2, then per point a 32-bit position and 16-bit left and right levels; 44100 is 0x0000AC44.
    cases.push_back(Tag<FlashTagStartSound>(
        "StartSound looped with an envelope", 1,
        {0xD6, 0x03, 0x01, 0x00, 0x0C, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00,
         0x44, 0xAC, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80},
        [looped] {
          auto t = std::make_unique<FlashTagStartSound>();
          t->soundId = 1;
          t->info = looped;
          return t;
        },
        [looped](FlashTagStartSound& t) {
          EXPECT_EQ(t.soundId, 1);
          EXPECT_EQ(t.info, looped);
        }));
    FlashSoundInfo cut;
    cut.flags = 0x03;
    cut.inPoint = 100;
    cut.outPoint = 2000;
    // Flags 0x03 bring the in and out points as 32-bit values: 100 = 0x64 and 2000 = 0x07D0.
    cases.push_back(Record("sound info with in and out points", 1,
                           {0x03, 0x64, 0x00, 0x00, 0x00, 0xD0, 0x07, 0x00, 0x00}, cut));
    // With no flags, only the flags byte is written.
    cases.push_back(Record("sound info without flags", 1, {0x00}, FlashSoundInfo()));
  }
  // 0x0B44 gives code 45 and length 4. The arguments run playback rate, size, type, compression,
  // stream rate, size, type and sample count. 0x0B packs rate 2 in two bits, then size 1 and type
  // 1; 0x2B adds compression 2 in the high nibble.
  cases.push_back(Tag<FlashTagSoundStreamHead2>(
      "SoundStreamHead2 22 kHz 16-bit stereo MP3", 3, {0x44, 0x0B, 0x0B, 0x2B, 0x80, 0x04},
      [] { return std::make_unique<FlashTagSoundStreamHead2>(2, 1, 1, 2, 2, 1, 1, 1152); },
      [](FlashTagSoundStreamHead2& t) {
        EXPECT_EQ(t.GetTagID(), kTagSoundStreamHead2);
        EXPECT_EQ(t.playbackRate, 2);
        EXPECT_EQ(t.compression, 2);
        EXPECT_EQ(t.streamType, 1);
        EXPECT_EQ(t.sampleCount, 1152);
      }));
  // The same layout under code 18: 0x06 from rate 1, size 1 and type 0 in both bytes, then 100
  // samples.
  cases.push_back(Tag<FlashTagSoundStreamHead>(
      "SoundStreamHead 11 kHz 16-bit mono", 1, {0x84, 0x04, 0x06, 0x06, 0x64, 0x00},
      [] { return std::make_unique<FlashTagSoundStreamHead>(1, 1, 0, 0, 1, 1, 0, 100); },
      [](FlashTagSoundStreamHead& t) {
        EXPECT_EQ(t.GetTagID(), kTagSoundStreamHead);
        EXPECT_EQ(t.streamRate, 1);
        EXPECT_EQ(t.streamSize, 1);
        EXPECT_EQ(t.sampleCount, 100);
      }));
  // Code 19, length 3: the body is the sound data alone.
  cases.push_back(Tag<FlashTagSoundStreamBlock>(
      "SoundStreamBlock", 1, {0xC3, 0x04, 0xAA, 0xBB, 0xCC},
      [] { return std::make_unique<FlashTagSoundStreamBlock>(std::vector<uint8_t>{0xAA, 0xBB, 0xCC}); },
      [](FlashTagSoundStreamBlock& t) { EXPECT_EQ(t.data, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC})); }));
  // Length 6: sample count 576 = 0x0240, a 16-bit seek value of 0, then the data.
  cases.push_back(Tag<FlashTagSoundStreamBlockMP3>(
      "SoundStreamBlock of an MP3 stream", 4, {0xC6, 0x04, 0x40, 0x02, 0x00, 0x00, 0xFF, 0xFB},
      [] { return std::make_unique<FlashTagSoundStreamBlockMP3>(576, 0, std::vector<uint8_t>{0xFF, 0xFB}); },
      [](FlashTagSoundStreamBlockMP3& t) {
        EXPECT_EQ(t.sampleCount, 576);
        EXPECT_EQ(t.data, (std::vector<uint8_t>{0xFF, 0xFB}));
      }));

  // Buttons. Their actions are a Stop (07) and a Play (06).
  static FlashActionRecord stop, play;
  // AddAction receives addresses, and make runs after Cases() returns, so these records need
  // static storage. Static storage also lets the lambdas use them without capture.
  stop.SetActionCode(0x07);
  play.SetActionCode(0x06);
  auto codes = [](const std::vector<FlashActionRecord*>& actions) {
    std::vector<int> c;
    for (const FlashActionRecord* a : actions) c.push_back(a->GetActionCode());
    return c;
  };
  FlashButtonRecord upOverDownHit;
  // 0x0F sets all four state bits.
  upOverDownHit.flags = 0x0F;
  upOverDownHit.characterId = 2;
  upOverDownHit.depth = 1;
  // The extra argument goes to both Write and Read. The seven bytes are flags, character 2, depth
  // 1 and the default matrix; no colour transform is written in this form.
  cases.push_back(Record("button record of DefineButton", 1, {0x0F, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00},
                         upOverDownHit, uint32_t{1}));
  cases.push_back(Tag<FlashTagDefineButton>(
      "DefineButton with a Stop on release", 1,
      {0xCC, 0x01, 0x01, 0x00, 0x0F, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x07, 0x00},
      [upOverDownHit] {
        // 0x01CC gives code 7 and length 12: id, the seven-byte record, a zero ending the records,
        // the Stop and ActionEnd.
        auto t = std::make_unique<FlashTagDefineButton>();
        t->SetCharacterId(1);
        t->AddButtonRecord(upOverDownHit);
        t->AddAction(&stop);
        return t;
      },
      [upOverDownHit, codes](FlashTagDefineButton& t) {
        EXPECT_EQ(t.GetCharacterId(), 1);
        ASSERT_EQ(t.records.size(), 1u);
        EXPECT_EQ(t.records[0], upOverDownHit);
        EXPECT_EQ(codes(t.actions), std::vector<int>{0x07});
      }));
  FlashButtonRecord up;
  up.flags = 0x01;
  up.characterId = 2;
  up.depth = 1;
  // 0x089A gives code 34 and length 26. Offset 0x000B counts from its own first byte to the first
  // condition entry. Each entry starts with the offset to the next (6 for the first, 0 for the
  // last), then a 16-bit condition and actions ending in ActionEnd.
  cases.push_back(Tag<FlashTagDefineButton2>(
      "DefineButton2 with two condition entries", 3,
      {0x9A, 0x08, 0x03, 0x00, 0x00, 0x0B, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x24, 0x00,
       0x06, 0x00, 0x08, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00},
      [up] {
        auto t = std::make_unique<FlashTagDefineButton2>();
        t->SetCharacterId(3);
        t->AddButtonRecord(up);
        t->AddCondAction({&stop}, 0x0008);
        t->AddCondAction({&play}, 0x0001);
        return t;
      },
      [up, codes](FlashTagDefineButton2& t) {
        EXPECT_EQ(t.trackAsMenu, 0);
        ASSERT_EQ(t.records.size(), 1u);
        EXPECT_EQ(t.records[0], up);
        ASSERT_EQ(t.condActions.size(), 2u);
        EXPECT_EQ(t.condActions[0].condition, 0x0008);
        EXPECT_EQ(codes(t.condActions[0].actions), std::vector<int>{0x07});
        EXPECT_EQ(t.condActions[1].condition, 0x0001);
        EXPECT_EQ(codes(t.condActions[1].actions), std::vector<int>{0x06});
      }));
  // The flags byte 0x01 is trackAsMenu; with no condition entries the offset is 0.
  cases.push_back(Tag<FlashTagDefineButton2>(
      "DefineButton2 without condition entries", 3,
      {0x8E, 0x08, 0x04, 0x00, 0x01, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x24, 0x00},
      [up] {
        auto t = std::make_unique<FlashTagDefineButton2>();
        t->SetCharacterId(4);
        t->trackAsMenu = 1;
        t->AddButtonRecord(up);
        return t;
      },
      [](FlashTagDefineButton2& t) {
        EXPECT_EQ(t.trackAsMenu, 1);
        EXPECT_EQ(t.records.size(), 1u);
        EXPECT_TRUE(t.condActions.empty());
      }));
  // 0x044B gives code 17 and length 11: the button id, then four sound slots. An id of 0 stands
  // alone, while id 5 is followed by its info, a single flags byte of 0.
  cases.push_back(Tag<FlashTagDefineButtonSound>(
      "DefineButtonSound with a sound on rolling over", 2,
      {0x4B, 0x04, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      [] {
        auto t = std::make_unique<FlashTagDefineButtonSound>();
        t->buttonId = 3;
        t->sounds[1].soundId = 5;
        return t;
      },
      [](FlashTagDefineButtonSound& t) {
        EXPECT_EQ(t.buttonId, 3);
        EXPECT_EQ(t.sounds[0].soundId, 0);
        EXPECT_EQ(t.sounds[1].soundId, 5);
        EXPECT_EQ(t.sounds[1].info, FlashSoundInfo());
      }));

  // Bitmaps.
  cases.push_back(Tag<FlashTagDefineBitsJPEG1>("DefineBits", 1, {0x85, 0x01, 0x01, 0x00, 0xAA, 0xBB, 0xCC},
                                               [] {
                                                 // 0x0185 gives code 6 and length 5: the id, then the
                                                 // data up to the end of the body.
                                                 auto t = std::make_unique<FlashTagDefineBitsJPEG1>();
                                                 t->SetCharacterId(1);
                                                 t->data = {0xAA, 0xBB, 0xCC};
                                                 return t;
                                               },
                                               [](FlashTagDefineBitsJPEG1& t) {
                                                 EXPECT_EQ(t.GetCharacterId(), 1);
                                                 EXPECT_EQ(t.data, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
                                               }));
  // 0x0204 gives code 8 and length 4: the data alone, with no id.
  cases.push_back(Tag<FlashTagJPEGTables>("JPEGTables", 1, {0x04, 0x02, 0xFF, 0xD8, 0xFF, 0xD9},
                                          [] {
                                            auto t = std::make_unique<FlashTagJPEGTables>();
                                            t->data = {0xFF, 0xD8, 0xFF, 0xD9};
                                            return t;
                                          },
                                          [](FlashTagJPEGTables& t) { EXPECT_EQ(t.data.size(), 4u); }));
  // 0x0552 gives code 21 and length 18. The ten data bytes sit between four leading marker bytes
  // and two closing ones. Reading strips them, so the data compares equal to what was set.
  cases.push_back(Tag<FlashTagDefineBitsJPEG2>(
      "DefineBitsJPEG2 with its leading and closing marker bytes", 2,
      {0x52, 0x05, 0x02, 0x00, 0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 2, 3, 4, 5, 6, 7, 0xFF, 0xD9, 0xFF, 0xD9},
      [] {
        auto t = std::make_unique<FlashTagDefineBitsJPEG2>();
        t->SetCharacterId(2);
        t->data = {0xFF, 0xD8, 2, 3, 4, 5, 6, 7, 0xFF, 0xD9};
        return t;
      },
      [](FlashTagDefineBitsJPEG2& t) {
        EXPECT_EQ(t.data, (std::vector<uint8_t>{0xFF, 0xD8, 2, 3, 4, 5, 6, 7, 0xFF, 0xD9}));
      }));
  const std::vector<uint8_t> tinyJpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01,
                                         0x00, 0x02, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
  // 0x08E1 gives code 35 and length 33: id, a 32-bit JPEG size of 0x11 = 17, the JPEG, then a zlib
  // stream to the end of the body that inflates to the two alpha bytes.
  cases.push_back(Tag<FlashTagDefineBitsJPEG3>(
      "DefineBitsJPEG3 with its alpha compressed", 3,
      {0xE1, 0x08, 0x04, 0x00, 0x11, 0x00, 0x00, 0x00, 0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00,
       0x02, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9, 0x78, 0xDA, 0x6B, 0xF8, 0x0F, 0x00, 0x02, 0x01, 0x01, 0x80},
      [tinyJpeg] {
        auto t = std::make_unique<FlashTagDefineBitsJPEG3>();
        t->SetCharacterId(4);
        t->jpeg = tinyJpeg;
        t->alpha = {0x80, 0xFF};
        return t;
      },
      [tinyJpeg](FlashTagDefineBitsJPEG3& t) {
        EXPECT_EQ(t.jpeg, tinyJpeg);
        EXPECT_EQ(t.alpha, (std::vector<uint8_t>{0x80, 0xFF}));
      }));
  // 0x051A gives code 20 and length 26: id, format 3, width 3, height 2, a table size byte of 1
  // for two colours, then zlib data. Rows of 3 pixels pad to RowBytes 4, so there are 2 × 4 = 8
  // pixel bytes.
  cases.push_back(Tag<FlashTagDefineBitsLossless>(
      "DefineBitsLossless colour-mapped with padded rows", 2,
      {0x1A, 0x05, 0x05, 0x00, 0x03, 0x03, 0x00, 0x02, 0x00, 0x01, 0x78, 0xDA, 0xFB, 0xCF,
       0x00, 0x04, 0xFF, 0x19, 0x18, 0x19, 0x40, 0x88, 0x01, 0x00, 0x17, 0x02, 0x02, 0x01},
      [] {
        auto t = std::make_unique<FlashTagDefineBitsLossless>();
        t->SetCharacterId(5);
        t->format = 3;
        t->width = 3;
        t->height = 2;
        t->colorTable = {FlashRGBA(255, 0, 0), FlashRGBA(0, 0, 255)};
        t->pixels = {0, 1, 0, 0, 1, 0, 0, 0};
        return t;
      },
      [](FlashTagDefineBitsLossless& t) {
        EXPECT_EQ(t.format, 3);
        EXPECT_EQ(t.RowBytes(), 4u);
        EXPECT_EQ(t.colorTable, (std::vector<FlashRGBA>{FlashRGBA(255, 0, 0), FlashRGBA(0, 0, 255)}));
        EXPECT_EQ(t.pixels, (std::vector<uint8_t>{0, 1, 0, 0, 1, 0, 0, 0}));
      }));
  // The same layout under code 36, with alpha in each table colour; the second colour's alpha of
  // 128 must survive.
  cases.push_back(Tag<FlashTagDefineBitsLossless2>(
      "DefineBitsLossless2 colour-mapped with alpha in its table", 3,
      {0x1C, 0x09, 0x07, 0x00, 0x03, 0x03, 0x00, 0x02, 0x00, 0x01, 0x78, 0xDA, 0xFB, 0xCF, 0xC0,
       0xF0, 0x1F, 0x88, 0x1A, 0x18, 0x18, 0x19, 0x40, 0x88, 0x01, 0x00, 0x2B, 0x74, 0x03, 0x80},
      [] {
        auto t = std::make_unique<FlashTagDefineBitsLossless2>();
        t->SetCharacterId(7);
        t->format = 3;
        t->width = 3;
        t->height = 2;
        t->colorTable = {FlashRGBA(255, 0, 0, 255), FlashRGBA(0, 0, 255, 128)};
        t->pixels = {0, 1, 0, 0, 1, 0, 0, 0};
        return t;
      },
      [](FlashTagDefineBitsLossless2& t) {
        EXPECT_EQ(t.colorTable, (std::vector<FlashRGBA>{FlashRGBA(255, 0, 0, 255), FlashRGBA(0, 0, 255, 128)}));
      }));
  // 0x0913 gives code 36 and length 19. Format 5 has no table byte, so zlib data follows the
  // height. make never sets format, yet 5 is written and read back; 8 bytes are 1 × 2 pixels of 4
  // bytes each.
  cases.push_back(Tag<FlashTagDefineBitsLossless2>(
      "DefineBitsLossless2 of 32-bit pixels", 3,
      {0x13, 0x09, 0x06, 0x00, 0x05, 0x01, 0x00, 0x02, 0x00, 0x78, 0xDA, 0xFB, 0xFF, 0x9F, 0x01, 0x0C, 0x00, 0x0E, 0xF9,
       0x01, 0xFF},
      [] {
        auto t = std::make_unique<FlashTagDefineBitsLossless2>();
        t->SetCharacterId(6);
        t->width = 1;
        t->height = 2;
        t->pixels = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
        return t;
      },
      [](FlashTagDefineBitsLossless2& t) {
        EXPECT_EQ(t.format, 5);
        EXPECT_EQ(t.pixels, (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
      }));

  // Fonts. The glyph is one horizontal edge.
  FlashShape edge;
  // The same edge as the horizontal shape case, so the glyph writes 11 C8 50 00.
  edge.AddStraightEdge(5, 0);
  // 0x0288 gives code 10 and length 8: id, then one 16-bit offset of 2. That is the size of the
  // offset table itself, so the glyph follows at once.
  cases.push_back(Tag<FlashTagDefineFont>("DefineFont with one glyph", 1,
                                          {0x88, 0x02, 0x01, 0x00, 0x02, 0x00, 0x11, 0xC8, 0x50, 0x00},
                                          [edge] {
                                            auto t = std::make_unique<FlashTagDefineFont>();
                                            t->SetCharacterId(1);
                                            // AddGlyph returns the new glyph's index, and
                                            // FindGlyph maps a code back to it, or gives -1 when
                                            // absent.
                                            EXPECT_EQ(t->AddGlyph(edge, 'A'), 0);
                                            EXPECT_EQ(t->FindGlyph('A'), 0);
                                            EXPECT_EQ(t->FindGlyph('B'), -1);
                                            return t;
                                          },
                                          [edge](FlashTagDefineFont& t) {
                                            ASSERT_EQ(t.glyphs.size(), 1u);
                                            EXPECT_EQ(t.glyphs[0], edge);
                                          }));
  // With no glyphs, the body is the id alone and has no offset table.
  cases.push_back(Tag<FlashTagDefineFont>("DefineFont without glyphs", 1, {0x82, 0x02, 0x09, 0x00},
                                          [] {
                                            auto t = std::make_unique<FlashTagDefineFont>();
                                            t->SetCharacterId(9);
                                            return t;
                                          },
                                          [](FlashTagDefineFont& t) {
                                            EXPECT_EQ(t.GetCharacterId(), 9);
                                            EXPECT_TRUE(t.glyphs.empty());
                                          }));
  for (uint8_t flags : {0, 1}) {
    // 0x034C gives code 13 and length 12: id, name length 5, "Arial", flags, then three 8-bit
    // codes. With flags 1, 0x034F gives length 15 because each code widens to 16 bits.
    const Bytes bytes = flags ? Bytes{0x4F, 0x03, 0x01, 0x00, 0x05, 'A', 'r', 'i', 'a', 'l', 0x01, 0x41, 0x00, 0x42, 0x00, 0x43, 0x00}
                              : Bytes{0x4C, 0x03, 0x01, 0x00, 0x05, 'A', 'r', 'i', 'a', 'l', 0x00, 0x41, 0x42, 0x43};
    cases.push_back(Tag<FlashTagDefineFontInfo>(
        flags ? "DefineFontInfo with 16-bit codes" : "DefineFontInfo with 8-bit codes", 1, bytes,
        [flags] {
          auto t = std::make_unique<FlashTagDefineFontInfo>();
          t->fontId = 1;
          t->name = "Arial";
          t->flags = flags;
          t->codes = {'A', 'B', 'C'};
          return t;
        },
        [flags](FlashTagDefineFontInfo& t) {
          EXPECT_EQ(t.name, "Arial");
          EXPECT_EQ(t.flags, flags);
          EXPECT_EQ(t.codes, (std::vector<uint16_t>{'A', 'B', 'C'}));
        }));
  }
  // Builds a new font on each call, so the case and its check compare separate but equal fonts.
  auto font2 = [edge] {
    auto t = std::make_unique<FlashTagDefineFont2>();
    t->SetCharacterId(1);
    t->name = "F";
    t->glyphs = {edge};
    t->codes = {'A'};
    t->hasLayout = 1;
    t->layout.ascent = 800;
    t->layout.descent = 200;
    t->layout.advances = {600};
    t->layout.bounds = {FlashRect(0, 0, 5, 0)};
    t->layout.kerning = {{'A', 'V', -120}};
    return t;
  };
  // 0x0C25 gives code 48 and length 37. The flags byte is 0x84. Ascent 800 is 20 03, descent is C8
  // 00, the advance 600 is 58 02, and kerning -120 is written as 88 FF.
  cases.push_back(Tag<FlashTagDefineFont2>(
      "DefineFont2 with 16-bit codes and a layout", 6,
      {0x25, 0x0C, 0x01, 0x00, 0x84, 0x00, 0x01, 0x46, 0x01, 0x00, 0x04, 0x00, 0x08, 0x00, 0x11, 0xC8, 0x50, 0x00, 0x41,
       0x00, 0x20, 0x03, 0xC8, 0x00, 0x00, 0x00, 0x58, 0x02, 0x20, 0x28, 0x00, 0x01, 0x00, 0x41, 0x00, 0x56, 0x00,
       0x88, 0xFF},
      font2, [font2](FlashTagDefineFont2& t) {
        auto expected = font2();
        EXPECT_EQ(t.name, "F");
        EXPECT_EQ(t.glyphs, expected->glyphs);
        EXPECT_EQ(t.codes, expected->codes);
        EXPECT_EQ(t.layout, expected->layout);
      }));

  // Texts.
  FlashTextStyleRecord font1;
  font1.hasFont = 1;
  font1.fontId = 1;
  font1.height = 240;
  FlashTextGlyphRecord twoGlyphs;
  twoGlyphs.AddGlyphEntry(0, 500);
  twoGlyphs.AddGlyphEntry(1, 480);
  // 0x02D7 gives code 11 and length 23. The bounds take 11 bits per field (1000 needs ten plus a
  // sign), then the default matrix. Glyph index bits are 1 (indices 0 and 1) and advance bits 10
  // (500 needs nine plus a sign).
  cases.push_back(Tag<FlashTagDefineText>(
      "DefineText with a style and two glyphs", 1,
      {0xD7, 0x02, 0x01, 0x00, 0x58, 0x00, 0x7D, 0x00, 0x00, 0x78, 0x00, 0x02, 0x00, 0x01, 0x0A, 0x88, 0x01, 0x00,
       0xF0, 0x00, 0x02, 0x3E, 0x97, 0x80, 0x00},
      [font1, twoGlyphs] {
        auto t = std::make_unique<FlashTagDefineText>();
        t->SetCharacterId(1);
        t->bounds = FlashRect(0, 0, 1000, 240);
        t->AddRecord(font1);
        t->AddRecord(twoGlyphs);
        return t;
      },
      [font1, twoGlyphs](FlashTagDefineText& t) {
        EXPECT_EQ(t.bounds, FlashRect(0, 0, 1000, 240));
        ASSERT_EQ(t.records.size(), 2u);
        EXPECT_EQ(std::get<FlashTextStyleRecord>(t.records[0]), font1);
        EXPECT_EQ(std::get<FlashTextGlyphRecord>(t.records[1]), twoGlyphs);
      }));
  FlashTextStyleRecord coloured;
  coloured.hasColor = coloured.hasX = coloured.hasY = 1;
  coloured.color = FlashRGBA(255, 0, 0, 128);
  coloured.x = -20;
  coloured.y = 100;
  FlashTextGlyphRecord back;
  // A negative advance, which the signed advance field must keep.
  back.AddGlyphEntry(3, -20);
  // 0x0856 gives code 33 and length 22; the colour keeps its alpha of 128.
  cases.push_back(Tag<FlashTagDefineText2>(
      "DefineText2 with a colour with alpha and a negative advance", 3,
      {0x56, 0x08, 0x02, 0x00, 0x30, 0x0A, 0x00, 0xA0, 0x02, 0x00, 0x02, 0x06, 0x87, 0xFF, 0x00, 0x00, 0x80, 0xEC,
       0xFF, 0x64, 0x00, 0x01, 0xEC, 0x00},
      [coloured, back] {
        auto t = std::make_unique<FlashTagDefineText2>();
        t->SetCharacterId(2);
        t->bounds = FlashRect(0, 0, 20, 20);
        t->AddRecord(coloured);
        t->AddRecord(back);
        return t;
      },
      [coloured, back](FlashTagDefineText2& t) {
        ASSERT_EQ(t.records.size(), 2u);
        EXPECT_EQ(std::get<FlashTextStyleRecord>(t.records[0]), coloured);
        EXPECT_EQ(std::get<FlashTextGlyphRecord>(t.records[1]), back);
      }));
  // 0x0963 gives code 37 and length 35.
  cases.push_back(Tag<FlashTagDefineEditText>(
      "DefineEditText with every optional part", 4,
      {0x63, 0x09, 0x03, 0x00, 0x60, 0x00, 0x3E, 0x80, 0x00, 0x0C, 0x80, 0x87, 0x28, 0x01, 0x00, 0xF0, 0x00, 0x00, 0x00,
       0xFF, 0xFF, 0x0A, 0x00, 0x01, 0x14, 0x00, 0x1E, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0x76, 0x00, 0x68, 0x69, 0x00},
      [] {
        auto t = std::make_unique<FlashTagDefineEditText>();
        t->SetCharacterId(3);
        t->bounds = FlashRect(0, 0, 2000, 400);
        // 0x0008 has no named constant here and must pass through reading and writing untouched.
        t->flags = FlashTagDefineEditText::kHasText | FlashTagDefineEditText::kHasFont |
                   FlashTagDefineEditText::kHasColor | FlashTagDefineEditText::kHasMaxLength |
                   FlashTagDefineEditText::kHasLayout | 0x0008;
        t->fontId = 1;
        t->fontHeight = 240;
        t->color = FlashRGBA(0, 0, 255, 255);
        t->maxLength = 10;
        t->align = 1;
        t->leftMargin = 20;
        t->rightMargin = 30;
        // A negative leading, written as the 16-bit value FE FF.
        t->leading = -2;
        t->variableName = "v";
        t->initialText = "hi";
        return t;
      },
      [](FlashTagDefineEditText& t) {
        EXPECT_EQ(t.flags & 0x0008, 0x0008);
        EXPECT_EQ(t.fontHeight, 240);
        EXPECT_EQ(t.color, FlashRGBA(0, 0, 255, 255));
        EXPECT_EQ(t.maxLength, 10);
        EXPECT_EQ(t.rightMargin, 30);
        EXPECT_EQ(t.leading, -2);
        EXPECT_EQ(t.variableName, "v");
        EXPECT_EQ(t.initialText, "hi");
      }));

  // Morph shapes: a red square of 2000 twips becoming a blue one of 1000.
  cases.push_back(Tag<FlashTagDefineMorphShape>(
      "DefineMorphShape solid, shrinking", 3,
      {0xBB, 0x0B, 0x05, 0x00, 0x6F, 0xE7, 0x10, 0x69, 0xF9, 0xC4, 0x1A, 0x00, 0x67, 0xCE, 0x22, 0x67, 0xCE, 0x22,
       0x60, 0x19, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x10, 0x0C,
       0x27, 0xA1, 0xF4, 0x3A, 0x5F, 0x43, 0xA2, 0x0C, 0x3A, 0x60, 0xC0, 0x00, 0x10, 0x04, 0x27, 0x23, 0xE8, 0xE5,
       0x7D, 0x1C, 0x90, 0x63, 0x96, 0x0C, 0x00},
      [] {
        // 0x0BBB gives code 46 and length 59.
        auto t = std::make_unique<FlashTagDefineMorphShape>();
        t->SetCharacterId(5);
        FlashMorphFillStyle fill;
        fill.startColor = FlashRGBA(255, 0, 0, 255);
        fill.endColor = FlashRGBA(0, 0, 255, 255);
        t->fills = {fill};
        t->startShape = SquarePath(2000, true);
        t->endShape = SquarePath(1000, false);
        return t;
      },
      [](FlashTagDefineMorphShape& t) {
        // Each set of bounds is the shape's extent plus the 100-twip margin: 2000 gives -100..2100
        // and 1000 gives -100..1100.
        EXPECT_EQ(t.startBounds, FlashRect(-100, -100, 2100, 2100));
        EXPECT_EQ(t.endBounds, FlashRect(-100, -100, 1100, 1100));
        ASSERT_EQ(t.fills.size(), 1u);
        EXPECT_EQ(t.fills[0].endColor, FlashRGBA(0, 0, 255, 255));
        EXPECT_TRUE(t.lines.empty());
        EXPECT_EQ(t.startShape, SquarePath(2000, true));
        EXPECT_EQ(t.endShape, SquarePath(1000, false));
      }));

  // Codes of 0x80 and above carry a 16-bit length and that many bytes: 0x96, length 3, then the
  // three payload bytes.
  cases.push_back({"base action with payload", 3, {0x96, 0x03, 0x00, 0x00, 0x41, 0x00},
                   [](std::ostream& o) {
                     static const uint8_t payload[] = {0x00, 0x41, 0x00};
                     FlashActionRecord r;
                     r.SetActionCode(0x96);
                     r.SetLength(3);
                     r.SetRawData(payload);
                     r.Write(o);
                   },
                   [](std::istream& i) {
                     FlashActionRecord r;
                     r.Read(i);
                     EXPECT_EQ(r.GetActionCode(), 0x96);
                     ASSERT_EQ(r.GetLength(), 3);
                     EXPECT_EQ(r.GetRawData()[1], 0x41);
                   }});
  // Below 0x80, an action is the code byte alone, and it reads back with length 0.
  cases.push_back({"base action without length", 3, {0x07}, [](std::ostream& o) {
                     FlashActionRecord r;
                     r.SetActionCode(0x07);
                     r.Write(o);
                   },
                   [](std::istream& i) {
                     FlashActionRecord r;
                     r.Read(i);
                     EXPECT_EQ(r.GetActionCode(), 0x07);
                     EXPECT_EQ(r.GetLength(), 0);
                   }});
  // 0x80 is at the boundary: it writes a two-byte length even when that length is zero.
  cases.push_back({"action 0x80 with zero length", 3, {0x80, 0x00, 0x00}, [](std::ostream& o) {
                     FlashActionRecord r;
                     r.SetActionCode(0x80);
                     r.Write(o);
                   },
                   [](std::istream& i) {
                     FlashActionRecord r;
                     r.Read(i);
                     EXPECT_EQ(r.GetActionCode(), 0x80);
                     EXPECT_EQ(r.GetLength(), 0);
                   }});
  return cases;
}

// gtest prints a failing parameter by its name instead of dumping the struct's bytes and
// functions.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class ByteCases : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteCases, WriteGivesTheBytes) {
  const ByteCase& c = GetParam();
  EXPECT_EQ(Written(c.write), c.bytes);
}

// A tag case stands in a movie version that has the tag.
class TagCases : public ::testing::TestWithParam<ByteCase> {};

// Every tag case's code must appear in FlashTagKinds, with a first version no later than the
// case's own.
TEST_P(TagCases, StandInAVersionThatHasThem) {
  const ByteCase& c = GetParam();
  ASSERT_GE(c.bytes.size(), 2u);
  // Reassembles the little-endian header and drops the six length bits: 0x43 0x02 gives 0x0243 >>
  // 6 = 9.
  const uint16_t code = static_cast<uint16_t>((c.bytes[0] | c.bytes[1] << 8) >> 6);
  const auto kinds = FlashTagKinds();
  auto kind = std::find_if(kinds.begin(), kinds.end(), [code](const FlashTagKind& k) { return k.code == code; });
  ASSERT_NE(kind, kinds.end()) << code;
  EXPECT_LE(kind->version, c.swfVersion) << kind->name;
}

TEST_P(ByteCases, ReadGivesTheRecordAndConsumesExactlyTheBytes) {
  const ByteCase& c = GetParam();
  // A sentinel byte 0xAB follows the record. A reader that stops early or runs on leaves the
  // stream elsewhere.
  std::istringstream in(FromBytes(c.bytes) + "\xAB");
  c.readAndCheck(in);
  // Also catches a reader that hit end of stream or failed after taking the bytes.
  ASSERT_TRUE(in.good());
  // The next byte must be the sentinel, which proves exactly the case bytes were consumed.
  EXPECT_EQ(in.get(), 0xAB) << "reader stopped at the wrong byte";
}

// gtest parameter names allow only letters, digits and underscores, so every other character
// becomes '_'.
std::string CaseName(const ::testing::TestParamInfo<ByteCase>& info) {
  std::string n;
  for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
}

// Builds a fresh case list and keeps only the tag cases. Moving out of the temporary list is fine
// because it is discarded after the loop.
std::vector<ByteCase> TagCasesOnly() {
  std::vector<ByteCase> tags;
  for (ByteCase& c : Cases())
    if (c.isTag) tags.push_back(std::move(c));
  return tags;
}

INSTANTIATE_TEST_SUITE_P(Swf, ByteCases, ::testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Swf, TagCases, ::testing::ValuesIn(TagCasesOnly()), CaseName);

// For every frame size, the stated length must equal the header bytes written plus the 77-byte
// body, whatever width the rect fields take.
TEST(FlashHeaderSize, FileLengthIsHeaderSizePlusBody) {
  for (auto [w, h] : std::vector<std::pair<int, int>>{{14400, 1000}, {19200, 10800}, {20, 20}, {1000000, 5}}) {
    std::ostringstream out;
    FlashHeader header(5, 77, w, h, 12.0, 1);
    header.Write(out);
    const std::string bytes = out.str();
    ASSERT_GE(bytes.size(), 8u);
    // Assembles the 32-bit little-endian length from bytes 4 to 7. The last byte is widened before
    // the shift by 24 so the shift stays unsigned.
    uint32_t length = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8 | uint8_t(bytes[6]) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
    EXPECT_EQ(length, bytes.size() + 77) << w << "x" << h;
  }
  FlashHeader h19200(5, 0, 19200, 10800, 12.0, 1);
  // 19200 needs 15 magnitude bits plus a sign: 16.
  EXPECT_EQ(h19200.GetFrameSize().FieldBits(), 16u);
  // 5 + 4 × 16 = 69 bits, padded to 9 bytes; 8 + 9 + 4 = 21.
  EXPECT_EQ(h19200.HeaderSize(), 21u);
}

TEST(DoActionTag, HeaderFormDependsOnActionBytes) {
  for (uint16_t payload : {58, 59}) {  // 3 + payload action bytes, +1 for ActionEnd: 62 and 63
    std::vector<uint8_t> data(payload, 0x41);
    FlashActionRecord record;
    record.SetActionCode(0x96);
    record.SetLength(payload);
    record.SetRawData(data.data());
    FlashTagDoAction tag;
    tag.AddAction(&record);
    std::ostringstream out;
    tag.Write(out);
    const std::string bytes = out.str();
    // The push record is its code, a 16-bit length and the payload; ActionEnd adds one more byte
    // to the tag body.
    const size_t actionBytes = 3 + payload;
    // 61 action bytes plus ActionEnd = 62, the longest short length. 62 + 1 = 63 must take the
    // long form: 0x3F in the low bits, followed by 63 as 32 bits.
    if (actionBytes == 61) {
      EXPECT_EQ(bytes.substr(0, 2), std::string("\x3E\x03", 2));
      EXPECT_EQ(bytes.size(), 2 + actionBytes + 1);
    } else {
      EXPECT_EQ(bytes.substr(0, 6), std::string("\x3F\x03\x3F\x00\x00\x00", 6));
      EXPECT_EQ(bytes.size(), 6 + actionBytes + 1);
    }
    EXPECT_EQ(bytes.back(), '\0');
  }
}

TEST(DoActionTag, ReadsActionsBackAndKeepsCallersRecords) {
  static const uint8_t payload[] = {0x05, 0x00};
  // The test allocates this record and deletes it below; the tag must not take ownership.
  auto* mine = new FlashActionRecord();
  mine->SetActionCode(0x81);
  mine->SetLength(2);
  mine->SetRawData(payload);
  std::string bytes;
  {
    FlashTagDoAction tag;
    tag.AddAction(mine);
    std::ostringstream out;
    tag.Write(out);
    bytes = out.str();
  }
  EXPECT_EQ(mine->GetActionCode(), 0x81);  // the tag did not delete it
  delete mine;

  std::istringstream in(bytes);
  FlashTagHeader h;
  // The header is read separately and copied into the tag, so read.Read takes only the body.
  ReadTagHeader(in, h);
  FlashTagDoAction read;
  SetTagHeader(read, h.GetTagID(), h.GetTagLength());
  read.Read(in);
  ASSERT_EQ(read.GetActions().size(), 1u);
  EXPECT_EQ(read.GetActions()[0]->GetActionCode(), 0x81);
  EXPECT_EQ(read.GetActions()[0]->GetRawData()[0], 0x05);
  // The reader stops at the end of the body, so the whole written tag is consumed.
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(bytes.size()));
}

TEST(FrameLabel, AnchorIsOptionalAndBoundedByTheBody) {
  // "hello" without anchor, then the same with anchor.
  for (bool anchor : {false, true}) {
    std::string body = std::string("hello") + '\0' + (anchor ? "\x01" : "");
    // A 0x01 lies past the body. Without the length bound, the no-anchor case would take it as an
    // anchor.
    std::istringstream in(body + "\x01");
    FlashTagLabelFrame tag;
    SetTagHeader(tag, 43, static_cast<uint32_t>(body.size()));
    tag.Read(in);
    EXPECT_EQ(tag.GetLabel(), "hello");
    EXPECT_EQ(tag.IsAnchor(), anchor);
    std::ostringstream out;
    tag.Write(out);
    // The header follows the body length: 0x0AC6 for 6 bytes and 0x0AC7 for 7, both code 43.
    EXPECT_EQ(out.str().substr(0, 2), anchor ? std::string("\xC7\x0A") : std::string("\xC6\x0A"));
    EXPECT_EQ(out.str().substr(2), body);
  }
}

TEST(BitTools, StreamWriterAndReader) {
  std::ostringstream out;
  {
    FlashBitStreamWriter w(out);
    // Eight bits fill a byte, which is written at once.
    for (int i = 0; i < 8; ++i) w.WriteBits(1, 1);
    EXPECT_EQ(out.str(), "\xFF");
    // Already on a byte boundary, so padding writes nothing.
    w.PadToByte();
    EXPECT_EQ(out.str().size(), 1u);
    w.WriteBits(5, 3);
    // 101 padded with zeros gives 1010 0000, which is 0xA0.
    w.PadToByte();
    EXPECT_EQ(out.str(), std::string("\xFF\xA0"));
    // One bit is pending; the destructor flushes it as 0x80.
    w.WriteBits(1, 1);
  }
  EXPECT_EQ(out.str(), std::string("\xFF\xA0\x80"));  // pending bits written on destruction

  std::istringstream in(std::string("\x7F\xFF\x33", 3));
  FlashBitReader r(in);
  uint32_t a = 0, b = 0;
  // From 0x7F 0xFF, the first five bits 01111 give 15 and the next eleven, all ones, give 2047.
  r.ReadBits(a, 5);
  r.ReadBits(b, 11);
  // The 16 bits use up both bytes, so Finish leaves 0x33 for the next stream read.
  r.Finish();
  EXPECT_EQ(a, 15u);
  EXPECT_EQ(b, 2047u);
  EXPECT_EQ(in.get(), 0x33);
}

TEST(BitTools, Helpers) {
  EXPECT_EQ(UnsignedBitCount(int32_t(0)), 0u);
  // Zero still takes one signed bit.
  EXPECT_EQ(SignedBitCount(int32_t(0)), 1u);
  // 14400 lies between 2^13 and 2^14, so it needs 14 bits.
  EXPECT_EQ(UnsignedBitCount(int32_t(14400)), 14u);
  // Negative values count as 0 unsigned bits.
  EXPECT_EQ(UnsignedBitCount(int32_t(-5)), 0u);
  // 100 needs 7 bits plus a sign: 8.
  EXPECT_EQ(FlashRect(-100, 0, 0, 0).FieldBits(), 8u);
  EXPECT_EQ(GetBitField(uint8_t(0xF0), 4, 8), 0x87);
  // 0x1F has its fifth bit set, so it extends to -1.
  EXPECT_EQ(SignExtend(uint32_t(0x1F), 5), -1);
  // 0x0F has its fifth bit clear, so it stays 15.
  EXPECT_EQ(SignExtend(uint16_t(0x0F), 5), 15);
  // Bits 4 up to 8 of 0xFFFF, kept in place, give 0xF0.
  EXPECT_EQ(BitSlice(uint32_t(0xFFFF), 4, 8), 0xF0u);
  EXPECT_EQ(FlashFixed8::FromDouble(15.8), FlashFixed8(15, 204));
}

// Truncated or lying input: readers stop cleanly at the end of what there is.
TEST(HostileInput, TruncatedAndLyingInputFailsCleanly) {
  {
    std::istringstream in(std::string("\x80", 1));  // rectangle n=16 with no fields
    FlashRect r;
    // A width of 16 is announced, but no field bytes follow.
    Read(in, r);
    EXPECT_FALSE(in.good());
  }
  {
    std::istringstream in(std::string("\x96\xFF\xFF\x00", 4));  // action claims 65535 bytes
    FlashActionRecord r;
    r.Read(in);
    EXPECT_FALSE(in.good());
    // Data that is claimed but absent is not kept; the raw pointer stays null.
    EXPECT_EQ(r.GetRawData(), nullptr);
  }
  {
    std::istringstream in(std::string("FWS\x05\xff\xff\xff\xff", 8));  // header without rectangle
    FlashHeader h;
    Read(in, h);
    EXPECT_FALSE(in.good());
  }
  {
    // ExportAssets claims 65535 entries in a body of 5 bytes.
    std::istringstream in(std::string("\x05\x0E\xFF\xFF\x01\x00\x41", 7));
    // 0x0E05 gives code 56 and length 5: a count of 65535, with room for one id and one
    // unterminated byte. No partial entry is kept.
    FlashTagExportAssets t;
    Read(in, t);
    EXPECT_FALSE(in.good());
    EXPECT_TRUE(t.Names().empty());
  }
  {
    // A label without its terminator inside the body; the reader does not run past it.
    std::istringstream in(std::string("\xC3\x0A") + "abcdefgh");
    // 0x0AC3 gives code 43 and length 3: "abc" with no terminator, followed by bytes that must not
    // be taken.
    FlashTagLabelFrame t;
    Read(in, t);
    EXPECT_FALSE(in.good());
  }
  {
    // DoAction without ActionEnd stops at the end of its body.
    std::istringstream in(std::string("\x02\x03\x07\x07\x07\x07", 6));
    // 0x0302 gives length 2: two Stops. The Stops after the body are not read as actions.
    FlashTagDoAction t;
    Read(in, t);
    EXPECT_EQ(t.GetActions().size(), 2u);
  }
  {
    // A record header that promises more body than there is.
    std::istringstream in(std::string("\x45\x02\x01\x02", 4));
    // 0x0245 gives code 9 and length 5, but only two bytes follow.
    FlashTagBackgroundColor t;
    Read(in, t);
    EXPECT_FALSE(in.good());
  }
}

TEST(AssetTags, BodiesPastSixteenBitsKeepTheirWholeLength) {
  const std::string name(70000, 'n');
  FlashTagExportAssets exports;
  exports.AddAsset(name.c_str(), 9);
  std::ostringstream out;
  Write(out, exports);
  const std::string bytes = out.str();
  // Long header form: code 56, then the 32-bit length 2 + 2 + 70000 + 1.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x3F\x0E\x75\x11\x01\x00", 6));
  EXPECT_EQ(bytes.size(), 6u + 70005u);
  std::istringstream in(bytes);
  FlashTagExportAssets read;
  Read(in, read);
  ASSERT_EQ(read.Names().size(), 1u);
  EXPECT_EQ(read.Names()[0], name);

  FlashTagExportAssets full;
  // The entry count is a 16-bit field, so 65535 entries is the most.
  for (int i = 0; i < 65535; ++i) ASSERT_TRUE(full.AddAsset("", 1));
  // A full list makes AddAsset return false, and the list stays unchanged.
  EXPECT_FALSE(full.AddAsset("one too many", 2));
  EXPECT_EQ(full.Names().size(), 65535u);
}

TEST(TagCodes, EveryCodeUpToVersionSixHasItsName) {
  // The tags of the format's versions 1 to 6, by code.
  const std::vector<std::pair<uint16_t, const char*>> expected = {
      {0, "End"}, {1, "ShowFrame"}, {2, "DefineShape"}, {4, "PlaceObject"}, {5, "RemoveObject"},
      {6, "DefineBits"}, {7, "DefineButton"}, {8, "JPEGTables"}, {9, "SetBackgroundColor"}, {10, "DefineFont"},
      {11, "DefineText"}, {12, "DoAction"}, {13, "DefineFontInfo"}, {14, "DefineSound"}, {15, "StartSound"},
      {17, "DefineButtonSound"}, {18, "SoundStreamHead"}, {19, "SoundStreamBlock"}, {20, "DefineBitsLossless"},
      {21, "DefineBitsJPEG2"}, {22, "DefineShape2"}, {23, "DefineButtonCxform"}, {24, "Protect"},
      {26, "PlaceObject2"}, {28, "RemoveObject2"}, {32, "DefineShape3"}, {33, "DefineText2"},
      {34, "DefineButton2"}, {35, "DefineBitsJPEG3"}, {36, "DefineBitsLossless2"}, {37, "DefineEditText"},
      {39, "DefineSprite"}, {43, "FrameLabel"}, {45, "SoundStreamHead2"}, {46, "DefineMorphShape"},
      {48, "DefineFont2"}, {56, "ExportAssets"}, {57, "ImportAssets"}, {58, "EnableDebugger"},
      {59, "DoInitAction"}, {60, "DefineVideoStream"}, {61, "VideoFrame"}, {62, "DefineFontInfo2"},
      {64, "EnableDebugger2"}};
  for (const auto& [c, name] : expected) {
    ASSERT_NE(FlashTagName(c), nullptr) << c;
    EXPECT_STREQ(FlashTagName(c), name);
  }
  EXPECT_EQ(FlashTagName(16), nullptr);
  EXPECT_EQ(FlashTagName(1000), nullptr);
  uint16_t previous = 0;
  for (const FlashTagKind& k : FlashTagKinds()) {
    // The table must be in strictly rising code order; the code-0 entry is exempt because previous
    // starts at 0.
    EXPECT_TRUE(k.code == 0 || k.code > previous) << "codes in order";
    previous = k.code;
  }
}

TEST(Movies, TagsSplitUpToEnd) {
  // The records are SetBackgroundColor with three bytes, a DoAction in long header form with
  // length 1, End, and a ShowFrame after End.
  const std::string tags("\x43\x02\x01\x02\x03\x3F\x03\x01\x00\x00\x00\x07\x00\x00\x40\x00", 16);
  std::vector<FlashTagRecord> records;
  EXPECT_EQ(SplitTags(tags, records), "");
  // Splitting stops at End, so the ShowFrame after it is not returned.
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].code, kTagSetBackgroundColor);
  EXPECT_EQ(records[0].body, std::string("\x01\x02\x03"));
  EXPECT_EQ(records[1].code, kTagDoAction);
  EXPECT_EQ(records[1].body, std::string("\x07"));
  EXPECT_EQ(records[2].code, kTagEnd);
  // A header for five body bytes with only one present.
  EXPECT_NE(SplitTags(std::string("\x45\x02\x01", 3), records), "");
  // A long header whose 32-bit length is cut after two bytes.
  EXPECT_NE(SplitTags(std::string("\x3F\x03\xFF\xFF", 4), records), "");
}

TEST(Movies, MalformedMoviesAreRefusedWithAReason) {
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"", "shorter than its header"},
      {std::string("ZWS\x05\x10\x00\x00\x00", 8), "not a SWF movie"},
      {std::string("FWS\x05\xFF\x00\x00\x00\x78\x00", 10), "ends before its stated length"},
      {std::string("CWS\x06\x20\x00\x00\x00\x78\xDA\x00", 11), "cut short"},
      {std::string("CWS\x06\x20\x00\x00\x00garbage!", 16), "zlib"},
  };
  for (const auto& [bytes, reason] : inputs) {
    std::istringstream in(bytes);
    FlashMovieSettings s;
    std::string tags;
    const std::string error = ReadMovie(in, s, tags);
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
  // A compressed body that inflates past the stated length is refused, not read on.
  {
    std::ostringstream out;
    ASSERT_EQ(WriteMovie(out, MovieSettings(6, 20, 20, 12, 1, true), std::string(100000, '\0')), "");
    std::string bytes = out.str();
    // The eight-byte header stays uncompressed, so bytes 4 to 7 hold the stated total; 40 is far
    // below the inflated size.
    bytes[4] = 40;  // now states 40 bytes in all
    bytes[5] = bytes[6] = bytes[7] = 0;
    std::istringstream in(bytes);
    FlashMovieSettings s;
    std::string tags;
    EXPECT_NE(ReadMovie(in, s, tags).find("more than"), std::string::npos);
    // Inflation stops at the stated length instead of producing all 100000 bytes.
    EXPECT_LE(tags.size(), 40u);
  }
  std::ostringstream out;
  // Compression with version 5 is refused with a reason.
  EXPECT_NE(WriteMovie(out, MovieSettings(5, 20, 20, 12, 1, true), ""), "");
}

TEST(Movies, FilesAreCreatedFreshAndFailuresNamed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TAVELO_TEST_BINARY_DIR) / "swf_movie_files";
  // Starts from an empty directory so earlier runs leave nothing behind.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path outside = dir / "outside.txt";
  {
    std::ofstream(outside) << "keep";
  }
  const fs::path movie = dir / "Slide1.swf";
  // The movie path is a link to another file.
  fs::create_symlink(outside, movie);
  const std::string tags("\x40\x00\x00\x00", 4);
  ASSERT_EQ(WriteMovieFile(movie.string(), MovieSettings(6, 11000, 8000, 12, 1, true), tags), "");
  // The write replaces the link itself with a regular file; the file it pointed to keeps "keep".
  EXPECT_FALSE(fs::is_symlink(movie)) << "the link is replaced";
  std::ifstream kept(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  std::ifstream written(movie, std::ios::binary);
  FlashMovieSettings s;
  std::string readTags;
  EXPECT_EQ(ReadMovie(written, s, readTags), "");
  EXPECT_EQ(readTags, tags);
  EXPECT_TRUE(s.compressed);

  const std::string error = WriteMovieFile((dir / "missing/Slide2.swf").string(), MovieSettings(5, 20, 20, 12, 1), tags);
  EXPECT_NE(error.find("missing/Slide2.swf"), std::string::npos) << error;
  // The error includes the system's own text, here "No such file".
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
  size_t files = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++files;
  // Only outside.txt and Slide1.swf remain.
  EXPECT_EQ(files, 2u) << "no temporary file is left behind";
  fs::remove_all(dir);
}

TEST(Movies, TagsInPartsGiveTheSameMovieAsTagsJoined) {
  const std::string joined("\x43\x02\x01\x02\x03\x40\x00\x00\x00", 9);
  // Four pieces, one of them empty and one splitting the first tag's header from its body. The
  // movie bytes must not depend on the split.
  const std::string_view parts[] = {std::string_view(joined).substr(0, 2), std::string_view(joined).substr(2, 5),
                                    {}, std::string_view(joined).substr(7)};
  for (bool compressed : {false, true}) {
    const FlashMovieSettings s = MovieSettings(6, 11000, 8000, 12, 1, compressed);
    std::ostringstream whole, pieces;
    ASSERT_EQ(WriteMovie(whole, s, joined), "");
    ASSERT_EQ(WriteMovie(pieces, s, parts), "");
    EXPECT_EQ(pieces.str(), whole.str()) << (compressed ? "compressed" : "uncompressed");
  }
}

TEST(Movies, WhatIsNoRegularFileIsNeitherReplacedNorWrittenThrough) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TAVELO_TEST_BINARY_DIR) / "swf_movie_special";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A link to a device, a named pipe and a directory, each at a movie path.
  fs::create_symlink("/dev/null", dir / "device.swf");
  ASSERT_EQ(mkfifo((dir / "pipe.swf").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.swf");
  for (const char* name : {"device.swf", "pipe.swf", "folder.swf"}) {
    const std::string error = WriteMovieFile((dir / name).string(), MovieSettings(5, 20, 20, 12, 1), "");
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << name << ": " << error;
  }
  // The link and the pipe are still there and unchanged in kind.
  EXPECT_TRUE(fs::is_symlink(dir / "device.swf"));
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.swf"));
  fs::remove_all(dir);
}

TEST(Movies, AWriteThatRunsOutOfRoomIsReportedAndLeavesNothing) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TAVELO_TEST_BINARY_DIR) / "swf_movie_full";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A file-size limit stands in for a full disk: writes past it fail.
  std::signal(SIGXFSZ, SIG_IGN);
  // With SIGXFSZ ignored, writes past the limit fail with an error instead of ending the process.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // Only the soft limit drops, to 4096 bytes, well below the 100000 tag bytes.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string error =
      WriteMovieFile((dir / "Slide1.swf").string(), MovieSettings(5, 20, 20, 12, 1), std::string(100000, '\x40'));
  // Restored before any expectation, so later tests write without the limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_NE(error.find("Slide1.swf"), std::string::npos) << error;
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_empty(dir)) << "neither the movie nor its temporary file is left";
  fs::remove_all(dir);
}

TEST(Shapes, StyleCountsTakeTheFormTheVersionAllows) {
  // 300 styles exceed the 255 that a one-byte count can state.
  const FlashFillStyleArray many(300, FlashFillStyle::Solid(FlashRGBA(1, 2, 3)));
  std::ostringstream v2;
  Write(v2, many, 2);
  // 0xFF announces the extended form, then 300 = 0x012C follows as 16 bits.
  EXPECT_EQ(v2.str().substr(0, 4), std::string("\xFF\x2C\x01\x00", 4));
  // Three count bytes, then four per style: a type byte and an RGB colour.
  EXPECT_EQ(v2.str().size(), 3u + 300u * 4u);
  std::istringstream in(v2.str());
  FlashFillStyleArray read;
  Read(in, read, 2);
  EXPECT_EQ(read, many);
  // Version 1 has no extended count: the array cannot be written.
  std::ostringstream v1;
  // Version 1 has no extended count, so the stream is set to failed.
  Write(v1, many, 1);
  EXPECT_TRUE(v1.fail());
  FlashTagDefineShape1 shape;
  shape.shape.fills = many;
  std::ostringstream tag;
  Write(tag, shape);
  EXPECT_TRUE(tag.fail());
  // The failing tag writes nothing, not even its header.
  EXPECT_TRUE(tag.str().empty());
}

TEST(Shapes, EmptyShapeHasTheMarginBoundsAndUnknownFillsAreSkipped) {
  EXPECT_EQ(ComputeShapeBounds(FlashShape()), FlashRect(-100, -100, 100, 100));
  // Two styles announced: an unknown type 0x13, then a solid red.
  std::istringstream in(std::string("\x02\x13\x00\xFF\x00\x00", 6));
  FlashFillStyleArray read;
  // The unknown type 0x13 is skipped with only its type byte. The next bytes form the solid red
  // style, leaving one of the two styles announced.
  Read(in, read, 1);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0], FlashFillStyle::Solid(FlashRGBA(255, 0, 0)));
}

// A sprite whose tags stop at its length is read as if it ended with End, as players read it;
// only a record that runs past the length is damage.
TEST(Sprites, TagsThatEndAtTheSpritesLengthEndIt) {
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
    size_t tags;
  };
  // Headers 0x09C6, 0x09CB and 0x09C4 give code 39 with lengths 6, 11 and 4, each ending right
  // after its last tag or frame count. Length 7 ends one byte into a header, length 8 leaves two
  // bytes for a three-byte PlaceObject2, and length 3 cuts the frame count.
  const Case cases[] = {
      {"ShowFrame, no End", std::string("\xC6\x09\x01\x00\x01\x00\x40\x00", 8), true, 1},
      {"PlaceObject2 and ShowFrame, no End",
       std::string("\xCB\x09\x01\x00\x01\x00\x83\x06\x01\x07\x00\x40\x00", 13), true, 2},
      {"no tags at all", std::string("\xC4\x09\x01\x00\x00\x00", 6), true, 0},
      {"a record header cut by the length", std::string("\xC7\x09\x01\x00\x01\x00\x40\x00\x40", 9), false, 0},
      {"a body that runs past the length", std::string("\xC8\x09\x01\x00\x01\x00\x83\x06\x01\x07", 10), false,
       0},
      {"a frame count cut short", std::string("\xC3\x09\x01\x00\x01", 5), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    FlashTagSprite sprite;
    Read(in, sprite);
    // A sprite that reads must leave the stream unfailed; damage must fail it.
    EXPECT_EQ(!in.fail(), c.read);
    if (c.read) {
      // Only the tags present are counted; no End is added on reading.
      EXPECT_EQ(sprite.GetTags().size(), c.tags);
    }
  }
}

TEST(Sounds, BodiesShorterThanTheirFixedPartAreRefused) {
  // DefineSound MP3 of body length 8: one byte short of its fixed part.
  std::istringstream in(std::string("\x88\x03\x01\x00\x2E\x00\x00\x00\x00\x00", 10));
  // 0x0388 gives code 14 and length 8.
  FlashTagDefineSound sound;
  Read(in, sound);
  EXPECT_TRUE(in.fail());
  EXPECT_TRUE(sound.data.empty());
  // A stream head whose fields overflow their bits keeps its neighbours intact.
  std::ostringstream out;
  // In the argument order of the head cases, 7, 3 and 3 are cut to two, one and one bits, giving
  // 0x0F. 31 is cut to the four-bit compression field, giving 0xF0, and no value spills into its
  // neighbour.
  FlashTagSoundStreamHead(7, 3, 3, 31, 0, 0, 0, 0).Write(out);
  EXPECT_EQ(out.str().substr(2, 2), std::string("\x0F\xF0", 2));
}

TEST(Bitmaps, LyingSizesAndFailedWritesAreRefused) {
  // A JPEG3 whose JPEG size runs past the body.
  {
    // The body holds id 1 and a JPEG size of 255, with only one byte after it.
    std::istringstream in(std::string("\x47\x08\x01\x00\xFF\x00\x00\x00\xFF", 9));
    FlashTagDefineBitsJPEG3 t;
    Read(in, t);
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(t.jpeg.empty());
  }
  // A lossless body that ends inside its header.
  {
    // Length 5 ends after the width, before the height.
    std::istringstream in(std::string("\x05\x05\x01\x00\x05\x10\x00", 7));
    FlashTagDefineBitsLossless t;
    Read(in, t);
    EXPECT_TRUE(in.fail());
  }
  // Pixels that do not fill the stated size are not written as a short tag.
  {
    FlashTagDefineBitsLossless2 t;
    t.width = 3;
    t.height = 3;
    // One byte short of 3 × 3 pixels of 4 bytes.
    t.pixels.assign(3 * 3 * 4 - 1, 0);
    std::ostringstream out;
    Write(out, t);
    EXPECT_TRUE(out.fail());
    // The failing write leaves the stream empty, so no short tag is emitted.
    EXPECT_TRUE(out.str().empty());
  }
  // A JPEG2 read and written twice keeps its size.
  {
    FlashTagDefineBitsJPEG2 t;
    t.data = {0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9};
    std::string bytes;
    // Two write-read rounds: the marker bytes added on write and stripped on read must not pile
    // up.
    for (int round = 0; round < 2; ++round) {
      std::ostringstream out;
      Write(out, t);
      bytes = out.str();
      std::istringstream in(bytes);
      Read(in, t);
    }
    // Header 2, id 2, four leading marker bytes, the seven data bytes and two closing ones.
    EXPECT_EQ(bytes.size(), 2u + 2u + 4u + 7u + 2u);
    EXPECT_EQ(t.data, (std::vector<uint8_t>{0xFF, 0xD8, 1, 2, 3, 0xFF, 0xD9}));
  }
}

TEST(Texts, LongGlyphRecordsAreSplitIntoRecordsThatCountThem) {
  FlashTagDefineText text;
  FlashTextGlyphRecord many;
  for (int i = 0; i < 130; ++i) many.AddGlyphEntry(static_cast<uint16_t>(i % 4), 100);
  text.AddRecord(FlashTextStyleRecord());
  text.AddRecord(many);
  std::ostringstream out;
  Write(out, text);
  std::istringstream in(out.str());
  FlashTagDefineText read;
  Read(in, read);
  ASSERT_FALSE(in.fail());
  // The writer split the 130 entries into 127 and 3, with a default style record between them.
  ASSERT_EQ(read.records.size(), 4u);
  EXPECT_EQ(std::get<FlashTextGlyphRecord>(read.records[1]).entries.size(), 127u);
  EXPECT_EQ(std::get<FlashTextStyleRecord>(read.records[2]), FlashTextStyleRecord());
  EXPECT_EQ(std::get<FlashTextGlyphRecord>(read.records[3]).entries.size(), 3u);
}

TEST(Fonts, WideOffsetsWhenTheGlyphsNeedThemAndLyingCountsRefused) {
  // Enough outline bytes that offsets pass 16 bits.
  FlashShape big;
  // 8000 edges per glyph make three outlines long enough to push offsets past 16 bits.
  for (int i = 0; i < 8000; ++i) big.AddStraightEdge(1000, 1000);
  FlashTagDefineFont2 font;
  font.glyphs = {big, big, big};
  // 0x263A does not fit in 8 bits, so the codes must be wide.
  font.codes = {'a', 'b', 0x263A};
  std::ostringstream out;
  Write(out, font);
  ASSERT_FALSE(out.fail());
  const std::string bytes = out.str();
  // Byte 8 is the flags byte, after six bytes of long header and two of id.
  EXPECT_EQ(uint8_t(bytes[6 + 2]) & 0x0C, 0x0C) << "wide offsets and wide codes";
  std::istringstream in(bytes);
  FlashTagDefineFont2 read;
  Read(in, read);
  ASSERT_FALSE(in.fail());
  EXPECT_EQ(read.glyphs, font.glyphs);
  EXPECT_EQ(read.codes, font.codes);

  // A DefineFont whose first offset is zero, and a font info whose name runs past the body.
  for (const std::string& record : {std::string("\x84\x02\x01\x00\x00\x00", 6),
                                    std::string("\x44\x03\x01\x00\x09Arial\x00", 10)}) {
    std::istringstream lie(record);
    std::unique_ptr<FlashTag> tag;
    // The high header byte tells the two records apart.
    if (record[1] == 0x02)
      tag = std::make_unique<FlashTagDefineFont>();
    else
      tag = std::make_unique<FlashTagDefineFontInfo>();
    Read(lie, *tag);
    EXPECT_TRUE(lie.fail());
  }
}

TEST(CharacterIds, EachHolderDrawsTheNextId) {
  FlashCharacterIdHolder a;
  FlashCharacterIdHolder b;
  // Two holders built in a row get consecutive ids; the cast keeps the comparison correct if the
  // id wraps past 65535.
  EXPECT_EQ(static_cast<uint16_t>(a.GetCharacterId() + 1), b.GetCharacterId());
}

}  // namespace
