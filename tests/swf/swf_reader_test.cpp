// The tag reader hands each tag to the handler operation of its class, raw tags for kinds
// without class, and never reads past a record; the dump prints what it is handed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/ConsoleCapture.h"
#include "swf/FlashMovie.h"
#include "swf/FlashTagDump.h"
#include "swf/FlashTagCodes.h"
#include "swf/FlashTagReader.h"

namespace {

using testfiles::ConsoleCapture;

using Bytes = std::vector<uint8_t>;
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Records which operation received what.
class Recorder : public FlashTagHandler {
 public:
  // One entry per handler call, in arrival order. Tests compare the whole vector, so an extra,
  // missing or reordered call fails.
  std::vector<std::string> calls;
  // Owns every tag that HandleAnyTag receives, so tests can inspect them after reading. The
  // look-only and unknown-tag operations never add to it.
  std::vector<std::unique_ptr<FlashTag>> kept;
  // typeid of the dereferenced tag names the concrete class the reader built, not FlashTag. These
  // names differ between compilers, so expected entries come from Tag<T>() rather than literals.
  void HandleAnyTag(std::unique_ptr<FlashTag> tag) override {
    calls.push_back(std::string("tag ") + typeid(*tag).name());
    kept.push_back(std::move(tag));
  }
  void LookAtTag(FlashTagShowFrame&) override { calls.push_back("look ShowFrame"); }
  // The action count shows the body was parsed before the call. For example, a body of Stop then
  // ActionEnd records "look DoAction 1".
  void LookAtTag(FlashTagDoAction& tag) override {
    calls.push_back("look DoAction " + std::to_string(tag.GetActions().size()));
  }
  // Recorded as code/length, e.g. "unknown 10/40" for a DefineFont with a 40-byte body. The length
  // shows the whole body arrived in one record.
  void HandleUnknownTag(const FlashTagRaw& tag) override {
    calls.push_back("unknown " + std::to_string(tag.rawCode) + "/" + std::to_string(tag.body.size()));
  }
  void HandleHeader(const FlashHeader& h) override { calls.push_back("header " + std::to_string(h.GetVersion())); }
};

// Builds the exact string HandleAnyTag records for class T from the same typeid name, so
// comparisons hold on any compiler.
template <typename T>
std::string Tag() {
  return std::string("tag ") + typeid(T).name();
}

// Header of version 5, 0 0 20 20 twips, 12 frames a second, one frame.
const Bytes kHeader5 = {'F', 'W', 'S', 0x05, 0x1B, 0x00, 0x00, 0x00,  // 27 bytes with the tags below
                        0x50, 0x00, 0x02, 0x80, 0x00, 0x0A, 0x00, 0x0C, 0x01, 0x00};
// Header 0x0243, read little-endian, gives code 0x0243 >> 6 = 9 and length 0x0243 & 0x3F = 3, so
// three colour bytes follow.
const Bytes kBackground = {0x43, 0x02, 0x00, 0x00, 0x00};
const Bytes kShowFrame = {0x40, 0x00};
const Bytes kEnd = {0x00, 0x00};

TEST(TagReader, HeaderAndTagsReachTheirOperations) {
  std::istringstream in(Str(kHeader5) + Str(kBackground) + Str(kShowFrame) + Str(kEnd));
  Recorder r;
  // ReadHeader returns the header and also passes it to HandleHeader, which is why "header 5"
  // leads the call list.
  const FlashHeader h = ReadHeader(in, r);
  EXPECT_EQ(h.GetVersion(), 5);
  EXPECT_TRUE(ReadTag(in, r));
  EXPECT_TRUE(ReadTag(in, r));
  // Reading End returns false but is not an error. End still reaches HandleAnyTag and the stream
  // stays unfailed, unlike the malformed cases below.
  EXPECT_FALSE(ReadTag(in, r));
  EXPECT_FALSE(in.fail());
  EXPECT_EQ(r.calls, (std::vector<std::string>{"header 5", Tag<FlashTagBackgroundColor>(), Tag<FlashTagShowFrame>(),
                                               Tag<FlashTagEnd>()}));
}

TEST(TagReader, KindsWithoutClassArriveRawAndWhole) {
  // DefineFont (10) of 40 bytes, then EnableDebugger (58) and DefineBitsPtr (1023), which the
  // reader passes over, then ShowFrame.
  std::string bytes = std::string("\xA8\x02", 2) + std::string(40, '\x11');
  // 0x0E82 gives code 58 and length 2. The earlier 0x02A8 gives code 10 and length 40, so all
  // forty 0x11 bytes must be taken as its body for this header to be read in step.
  bytes += std::string("\x82\x0E\x61\x00", 4);
  // 0xFFC4 gives code 1023 and length 4. The short header form still serves because the form
  // depends on the length, not the code.
  bytes += std::string("\xC4\xFF\x01\x02\x03\x04", 6);
  bytes += Str(kShowFrame);
  std::istringstream in(bytes);
  Recorder r;
  EXPECT_TRUE(ReadTag(in, r));
  EXPECT_TRUE(ReadTag(in, r));
  EXPECT_TRUE(ReadTag(in, r));
  EXPECT_TRUE(ReadTag(in, r));
  // Each kind without a class of its own arrives through HandleUnknownTag with its full body.
  // ShowFrame, which has a class, still goes to HandleAnyTag.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"unknown 10/40", "unknown 58/2", "unknown 1023/4", Tag<FlashTagShowFrame>()}));
  std::ostringstream back;
  FlashTagRaw raw;
  std::istringstream font(bytes.substr(2, 40));
  // The header is set by hand before Read because this stream holds only the body. Write must then
  // emit the two header bytes and the 40 body bytes exactly as they first appeared.
  SetTagHeader(raw, 10, 40);
  raw.Read(font);
  raw.Write(back);
  EXPECT_EQ(back.str(), bytes.substr(0, 42));
}

TEST(TagReader, BodyLeftShortIsSkippedAfterTheConsoleLine) {
  // FrameLabel "abc" with the anchor byte, then with one byte more than its reader takes.
  std::istringstream in(std::string("\xC5\x0A" "abc\x00\x01", 7) + std::string("\xC6\x0A" "abc\x00\x01\x09", 8) +
                        Str(kEnd));
  Recorder r;
  ConsoleCapture console;
  // 0x0AC5 gives code 43 and length 5. "abc", its terminator and the anchor byte fill the body
  // exactly, so nothing is printed.
  EXPECT_TRUE(ReadTag(in, r));
  EXPECT_EQ(console.Text(), "");
  EXPECT_TRUE(ReadTag(in, r));
  // 0x0AC6 gives length 6, one byte more than the label reader takes. The leftover is reported
  // with its count and skipped, so the next header read is End.
  EXPECT_EQ(console.Text(), "Extra Tag Data Encountered: 1\n");
  EXPECT_FALSE(ReadTag(in, r));
  ASSERT_EQ(r.kept.size(), 3u);
  // kept[1] is the label with the extra byte; it was still read fully as an anchor.
  EXPECT_TRUE(dynamic_cast<FlashTagLabelFrame&>(*r.kept[1]).IsAnchor());
  EXPECT_FALSE(in.fail());
}

TEST(TagReader, MalformedOrCutShortTagsEndTheReading) {
  {
    // ExportAssets claiming five entries in a body of four bytes: handed over, then false.
    std::istringstream in(std::string("\x04\x0E\x05\x00\x01\x00", 6) + Str(kEnd));
    Recorder r;
    // 0x0E04 gives code 56 and length 4, too short for five entries. The tag is handed over first,
    // then ReadTag returns false with the stream failed, and End is never read.
    EXPECT_FALSE(ReadTag(in, r));
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(r.calls, (std::vector<std::string>{Tag<FlashTagExportAssets>()}));
  }
  // Inputs that end before a whole record: one header byte; a header for 3 body bytes with 1
  // present; a long header whose 32-bit length 0x7FFFFFFF dwarfs the byte left; nothing at all.
  for (const std::string& cut : {std::string("\x43", 1), std::string("\x43\x02\x00", 3),
                                 std::string("\x3F\x03\xFF\xFF\xFF\x7F\x07", 7), std::string()}) {
    std::istringstream in(cut);
    Recorder r;
    EXPECT_FALSE(ReadTag(in, r));
    EXPECT_TRUE(in.fail());
    EXPECT_TRUE(r.calls.empty());
  }
}

TEST(TagReader, TemporaryTagsGoToTheLookOnlyOperations) {
  // 0x0302 gives code 12 and length 2: a Stop (0x07) and the ActionEnd byte.
  std::istringstream in(std::string("\x02\x03\x07\x00", 4) + Str(kShowFrame) + Str(kEnd));
  Recorder r;
  // The temporary reader lends each tag by reference to LookAtTag. The count of 1 shows ActionEnd
  // is not listed as an action.
  EXPECT_TRUE(ReadTagTemporary(in, r));
  EXPECT_TRUE(ReadTagTemporary(in, r));
  // End makes ReadTagTemporary return false and leaves no entry in the list.
  EXPECT_FALSE(ReadTagTemporary(in, r));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"look DoAction 1", "look ShowFrame"}));
  EXPECT_TRUE(r.kept.empty());
}

TEST(TagReader, DispatchFollowsTheClassWhateverTheCode) {
  Recorder r;
  auto show = std::make_unique<FlashTagShowFrame>();
  SetTagHeader(*show, 1, 0);
  r.DispatchControlTag(std::move(show));
  auto doAction = std::make_unique<FlashTagDoAction>();
  SetTagHeader(*doAction, 1, 0);  // a code that is not its class's
  // The DoAction carries code 1, ShowFrame's code, yet is recorded as DoAction: dispatch follows
  // the object's class, not its header.
  r.DispatchControlTag(std::move(doAction));
  FlashTagShowFrame look;
  SetTagHeader(look, 1, 0);
  r.DispatchTemporaryControlTag(look);
  EXPECT_EQ(r.calls, (std::vector<std::string>{Tag<FlashTagShowFrame>(), Tag<FlashTagDoAction>(), "look ShowFrame"}));
}

TEST(SpriteTagCollector, KeepsControlTagsOnly) {
  FlashSpriteTagCollector collector;
  // 0x0687 gives code 26 and length 7: flags, depth, character and a two-byte matrix.
  std::istringstream in(std::string("\x87\x06\x06\x01\x00\x01\x00\x02\x00", 9) + Str(kBackground) + Str(kShowFrame) +
                        Str(kEnd));
  while (ReadTag(in, collector)) {
  }
  // Four tags are read but three are kept. SetBackgroundColor is dropped; PlaceObject2, ShowFrame
  // and End stay in reading order.
  ASSERT_EQ(collector.GetTags().size(), 3u);
  EXPECT_EQ(typeid(*collector.GetTags()[0]), typeid(PlaceObject2));
  EXPECT_EQ(typeid(*collector.GetTags()[1]), typeid(FlashTagShowFrame));
  EXPECT_EQ(typeid(*collector.GetTags()[2]), typeid(FlashTagEnd));
}

std::string Movie(bool compressed, const std::string& tags) {
  std::ostringstream out;
  // Version 6 is used when compressed and 5 otherwise. WriteMovie returns an empty string on
  // success; any reason fails the calling test.
  EXPECT_EQ(WriteMovie(out, MovieSettings(compressed ? 6 : 5, 400, 300, 12.0, 1, compressed), tags), "");
  return out.str();
}

TEST(ReadMovieTags, ReadsPlainAndCompressedMoviesAndSaysWhyOthersFail) {
  const std::string tags = Str(kBackground) + Str(kShowFrame) + Str(kEnd);
  for (bool compressed : {false, true}) {
    std::istringstream in(Movie(compressed, tags));
    Recorder r;
    EXPECT_EQ(ReadMovieTags(in, r), "");
    EXPECT_EQ(r.calls.size(), 4u);
  }
  struct Bad {
    std::string bytes;
    const char* why;
  };
  const std::string whole = Movie(false, tags);
  for (const Bad& b : std::vector<Bad>{
           {Movie(false, Str(kBackground)), "the movie ends without an End tag"},
           {Movie(false, std::string("\x43\x02\x00", 3)), "tag 1 (SetBackgroundColor: its body of 3 bytes runs past the end of the movie)"},
           {Movie(false, std::string("\x04\x0E\x05\x00\x01\x00", 6) + Str(kEnd)), "tag 1 (ExportAssets: its body is malformed)"},
           {whole.substr(0, whole.size() - 1), "the movie ends before its stated length"},
           {"GIF89a", "the movie is shorter than its header"},
       }) {
    std::istringstream in(b.bytes);
    Recorder r;
    EXPECT_EQ(ReadMovieTags(in, r), b.why);
  }
  {
    // Cut inside End: what arrived is handed over before the reason.
    std::istringstream in(whole.substr(0, whole.size() - 1));
    Recorder r;
    EXPECT_EQ(ReadMovieTags(in, r), "the movie ends before its stated length");
    EXPECT_EQ(r.calls, (std::vector<std::string>{"header 5", Tag<FlashTagBackgroundColor>(), Tag<FlashTagShowFrame>()}));
  }
  std::istringstream big(whole);
  Recorder r;
  // The third argument caps the accepted movie length. This movie is longer than 20 bytes, and the
  // check runs before anything, even the header, is handed over.
  EXPECT_NE(ReadMovieTags(big, r, 20).find("more than the 20"), std::string::npos);
  EXPECT_TRUE(r.calls.empty());
}

std::string Dump(const std::string& movie) {
  std::ostringstream text;
  FlashTagDumper dumper(text);
  std::istringstream in(movie);
  EXPECT_EQ(ReadMovieTags(in, dumper), "");
  return text.str();
}

TEST(Dump, PrintsEveryRecord) {
  PlaceObject2 place;
  place.depth = 3;
  place.hasCharacter = 1;
  place.characterId = 7;
  place.hasMatrix = 1;
  place.matrix.hasScale = 1;
  // Integer part 1 plus fraction 0x8000 / 0x10000 = 0.5, printed as 1.5.
  place.matrix.scaleX = FlashFixed(1, 0x8000);
  // Integer part 0xFFFE is -2 as a signed 16-bit value; adding 0.5 gives -1.5.
  place.matrix.scaleY = FlashFixed(0xFFFE, 0x8000);
  place.matrix.translateX = -20;
  place.hasColorTransform = 1;
  place.colorTransform.hasAdd = 1;
  place.colorTransform.add = FlashRGBA(1, -2, 3, 4);
  place.hasName = 1;
  place.name = "mc";
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 128, 0).Write(tags);
  tags << std::string("\xC6\x0A" "intro\x00", 8) << std::string("\xC7\x0A" "start\x00\x01", 9);
  place.Write(tags);
  tags << std::string("\x03\x03\x07\x06\x00", 5);   // DoAction: Stop, Play
  tags << std::string("\x82\x02\x11\x22", 4);       // DefineFont, no class
  // 0xFF00 >> 6 = 1020, with length 0. That code has no name, so its dump carries no Name line.
  tags << std::string("\x00\xFF", 2);               // code 1020, unnamed
  FlashTagExportAssets exports;
  exports.AddAsset("a", 5);
  exports.Write(tags);
  tags << std::string("\x02\x07\x02\x00", 4);       // RemoveObject2 depth 2
  FlashTagEnd().Write(tags);
  EXPECT_EQ(Dump(Movie(false, tags.str())),
            "\n<FLASH FILE HEADER>\nFile Version: 5\nFrame Size (x): 400\nFrame Size (y): 300\n"
            "Frame Rate: 12\nFrame Count: 1\nFile Length: 89\n"
            "\n<FlashTagBackgroundColor>\nRGB: 255, 128, 0\n"
            "\n<FlashTagLabelFrame>\nLabel: intro\n"
            "\n<FlashTagLabelFrame>\t>> ANCHOR <<\nLabel: start\n"
            "\n<PlaceObject2>\nDepth: 3\nHasCharID: true [7]\nHasMatrix: true\n"
            "  Scale:     1.5, -1.5\n  Translate: -20, 0\nHasColorTransform: true\n  AddRGBA:  1, -2, 3, 4\n"
            "HasMove: false\nHasRatio: false\nHasName: true [mc]\nHasClipDepth: false\n"
            "\n<FlashTagDoAction>\nNum Actions: 2\n"
            "\n<UNKNOWN TAG>\nID: 10\nName: DefineFont\nLength: 2\n"
            "\n<UNKNOWN TAG>\nID: 1020\nLength: 0\n"
            "\n<FlashTagExportAssets>\nAsset 0 (name): a\nAsset 0 (id):   5\n"
            "\n<RemoveObject2>\nDepth: 2\n"
            "\n<FlashTagEnd>\n");
}

TEST(Dump, CompressedFlagFromVersion6AndMatrixLines) {
  const std::string tags = Str(kEnd);
  EXPECT_EQ(Dump(Movie(false, tags)).find("Compressed Movie"), std::string::npos);
  EXPECT_NE(Dump(Movie(true, tags)).find("File Version: 6\n"), std::string::npos);
  EXPECT_NE(Dump(Movie(true, tags)).find("Compressed Movie: 1\n"), std::string::npos);

  std::ostringstream text;
  FlashTagDumper dumper(text);
  // A default matrix prints only its Translate line. Scale and Rotate lines appear only when their
  // flags are set.
  dumper.Print(FlashMatrix());
  EXPECT_EQ(text.str(), "  Translate: 0, 0\n");
  text.str("");
  // Rotate flag set: 0 + 0x4000/0x10000 = 0.25, and 0xFFFF (-1) + 0xC000/0x10000 = -0.25.
  dumper.Print(FlashMatrix(0, {}, {}, 1, FlashFixed(0, 0x4000), FlashFixed(0xFFFF, 0xC000), 1, 2));
  EXPECT_EQ(text.str(), "  Rotate:    0.25, -0.25\n  Translate: 1, 2\n");
  text.str("");
  dumper.Print(FlashColorTransform(1, FlashRGBA(1, 2, 3), 1, FlashRGBA(4, 5, 6)), FlashColorForm::Rgb);
  EXPECT_EQ(text.str(), "  AddRGB:   1, 2, 3\n  MultRGB:   4, 5, 6\n");
  text.str("");
  dumper.Print(FlashRect(0, -1, 2, 3));
  EXPECT_EQ(text.str(), " [RECT] (0, -1, 2, 3)\n");
}

TEST(Dump, SpritesPrintTheirTagsThroughTheLookOnlyDispatch) {
  std::ostringstream text;
  FlashTagDumper dumper(text);
  FlashTagSprite empty;
  empty.SetCharacterId(5);
  dumper.Print(empty);
  EXPECT_EQ(text.str(), "\n<FlashTagSprite>\n   ID:5, Frame Count: 0\n");

  text.str("");
  FlashTagSprite sprite;
  sprite.SetCharacterId(6);
  auto remove = std::make_unique<RemoveObject2>();
  remove->depth = 4;
  sprite.AddTag(std::move(remove), true);
  sprite.AddTag(std::make_unique<FlashTagShowFrame>(), true);
  sprite.AddTag(std::make_unique<FlashTagRaw>(kTagSoundStreamBlock, std::string("ab")), true);
  // Frame Count 1 comes from the single ShowFrame. Each child tag is printed through the look-only
  // dispatch, the raw one as UNKNOWN TAG code 19.
  dumper.Print(sprite);
  EXPECT_EQ(text.str(),
            "\n<FlashTagSprite>\n   ID:6, Frame Count: 1\n\n<RemoveObject2>\nDepth: 4\n\n<FlashTagShowFrame>\n"
            "\n<UNKNOWN TAG>\nID: 19\nName: SoundStreamBlock\nLength: 2\n");
}

TEST(Dump, SoundInfoLinesFollowTheFlags) {
  std::ostringstream text;
  FlashTagDumper dumper(text);
  FlashTagStartSound start;
  start.soundId = 2;
  start.info.flags = 0x0F;
  start.info.inPoint = 10;
  start.info.outPoint = 20;
  start.info.loopCount = 3;
  dumper.Print(start);
  // Flags 0x0F set the four low bits, and all four optional lines follow. The envelope line
  // appears even though no envelope points were added.
  EXPECT_EQ(text.str(), "\n<FlashTagStartSound>\nID:2\nSound Info:\n  Flags: 15\n  In Point: 10\n  Out Point: 20\n"
                        "  Loop Count: 3\n  Sound Envelopes Found\n");
}

TEST(Dump, DefineSoundIsLabelledByItsFormat) {
  // 0x2F is labelled DefineSoundMP3 and 0x0F plain DefineSound. The Flags line shows the format
  // byte in decimal, 47 or 15.
  for (uint8_t format : {0x2F, 0x0F}) {
    std::ostringstream tags;
    FlashTagDefineSound sound(format, 10, {1, 2, 3, 4});
    sound.Write(tags);
    FlashTagEnd().Write(tags);
    const std::string dump = Dump(Movie(false, tags.str()));
    const bool mp3 = format == 0x2F;
    EXPECT_NE(dump.find(mp3 ? "\n<FlashTagDefineSoundMP3>\n" : "\n<FlashTagDefineSound>\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Flags:" + std::to_string(format) + "\nSample Count:10\n"), std::string::npos) << dump;
  }
}

}  // namespace
