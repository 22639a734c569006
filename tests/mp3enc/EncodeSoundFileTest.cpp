/*
 * Tests EncodeSoundFile end to end. Inputs are made with sox and ffmpeg or put together byte by
 * byte, encoded to MP3, then decoded through the shared sound helpers to check rate, channel
 * count, length, pitch and level. Encode captures standard error around each call, so refusal
 * messages can be compared or printed when an assertion fails. Parameterized suites cover the
 * formats sox can write and unusual or broken RIFF headers, each with the exact return code it
 * must give. Further tests cover AIFF headers, the raw-PCM fallback and path errors, and check
 * that the call leaves open descriptors, CPU affinity and stderr buffering as it found them.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <stdio_ext.h>

#include <cmath>
#include <ostream>
#include <cstring>
#include <string>
#include <vector>

#include "SoundTestTools.h"
#include "mp3enc/EncodeSoundFile.h"

using namespace soundtest;

namespace {

// Encoder delay plus the most padding the last frames can add, in samples per channel.
constexpr long kDelayAndPadding = 576 + 2 * 1152;
// Linear amplitude of a −6 dB gain, about 0.501; the sox inputs use "gain -6", so decoded tones
// are compared against this level.
const double kSixDbDown = std::pow(10.0, -6.0 / 20);

// Runs one encode with googletest capturing standard error. The text is handed back through
// messages only when a pointer is given, but the capture is always released before returning.
int Encode(const std::string& in, const std::string& out, std::string* messages = nullptr) {
  testing::internal::CaptureStderr();
  const int result = EncodeSoundFile(in.c_str(), out.c_str());
  const std::string text = testing::internal::GetCapturedStderr();
  if (messages) *messages = text;
  return result;
}

// Decodes the MP3 and checks format, length, and each channel's tone and level.
void ExpectTone(const std::string& mp3, int rate, int channels, long frames, double frequency, double amplitude) {
  Decoded d;
  ASSERT_TRUE(Decode(mp3, d)) << mp3;
  EXPECT_EQ(d.rate, rate);
  ASSERT_EQ(d.channels, channels);
  // Length may differ by the encoder delay and padding. For 8000 frames at 8 kHz, anything from
  // 5120 to 10880 passes.
  EXPECT_NEAR(long(d.frames()), frames, kDelayAndPadding);
  // A sine of peak A has RMS A/√2; for A ≈ 0.501 that is about 0.354, or about −9.0 dB of full
  // scale.
  const double expectedDb = 20 * std::log10(amplitude / std::sqrt(2.0));
  for (int c = 0; c < channels; ++c) {
    const std::vector<double> x = MiddleOf(d, c);
    // Tolerance is two bins of a 4096-point transform plus 1 Hz; at 44100 Hz that is 2·44100/4096
    // + 1 ≈ 22.5 Hz.
    EXPECT_NEAR(DominantFrequency(x, rate), frequency, 2.0 * rate / 4096 + 1) << "channel " << c;
    EXPECT_NEAR(RmsDb(x), expectedDb, 1.0) << "channel " << c;
  }
}

// --- inputs made by sox ---

struct SoxCase {
  // Test-name suffix; the name generator returns it unchanged, so it must be letters, digits and
  // underscores only.
  const char* name;
  const char* kind;  // wav, aiff, aifc-sowt, raw
  int bits;
  int channels;
  int rate;
};

// Writes a one-second 440 Hz sine at −6 dB in the case's format into dir and returns its path.
// 8-bit samples are written unsigned, as 8-bit WAV stores them, and wider ones signed. Shell
// failures are only recorded with EXPECT, so a path comes back even when no file was made, and the
// encode then fails.
std::string MakeWithSox(const TempDir& dir, const SoxCase& c) {
  const std::string encoding = c.bits == 8 ? "unsigned-integer" : "signed-integer";
  // -D turns off sox's dither, so the same settings always give the same samples.
  const std::string common = "sox -D -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                             " -b " + std::to_string(c.bits) + " -e " + encoding;
  const std::string tone = " synth 1 sine 440 gain -6";
  const std::string kind = c.kind;
  if (kind == "wav") {
    const std::string path = dir / "in.wav";
    // wavpcm: the plain PCM header; sox would otherwise write the extensible one above 16 bits.
    EXPECT_TRUE(Shell(common + " -t wavpcm " + Quote(path) + tone));
    return path;
  }
  if (kind == "aiff") {
    const std::string path = dir / "in.aiff";
    EXPECT_TRUE(Shell(common + " -t aiff " + Quote(path) + tone));
    return path;
  }
  if (kind == "aifc-sowt") {
    // sox writes no "sowt" AIFC; ffmpeg turns sox's samples into one.
    const std::string wav = dir / "tone.wav", path = dir / "in.aifc";
    EXPECT_TRUE(Shell(common + " -t wavpcm " + Quote(wav) + tone));
    EXPECT_TRUE(Shell("ffmpeg -v error -y -i " + Quote(wav) + " -c:a pcm_s16le -f aiff " + Quote(path)));
    EXPECT_NE(ReadFile(path).size(), 0u);
    return path;
  }
  // Any other kind falls through to headerless big-endian (-B) samples. The one raw case uses
  // 44100 Hz stereo 16-bit, the layout OtherFilesAreRawPcm shows the encoder assumes for input it
  // cannot identify.
  const std::string path = dir / "in.pcm";
  EXPECT_TRUE(Shell(common + " -B -t raw " + Quote(path) + tone));
  return path;
}

// Failure messages then show only the case name instead of a byte dump of the struct.
void PrintTo(const SoxCase& c, std::ostream* os) { *os << c.name; }

class SoxInput : public testing::TestWithParam<SoxCase> {};

TEST_P(SoxInput, EncodesToneAtItsRateAndChannels) {
  const SoxCase& c = GetParam();
  TempDir dir;
  const std::string in = MakeWithSox(dir, c), out = dir / "out.mp3";
  std::string messages;
  ASSERT_EQ(Encode(in, out, &messages), 0) << messages;
  // The expected frame count equals the rate because sox synthesises exactly one second.
  ExpectTone(out, c.rate, c.channels, c.rate, 440, kSixDbDown);
}

// Each case's name becomes the test suffix, e.g.
// Formats/SoxInput.EncodesToneAtItsRateAndChannels/wav8_mono_8k.
INSTANTIATE_TEST_SUITE_P(
    Formats, SoxInput,
    testing::Values(SoxCase{"wav8_mono_8k", "wav", 8, 1, 8000}, SoxCase{"wav8_stereo_32k", "wav", 8, 2, 32000},
                    SoxCase{"wav16_mono_11k", "wav", 16, 1, 11025}, SoxCase{"wav16_stereo_12k", "wav", 16, 2, 12000},
                    SoxCase{"wav16_stereo_44k", "wav", 16, 2, 44100}, SoxCase{"wav24_mono_22k", "wav", 24, 1, 22050},
                    SoxCase{"wav24_stereo_16k", "wav", 24, 2, 16000}, SoxCase{"wav32_mono_24k", "wav", 32, 1, 24000},
                    SoxCase{"wav32_stereo_48k", "wav", 32, 2, 48000}, SoxCase{"aiff_mono_22k", "aiff", 16, 1, 22050},
                    SoxCase{"aiff_stereo_44k", "aiff", 16, 2, 44100},
                    SoxCase{"aifc_sowt_stereo_32k", "aifc-sowt", 16, 2, 32000},
                    SoxCase{"aifc_sowt_mono_8k", "aifc-sowt", 16, 1, 8000},
                    SoxCase{"raw_be_stereo_44k", "raw", 16, 2, 44100}),
    [](const testing::TestParamInfo<SoxCase>& info) { return std::string(info.param.name); });

TEST(EncodeSoundFile, LeftOnlyToneKeepsRightChannelSilent) {
  TempDir dir;
  const std::string in = dir / "left.wav", out = dir / "left.mp3";
  // remix 1 0 keeps the tone in the left output channel and fills the right one with silence.
  ASSERT_TRUE(Shell("sox -D -n -r 44100 -c 2 -b 16 " + Quote(in) + " synth 1 sine 440 gain -6 remix 1 0"));
  ASSERT_EQ(Encode(in, out), 0);
  Decoded d;
  ASSERT_TRUE(Decode(out, d));
  ASSERT_EQ(d.channels, 2);
  const std::vector<double> left = MiddleOf(d, 0), right = MiddleOf(d, 1);
  EXPECT_NEAR(DominantFrequency(left, 44100), 440, 12);
  EXPECT_NEAR(RmsDb(left), 20 * std::log10(kSixDbDown / std::sqrt(2.0)), 1.0);
  // The right channel must stay near silence, far below the roughly −9 dB of the left.
  EXPECT_LT(RmsDb(right), -70.0);
}

// The same two-tone stereo samples stored as WAV, little-endian AIFC, big-endian raw and AIFF must
// give byte-identical MP3s, so each reader must deliver exactly the same samples.
TEST(EncodeSoundFile, SameSamplesInEveryFormatGiveIdenticalFiles) {
  TempDir dir;
  const std::string wav = dir / "s.wav", aiff = dir / "s.aiff", aifc = dir / "s.aifc", raw = dir / "s.pcm";
  ASSERT_TRUE(Shell("sox -D -n -r 44100 -c 2 -b 16 " + Quote(wav) + " synth 0.5 sine 440 sine 660 gain -6"));
  ASSERT_TRUE(Shell("sox " + Quote(wav) + " " + Quote(aiff)));
  // ffmpeg writing pcm_s16le into the aiff muxer produces the little-endian "sowt" AIFC.
  ASSERT_TRUE(Shell("ffmpeg -v error -y -i " + Quote(wav) + " -c:a pcm_s16le -f aiff " + Quote(aifc)));
  ASSERT_TRUE(Shell("sox " + Quote(wav) + " -t raw -e signed-integer -b 16 -B " + Quote(raw)));
  // The little-endian AIFC comes right before the big-endian raw file: nothing of it may carry over.
  const std::vector<std::string> inputs = {wav, aifc, raw, aiff};
  std::vector<std::vector<unsigned char>> outputs;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string out = dir / ("out" + std::to_string(i) + ".mp3");
    ASSERT_EQ(Encode(inputs[i], out), 0) << inputs[i];
    outputs.push_back(ReadFile(out));
  }
  // Guards against all outputs matching only because they are all empty or tiny.
  ASSERT_GT(outputs[0].size(), 1000u);
  for (size_t i = 1; i < outputs.size(); ++i) EXPECT_TRUE(outputs[i] == outputs[0]) << inputs[i];
  Decoded d;
  ASSERT_TRUE(Decode(dir / "out0.mp3", d));
  ASSERT_EQ(d.channels, 2);
  // 440 Hz on the left and 660 Hz on the right shows the channels were not swapped.
  EXPECT_NEAR(DominantFrequency(MiddleOf(d, 0), 44100), 440, 12);
  EXPECT_NEAR(DominantFrequency(MiddleOf(d, 1), 44100), 660, 12);
}

// --- hand-made headers ---

void Put16(std::vector<unsigned char>& b, unsigned v) {
  // Little-endian, low byte first as RIFF needs: 0x1234 is written as 34 12.
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// 32 bits as two 16-bit halves, low half first: 0x11223344 gives 44 33 22 11.
void Put32(std::vector<unsigned char>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// One RIFF chunk to serialise. With hasSize set, size is written in place of the body length, so a
// header can claim more or fewer bytes than follow it.
struct Chunk {
  std::string type;
  std::vector<unsigned char> body;
  // When set, Riff also adds no pad byte, so the layout follows the declared size exactly.
  bool hasSize = false;
  uint32_t size = 0;  // declared size when it differs from the body
};

// Writes chunks after a RIFF header with the given form type, then patches bytes 4–7 with the
// total length minus the 8-byte header. An odd body gets a pad byte that counts in the total but
// not in the chunk size; a 7-byte chunk takes 8 + 7 + 1 = 16 bytes.
std::vector<unsigned char> Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
  std::vector<unsigned char> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  b.insert(b.end(), form, form + 4);
  for (const Chunk& c : chunks) {
    b.insert(b.end(), c.type.begin(), c.type.end());
    Put32(b, c.hasSize ? c.size : uint32_t(c.body.size()));
    b.insert(b.end(), c.body.begin(), c.body.end());
    if (c.body.size() % 2 && !c.hasSize) b.push_back(0);  // pad byte
  }
  const uint32_t length = uint32_t(b.size() - 8);
  // Stores the RIFF length little-endian, one byte at a time.
  for (int i = 0; i < 4; ++i) b[4 + i] = (length >> (8 * i)) & 0xFF;
  return b;
}

// Builds a fmt chunk. Byte rate and block align come from bits rounded up to whole bytes: 2
// channels of 12 bits at 22050 Hz give block align 4 and byte rate 88200. extra appends zero bytes
// after the 16 standard ones, for odd chunk sizes and the extensible tail.
Chunk Fmt(unsigned tag, unsigned channels, uint32_t rate, unsigned bits, size_t extra = 0) {
  Chunk c{"fmt ", {}};
  Put16(c.body, tag);
  Put16(c.body, channels);
  Put32(c.body, rate);
  Put32(c.body, rate * channels * ((bits + 7) / 8));
  Put16(c.body, channels * ((bits + 7) / 8));
  Put16(c.body, bits);
  c.body.resize(c.body.size() + extra);
  return c;
}

// Half a second at 22050 Hz; the odd-header cases that succeed expect this rate and length back.
constexpr int kRate = 22050, kFrames = 11025;

// A stereo 440 Hz sine at half scale, as 16-bit little-endian samples: 11025 frames × 2 channels ×
// 2 bytes = 44100 bytes.
Chunk ToneData() {
  Chunk c{"data", {}};
  for (int16_t s : Sine(kRate, kFrames, {440, 440}, 0.5)) Put16(c.body, uint16_t(s));
  return c;
}

// Filler chunk of 'x' bytes with any four-character type, for chunks the reader must step over.
Chunk Junk(const char* type, size_t size) { return Chunk{type, std::vector<unsigned char>(size, 'x')}; }

// A crafted WAV file and the exact return code EncodeSoundFile must give for it.
struct OddCase {
  const char* name;
  std::vector<unsigned char> (*make)();
  int result;
};

// Boundary pairs: 20 chunks (fmt, 18 junk, data) encode but 21 are refused, and a data size far
// past the end of the file is accepted when samples follow but refused when none do.
const OddCase kOddCases[] = {
    {"list_chunk_before_fmt", [] { return Riff({Junk("LIST", 26), Fmt(1, 2, kRate, 16), ToneData()}); }, 0},
    {"odd_chunk_with_pad_byte", [] { return Riff({Fmt(1, 2, kRate, 16), Junk("note", 7), ToneData()}); }, 0},
    {"odd_fmt_chunk_with_pad_byte", [] { return Riff({Fmt(1, 2, kRate, 16, 3), ToneData()}); }, 0},
    {"twenty_chunks",
     [] {
       // fmt + 18 junk + data = 20 chunks.
       std::vector<Chunk> chunks = {Fmt(1, 2, kRate, 16)};
       for (int i = 0; i < 18; ++i) chunks.push_back(Junk("junk", 4));
       chunks.push_back(ToneData());
       return Riff(chunks);
     },
     0},
    {"twenty_one_chunks",
     [] {
       // fmt + 19 junk + data = 21 chunks, one more than the accepted case.
       std::vector<Chunk> chunks = {Fmt(1, 2, kRate, 16)};
       for (int i = 0; i < 19; ++i) chunks.push_back(Junk("junk", 4));
       chunks.push_back(ToneData());
       return Riff(chunks);
     },
     -1},
    {"data_size_beyond_file",
     [] {
       // The header claims far more than the file holds while the real 44100 sample bytes follow;
       // the tone must still decode at full length.
       Chunk data = ToneData();
       data.hasSize = true;
       data.size = 0x7FFFFFF0;
       return Riff({Fmt(1, 2, kRate, 16), data});
     },
     0},
    {"two_gigabytes_claimed_none_present",
     [] {
       // The same huge claim with an empty body, so no sample bytes follow the header.
       Chunk data{"data", {}};
       data.hasSize = true;
       data.size = 0x7FFFFFF0;
       return Riff({Fmt(1, 2, kRate, 16), data});
     },
     -1},
    // The library takes the rate, then fails while encoding, after the output was opened.
    {"one_hertz", [] { return Riff({Fmt(1, 2, 1, 16), ToneData()}); }, 1},
    {"three_channels", [] { return Riff({Fmt(1, 3, kRate, 16), ToneData()}); }, -1},
    {"zero_channels", [] { return Riff({Fmt(1, 0, kRate, 16), ToneData()}); }, -1},
    {"zero_bits_per_sample", [] { return Riff({Fmt(1, 2, kRate, 0), ToneData()}); }, -1},
    {"twelve_bit_samples", [] { return Riff({Fmt(1, 2, kRate, 12), ToneData()}); }, -1},
    {"zero_sample_rate", [] { return Riff({Fmt(1, 2, 0, 16), ToneData()}); }, -1},
    {"extensible_format", [] { return Riff({Fmt(0xFFFE, 2, kRate, 16, 24), ToneData()}); }, -1},
    {"float_format", [] { return Riff({Fmt(3, 2, kRate, 32), ToneData()}); }, -1},
    {"no_fmt_chunk", [] { return Riff({ToneData()}); }, -1},
    {"no_data_chunk", [] { return Riff({Fmt(1, 2, kRate, 16)}); }, -1},
    {"short_fmt_chunk", [] { return Riff({Chunk{"fmt ", std::vector<unsigned char>(14, 1)}, ToneData()}); }, -1},
    {"riff_but_not_wave", [] { return Riff({Fmt(1, 2, kRate, 16), ToneData()}, "AVI "); }, -1},
    {"truncated_header", [] { return std::vector<unsigned char>{'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A'}; }, -1},
};

// Failure output names the case instead of dumping the function pointer and result.
void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }

class OddHeader : public testing::TestWithParam<OddCase> {};

TEST_P(OddHeader, GivesItsDefinedResult) {
  const OddCase& c = GetParam();
  TempDir dir;
  const std::string in = dir / "odd.wav", out = dir / "odd.mp3";
  // c.make builds fresh bytes for each run.
  WriteFile(in, c.make());
  std::string messages;
  ASSERT_EQ(Encode(in, out, &messages), c.result) << messages;
  // Successes must decode to the stereo tone ToneData wrote, whose 0.5 amplitude sets the expected
  // level.
  if (c.result == 0) {
    ExpectTone(out, kRate, 2, kFrames, 440, 0.5);
  } else {
    // Refused, and nothing unfinished is left behind.
    EXPECT_FALSE(Exists(out));
    EXPECT_FALSE(messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Wave, OddHeader, testing::ValuesIn(kOddCases),
                         [](const testing::TestParamInfo<OddCase>& info) { return std::string(info.param.name); });

// Builds a big-endian FORM file with an optional COMM chunk and an SSND chunk holding 400 zero
// sample bytes after its offset and block-size words. dataOffset can point the offset at the end
// of the samples or past it.
std::vector<unsigned char> Aiff(const char* form, int channels, int bits, const char* compression, bool withComm,
                                uint32_t dataOffset = 0) {
  auto put32be = [](std::vector<unsigned char>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back((v >> (8 * i)) & 0xFF);
  };
  std::vector<unsigned char> b = {'F', 'O', 'R', 'M', 0, 0, 0, 0};
  b.insert(b.end(), form, form + 4);
  if (withComm) {
    b.insert(b.end(), {'C', 'O', 'M', 'M'});
    // COMM size: channels 2 + frames 4 + bits 2 + rate 10 = 18 bytes; AIFC adds 4 type bytes and a
    // 2-byte empty padded name, for 24.
    put32be(b, compression ? 24 : 18);
    b.push_back(0), b.push_back(uint8_t(channels));
    // Frame count fixed at 100; for 2 channels of 16 bits that is 400 bytes, the size of the SSND
    // samples below.
    put32be(b, 100);
    b.push_back(0), b.push_back(uint8_t(bits));
    const unsigned char rate22050[10] = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    b.insert(b.end(), rate22050, rate22050 + 10);
    if (compression) {
      b.insert(b.end(), compression, compression + 4);
      b.push_back(0), b.push_back(0);  // empty name, padded
    }
  }
  b.insert(b.end(), {'S', 'S', 'N', 'D'});
  // SSND size: the offset and block-size words (8 bytes) plus 400 sample bytes.
  put32be(b, 8 + 400);
  put32be(b, dataOffset);
  put32be(b, 0);
  b.resize(b.size() + 400);
  const uint32_t length = uint32_t(b.size() - 8);
  // FORM length is big-endian here, unlike the RIFF length written by Riff.
  for (int i = 0; i < 4; ++i) b[4 + i] = (length >> (8 * (3 - i))) & 0xFF;
  return b;
}

// Offsets at or past the end of the samples must be refused, as must 8-bit, three-channel,
// compressed, COMM-less and non-AIFF files.
TEST(EncodeSoundFile, AiffHeadersAreCheckedBeforeEncoding) {
  TempDir dir;
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int result;
  } cases[] = {
      {"plain", Aiff("AIFF", 2, 16, nullptr, true), 0},
      {"aifc_twos", Aiff("AIFC", 1, 16, "twos", true), 0},
      {"eight_bit", Aiff("AIFF", 2, 8, nullptr, true), -1},
      {"three_channels", Aiff("AIFF", 3, 16, nullptr, true), -1},
      {"compressed", Aiff("AIFC", 2, 16, "ulaw", true), -1},
      {"no_comm", Aiff("AIFF", 2, 16, nullptr, false), -1},
      {"other_form", Aiff("8SVX", 2, 16, nullptr, true), -1},
      {"offset_past_the_end", Aiff("AIFF", 2, 16, nullptr, true, 100000), -1},
      {"offset_to_the_end", Aiff("AIFF", 2, 16, nullptr, true, 400), -1},
  };
  for (const Case& c : cases) {
    const std::string in = dir / (std::string(c.name) + ".aiff"), out = dir / (std::string(c.name) + ".mp3");
    WriteFile(in, c.bytes);
    std::string messages;
    EXPECT_EQ(Encode(in, out, &messages), c.result) << c.name << "\n" << messages;
    // An output file must exist exactly when the result is 0.
    EXPECT_EQ(Exists(out), c.result == 0) << c.name;
  }
}

// A WAV whose data chunk is empty still encodes. Decoded back with mpg123, it may hold only the
// frames the encoder flushes.
TEST(EncodeSoundFile, EmptyWaveGivesOnlyTheFlushedFrames) {
  TempDir dir;
  const std::string in = dir / "empty.wav", out = dir / "empty.mp3";
  WriteFile(in, Riff({Fmt(1, 2, 44100, 16), Chunk{"data", {}}}));
  ASSERT_EQ(Encode(in, out), 0);
  // The Info tag frame and one flushed frame; mpg123 plays it as an empty sound.
  const std::string wav = dir / "empty-decoded.wav";
  ASSERT_TRUE(Shell("mpg123 -q -w " + Quote(wav) + " " + Quote(out)));
  const std::vector<unsigned char> decoded = ReadFile(wav);
  ASSERT_GE(decoded.size(), 44u);
  // (size − 44) / 4 is the frame count: after the 44-byte WAV header, each stereo 16-bit frame is
  // 4 bytes.
  EXPECT_LE(long(decoded.size() - 44) / 4, kDelayAndPadding);
}

// 40000 bytes of text carry no known header, so the encoder warns and reads them as 44100 Hz
// stereo 16-bit raw samples: 40000 / 4 = 10000 frames.
TEST(EncodeSoundFile, OtherFilesAreRawPcm) {
  TempDir dir;
  const std::string in = dir / "notes.txt", out = dir / "notes.mp3";
  const std::string text(40000, 'a');
  WriteFile(in, std::vector<unsigned char>(text.begin(), text.end()));
  std::string messages;
  ASSERT_EQ(Encode(in, out, &messages), 0);
  EXPECT_NE(messages.find("Assuming raw pcm input file\n"), std::string::npos);
  Decoded d;
  ASSERT_TRUE(Decode(out, d));
  EXPECT_EQ(d.rate, 44100);
  EXPECT_EQ(d.channels, 2);
  EXPECT_NEAR(long(d.frames()), 10000, kDelayAndPadding);
}

// --- paths, files and the host process ---

TEST(EncodeSoundFile, MissingInputIsAnErrorAndCreatesNothing) {
  // A missing input must give -1, exactly one message naming the path, and no output file.
  TempDir dir;
  const std::string in = dir / "none.wav", out = dir / "none.mp3";
  std::string messages;
  EXPECT_EQ(Encode(in, out, &messages), -1);
  EXPECT_EQ(messages, "Could not find \"" + in + "\".\n");
  EXPECT_FALSE(Exists(out));
}

// Both the identical string and a "./" spelling of the same path must be refused, so sameness has
// to be found beyond plain string equality. The input bytes must be unchanged after each try.
TEST(EncodeSoundFile, SamePathIsRefusedAndInputKept) {
  TempDir dir;
  const std::string in = dir / "same.wav";
  WriteFile(in, Riff({Fmt(1, 2, kRate, 16), ToneData()}));
  const std::vector<unsigned char> before = ReadFile(in);
  for (const std::string& out : {in, dir.path() + "/./same.wav"}) {
    std::string messages;
    EXPECT_EQ(Encode(in, out, &messages), -1) << out;
    EXPECT_EQ(messages, "Input file and Output file are the same. Abort.\n");
    EXPECT_TRUE(ReadFile(in) == before);
  }
}

TEST(EncodeSoundFile, UncreatableOutputIsAnError) {
  TempDir dir;
  // The output lies under folders that do not exist, so the encode must fail with the init message
  // naming that path.
  const std::string in = dir / "in.wav", out = dir / "missing/folder/out.mp3";
  WriteFile(in, Riff({Fmt(1, 2, kRate, 16), ToneData()}));
  std::string messages;
  EXPECT_EQ(Encode(in, out, &messages), -1);
  EXPECT_NE(messages.find("Can't init outfile '" + out + "'\n"), std::string::npos);
}

// Counts descriptors before and after a success and each early failure: bad sample size, missing
// input, output that cannot be created, and input equal to output.
TEST(EncodeSoundFile, LeavesNoFileOpen) {
  TempDir dir;
  const std::string good = dir / "good.wav", bad = dir / "bad.wav";
  WriteFile(good, Riff({Fmt(1, 2, kRate, 16), ToneData()}));
  WriteFile(bad, Riff({Fmt(1, 2, kRate, 12), ToneData()}));
  const int before = OpenDescriptors();
  EXPECT_EQ(Encode(good, dir / "a.mp3"), 0);
  EXPECT_EQ(Encode(bad, dir / "b.mp3"), -1);
  EXPECT_EQ(Encode(dir / "none.wav", dir / "c.mp3"), -1);
  EXPECT_EQ(Encode(good, dir / "no/such/d.mp3"), -1);
  EXPECT_EQ(Encode(good, good), -1);
  EXPECT_EQ(OpenDescriptors(), before);
}

// Pins the process to its first allowed CPU, runs two encodes, and checks that neither affinity
// nor stderr's line-buffering flag changed. The original affinity is restored before the checks,
// so a failure does not leave the test binary pinned.
TEST(EncodeSoundFile, LeavesProcessorAffinityAndStderrBufferingAlone) {
  TempDir dir;
  const std::string in = dir / "in.wav";
  WriteFile(in, Riff({Fmt(1, 2, kRate, 16), ToneData()}));
  cpu_set_t original, one, after;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &original)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // __flbf is glibc's query for whether a stream is line buffered.
  const int lineBufferedBefore = __flbf(stderr);

  EXPECT_EQ(Encode(in, dir / "out.mp3"), 0);
  EXPECT_EQ(Encode(in, dir / "out2.mp3"), 0);

  ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
  sched_setaffinity(0, sizeof original, &original);
  EXPECT_TRUE(CPU_EQUAL(&after, &one));
  EXPECT_EQ(__flbf(stderr), lineBufferedBefore);
  // Standard error stays unbuffered: a character written is not held back.
  testing::internal::CaptureStderr();
  std::fputc('.', stderr);
  EXPECT_EQ(__fpending(stderr), 0u);
  // Ends the capture started above so stderr writes to its normal target again.
  testing::internal::GetCapturedStderr();
}

}  // namespace
