// MP3 files made by our own encoder and by ffmpeg become sound tags whose sample counts match
// ffprobe's; the header scanner follows the MPEG audio tables.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "mp3enc/EncodeSoundFile.h"
#include "swf/FlashHeader.h"
#include "swf/FlashSoundTags.h"
#include "support/TestFiles.h"
#include "swf/builders/FlashMP3.h"

namespace fs = std::filesystem;

namespace {

// Asks ffprobe how many packets it reads from the first audio stream, one packet per MPEG frame,
// and multiplies by the samples per frame: 40 packets of 1152 samples would be 46080 samples.
// std::stol throws on output that is no number, and gtest reports that as a failure of the test.
long FfprobeSamples(const fs::path& mp3, int samplesPerFrame) {
  const std::string packets = testfiles::CommandOutput("ffprobe -v error -count_packets -select_streams a:0 -show_entries "
                                  "stream=nb_read_packets -of csv=p=0 " + mp3.string());
  return std::stol(packets) * samplesPerFrame;
}

// A sine of `seconds` at `rate`, stereo, as WAV.
fs::path Sine(const fs::path& dir, double seconds, int rate) {
  const fs::path wav = dir / ("sine" + std::to_string(rate) + ".wav");
  // sox -n makes the sound from nothing; -D turns dithering off so the 16-bit samples are the
  // plain 440 Hz sine.
  std::system(("sox -n -r " + std::to_string(rate) + " -c 2 -b 16 -D " + wav.string() + " synth " +
               std::to_string(seconds) + " sine 440 2>/dev/null")
                  .c_str());
  return wav;
}

}  // namespace

TEST(FlashMP3Test, HeadersFollowTheMpegTables) {
  struct Case {
    uint8_t b1, b2, b3;
    int length, samples, rate;
  };
  // MPEG-1 128 kbit/s 44100 Hz without and with padding; MPEG-1 32000 Hz (1152 samples like every
  // MPEG-1 rate); MPEG-2 22050 Hz 64 kbit/s; MPEG-2.5 11025 Hz 32 kbit/s.
  for (const Case& c : {Case{0xFB, 0x90, 0x40, 417, 1152, 44100}, Case{0xFB, 0x92, 0x40, 418, 1152, 44100},
                        Case{0xFB, 0x98, 0xC0, 576, 1152, 32000}, Case{0xF3, 0x80, 0x40, 208, 576, 22050},
                        Case{0xE3, 0x40, 0x40, 208, 576, 11025}}) {
    // The leading 0xFF and the top bits of b1 form the frame sync; b1 then holds version and
    // layer, b2 bitrate, rate and padding, b3 the channel mode.
    const uint8_t bytes[4] = {0xFF, c.b1, c.b2, c.b3};
    FlashMP3Header h;
    ASSERT_TRUE(ParseMP3Header(bytes, h)) << c.length;
    // Worked lengths: 144 × 128000 / 44100 = 417.96, cut to 417, or 418 with the padding bit; 144
    // × 128000 / 32000 = 576; MPEG-2 and 2.5 use 72 instead of 144, so 72 × 64000 / 22050 and 72 ×
    // 32000 / 11025 both come to 208.
    EXPECT_EQ(c.length, h.FrameLength());
    EXPECT_EQ(c.samples, h.SamplesPerFrame());
    EXPECT_EQ(c.rate, h.sampleRate);
  }
  // Layer II, the reserved version, a bad bitrate, a reserved rate, no sync.
  for (const auto& b : {std::array<uint8_t, 4>{0xFF, 0xFD, 0x90, 0}, std::array<uint8_t, 4>{0xFF, 0xEB, 0x90, 0},
                        std::array<uint8_t, 4>{0xFF, 0xFB, 0xF0, 0}, std::array<uint8_t, 4>{0xFF, 0xFB, 0x9C, 0},
                        std::array<uint8_t, 4>{0xFE, 0xFB, 0x90, 0}}) {
    FlashMP3Header h;
    EXPECT_FALSE(ParseMP3Header(b.data(), h));
  }
}

struct Source {
  const char* name;
  int rate;
};

class FlashMP3FileTest : public testing::TestWithParam<Source> {};

TEST_P(FlashMP3FileTest, SampleCountsMatchFfprobe) {
  // One folder per instance, named after the test and emptied first, so the instances' files never
  // meet.
  const fs::path dir = testfiles::FreshFolder("mp3", testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path wav = Sine(dir, 1.3, GetParam().rate), mp3 = dir / "sound.mp3";
  if (std::string(GetParam().name) == "ours")
    ASSERT_EQ(0, EncodeSoundFile(wav.c_str(), mp3.c_str()));
  else
    ASSERT_EQ(0, std::system(("ffmpeg -v error -y -i " + wav.string() + " -codec:a libmp3lame -b:a 96k " +
                              mp3.string()).c_str()));
  // 12 is the movie's frame rate; the stream blocks below each carry about a twelfth of a second.
  FlashMP3File file(mp3.string(), 12);
  ASSERT_EQ("", file.GetError());
  // The expected count comes from ffprobe, not from the reader under test, so both the frame count
  // and the tags are checked against an outside decoder.
  const long expected = FfprobeSamples(mp3, file.GetSamplesPerFrame());
  EXPECT_EQ(expected, static_cast<long>(file.FrameCount()) * file.GetSamplesPerFrame());

  std::stringstream tags;
  // A nonzero result means the tag was written; the tag must carry 77 back as its character id.
  ASSERT_NE(0, file.WriteDefineSound(tags, 77));
  FlashTagDefineSound sound;
  ASSERT_TRUE(Read(tags, sound));
  EXPECT_EQ(77, sound.GetCharacterId());
  EXPECT_EQ(expected, static_cast<long>(sound.sampleCount));
  // In the SWF sound format byte, MP3 is 2 in the top four bits (0x20), 44 kHz is 3 shifted by two
  // (0x0C) and 22 kHz 2 (0x08), then 16 bit (0x02) and stereo (0x01): 0x2F and 0x2B.
  EXPECT_EQ(GetParam().rate == 44100 ? 0x2F : 0x2B, sound.format);

  // Streamed, the blocks carry every frame once.
  std::stringstream stream;
  ASSERT_TRUE(file.WriteStreamHead(stream));
  FlashTagSoundStreamHead2 head;
  ASSERT_TRUE(Read(stream, head));
  long samples = 0;
  int blocks = 0;
  // Each block is read back as soon as it is written, so the reads keep step with the writes in
  // the one stream until WriteStreamBlock has no frames left.
  while (file.WriteStreamBlock(stream)) {
    FlashTagSoundStreamBlockMP3 block;
    ASSERT_TRUE(Read(stream, block));
    samples += block.sampleCount;
    ++blocks;
  }
  EXPECT_EQ(expected, samples);
  // 1.3 s at 12 frames a second is 15.6 blocks; the margin of 2 allows for how frames fall across
  // block edges.
  EXPECT_NEAR(1.3 * 12, blocks, 2);
}

INSTANTIATE_TEST_SUITE_P(Encoders, FlashMP3FileTest,
                         testing::Values(Source{"ours", 44100}, Source{"ffmpeg", 44100}, Source{"ffmpeg", 22050}),
                         [](const auto& info) {
                           // The instance names come out as ours44100, ffmpeg44100 and
                           // ffmpeg22050.
                           return std::string(info.param.name) + std::to_string(info.param.rate);
                         });

TEST(FlashMP3Test, StreamHeadAndGarbage) {
  const fs::path dir = testfiles::FreshFolder("mp3", testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path wav = Sine(dir, 0.5, 22050), mp3 = dir / "s.mp3";
  ASSERT_EQ(0, std::system(("ffmpeg -v error -y -i " + wav.string() + " " + mp3.string()).c_str()));
  const std::string bytes = testfiles::ReadAll(mp3);
  // Garbage before the first frame (and a broken header) is skipped; so is an ID3 tag whose
  // bytes look like a frame header.
  ASSERT_EQ("ID3", bytes.substr(0, 3));
  std::string tagged = bytes;
  // A well-formed MPEG-1 header is placed just after the 10-byte ID3 header, inside the tag, where
  // a scanner that ignored the tag would take it for a frame.
  tagged.insert(10, "\xFF\xFB\x90\x40");
  tagged[9] = static_cast<char>(tagged[9] + 4);  // the tag's size (no carry for ffmpeg's small tag)
  // The dirty stream has 999 bytes of x and then a header with the invalid bitrate index before
  // the real file, so the scanner must pass over both to reach the same frames.
  std::istringstream clean(bytes), dirty(std::string(999, 'x') + "\xFF\xFB\xF0" + bytes), id3(tagged);
  FlashMP3File c(id3, "tagged", 12);
  EXPECT_EQ("", c.GetError());
  FlashMP3File a(clean, "clean", 12), b(dirty, "dirty", 12);
  EXPECT_EQ(a.FrameCount(), b.FrameCount());
  EXPECT_EQ(a.FrameCount(), c.FrameCount());
  EXPECT_EQ(576, a.GetSamplesPerFrame());
  std::stringstream tags;
  ASSERT_TRUE(a.WriteStreamHead(tags));
  FlashTagSoundStreamHead2 head;
  ASSERT_TRUE(Read(tags, head));
  // 22050 samples a second over 12 frames is 1837.5, cut to 1837; compression 2 is MP3 and stream
  // rate 2 is the 22 kHz code.
  EXPECT_EQ(1837, head.sampleCount);
  EXPECT_EQ(2, head.compression);
  EXPECT_EQ(2, head.streamRate);

  int length = -1, samples = -1;
  // 576 samples per frame is MPEG-2 Layer III, as 22050 Hz gives.
  GetMP3Info(mp3.string(), length, samples);
  EXPECT_GT(length, 0);
  EXPECT_EQ(576, samples);
  // A missing file sets the length to 0, overwriting the value the call above left.
  GetMP3Info((dir / "none.mp3").string(), length, samples);
  EXPECT_EQ(0, length);
}

TEST(FlashMP3Test, NoSoundIsAnErrorNotADivisionByZero) {
  const fs::path dir = testfiles::FreshFolder("mp3", testing::UnitTest::GetInstance()->current_test_info()->name());
  const fs::path wav = Sine(dir, 0.2, 44100), mp3 = dir / "s.mp3";
  ASSERT_EQ(0, std::system(("ffmpeg -v error -y -i " + wav.string() + " " + mp3.string()).c_str()));
  // 5000 zero bytes hold no frame sync at all.
  std::istringstream empty(std::string(5000, '\0'));
  // Four ways to have no sound: no frames, a frame rate of 0 that the per-frame sample count would
  // be divided by, a file that does not exist, and a device that never ends.
  FlashMP3File none(empty, "empty", 12), zeroRate(mp3.string(), 0), missing((dir / "no.mp3").string(), 12),
      device("/dev/zero", 12);
  for (FlashMP3File* f : {&none, &zeroRate, &missing, &device}) {
    EXPECT_NE("", f->GetError());
    std::ostringstream out;
    // Every writer must refuse and leave out empty, as the last check confirms.
    EXPECT_EQ(0, f->WriteDefineSound(out));
    EXPECT_FALSE(f->WriteStreamHead(out));
    EXPECT_FALSE(f->WriteStreamBlock(out));
    EXPECT_EQ("", out.str());
  }
}
