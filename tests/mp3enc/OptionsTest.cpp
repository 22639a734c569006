/*
 * Tests ParseArguments and FileKindFromName. Parse puts a program name in front of the arguments
 * and runs the parser on a fresh library handle, with its messages sent to an in-memory stream. It
 * then reads back the settings the library and the front end received before closing the handle.
 * Results are 0 for a usable command line, -1 for errors and 1 for help or version output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <lame/lame.h>

#include "mp3enc/Options.h"

using namespace mp3enc;

namespace {

// Snapshot of one parse, copied out before the library handle is closed.
struct Parsed {
  int result = 0;
  std::string input, output, messages;
  std::vector<std::string> noGap;
  FrontEndSettings settings;
  int brate = 0, quality = 0, mode = 0, vbr = 0;
  float scale = 0;
};

Parsed Parse(std::vector<std::string> args) {
  // The first element is the program name that error messages start with, as in "enc: excess arg".
  args.insert(args.begin(), "enc");
  Parsed p;
  lame_t gf = lame_init();
  char* text = nullptr;
  size_t size = 0;
  // open_memstream collects everything the parser prints; text and size are valid only after
  // fclose has flushed the stream.
  FILE* out = open_memstream(&text, &size);
  p.result = ParseArguments(gf, p.settings, args, p.input, p.output, &p.noGap, out);
  std::fclose(out);
  p.messages.assign(text, size);
  // Once the stream is closed, the buffer belongs to the caller and must be freed.
  std::free(text);
  p.brate = lame_get_brate(gf);
  p.quality = lame_get_quality(gf);
  p.mode = lame_get_mode(gf);
  p.vbr = lame_get_VBR(gf);
  p.scale = lame_get_scale(gf);
  lame_close(gf);
  return p;
}

TEST(ParseArguments, SetsLibraryAndFrontEndSettings) {
  // -hS joins two flags: -h gives quality 2 and -S silent level 1. With no output named, the .wav
  // input name is turned into song.mp3.
  const Parsed p = Parse({"-b", "192", "-hS", "--scale", "0.5", "-mm", "--disptime", "2", "song.wav"});
  ASSERT_EQ(p.result, 0) << p.messages;
  EXPECT_EQ(p.brate, 192);
  EXPECT_EQ(p.quality, 2);
  EXPECT_EQ(p.mode, MONO);
  EXPECT_FLOAT_EQ(p.scale, 0.5f);
  EXPECT_EQ(p.settings.silentLevel, 1);
  EXPECT_FLOAT_EQ(p.settings.progressInterval, 2.0f);
  EXPECT_EQ(p.input, "song.wav");
  EXPECT_EQ(p.output, "song.mp3");
}

TEST(ParseArguments, RawInputChoices) {
  const Parsed p = Parse({"-r", "-x", "--bitwidth", "8", "a.pcm", "b.mp3"});
  ASSERT_EQ(p.result, 0) << p.messages;
  EXPECT_EQ(p.settings.inputFormat, InputFormat::RawPcm);
  EXPECT_TRUE(p.settings.raw.swapBytes);
  EXPECT_EQ(p.settings.raw.bitWidth, 8);
  EXPECT_EQ(p.output, "b.mp3");
}

TEST(ParseArguments, PresetsAndVbr) {
  // basic-cd must set a 192 kbit/s bitrate; --abr and -V select their VBR modes.
  EXPECT_EQ(Parse({"--preset", "basic-cd", "x.wav"}).brate, 192);
  EXPECT_EQ(Parse({"--abr", "160", "x.wav"}).vbr, vbr_abr);
  EXPECT_EQ(Parse({"-V", "2", "x.wav"}).vbr, vbr_rh);
  const Parsed deprecated = Parse({"--phone", "x.wav"});
  EXPECT_EQ(deprecated.result, 0);
  EXPECT_EQ(deprecated.messages, "Warning: --phone is deprecated, use --preset phone instead!\n");
  const Parsed unknown = Parse({"--preset", "nonsense", "x.wav"});
  EXPECT_EQ(unknown.result, -1);
  EXPECT_EQ(unknown.messages, "ERROR, unknown --preset profile: nonsense\n");
}

TEST(ParseArguments, ReportsBadCommandLines) {
  // Long options are echoed with their dashes, short ones as the bare letter.
  EXPECT_EQ(Parse({"--frobnicate", "x.wav"}).messages, "enc: unrec option --frobnicate\n");
  EXPECT_EQ(Parse({"-Q", "x.wav"}).messages, "enc: unrec option Q\n");
  const Parsed excess = Parse({"a.wav", "b.mp3", "c.mp3"});
  EXPECT_EQ(excess.result, -1);
  EXPECT_EQ(excess.messages, "enc: excess arg c.mp3\n");
  // -b without a value, a non-numeric scale and an empty argument list are all errors.
  EXPECT_EQ(Parse({"-b"}).result, -1);
  EXPECT_EQ(Parse({"--scale", "lots", "x.wav"}).result, -1);
  EXPECT_EQ(Parse({}).result, -1);
}

// Help and version return 1: the caller should stop without encoding, yet it is not an error.
TEST(ParseArguments, HelpAndVersionStopWithoutEnding) {
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.result, 1);
  EXPECT_EQ(version.messages.rfind("MP3 encoder version ", 0), 0u);
  const Parsed help = Parse({"--longhelp"});
  EXPECT_EQ(help.result, 1);
  EXPECT_NE(help.messages.find("MPEG-2.5 layer III sample frequencies"), std::string::npos);
}

// After --nogap every name counts as an input, so none of them becomes the output.
TEST(ParseArguments, NoGapTakesEveryName) {
  const Parsed p = Parse({"--nogap", "a.wav", "b.wav", "c.wav"});
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.noGap, (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
}

// Only the name's ending decides. "mp3" with no dot is Unknown, and so is .wav, which is not an
// MPEG kind.
TEST(FileKindFromName, ByTheLastFourCharacters) {
  EXPECT_EQ(FileKindFromName("a.mpg"), InputFormat::Mp1);
  EXPECT_EQ(FileKindFromName("a.mp1"), InputFormat::Mp1);
  EXPECT_EQ(FileKindFromName("a.mp2"), InputFormat::Mp2);
  EXPECT_EQ(FileKindFromName("a.mp3"), InputFormat::Mp3);
  EXPECT_EQ(FileKindFromName("a.wav"), InputFormat::Unknown);
  EXPECT_EQ(FileKindFromName("mp3"), InputFormat::Unknown);
}

}  // namespace
