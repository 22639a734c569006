/*
 * Checks what the MP3 encoder prints to its console. The tests cover the bitrate table, the
 * version banner, time formatting, progress rows, the VBR bitrate histogram, and the messages
 * EncodeSoundFile writes to stderr. Output goes to a POSIX memory stream wrapped in a Console
 * along with a terminal flag; ProgressDisplay and BitrateHistogram write through that Console. The
 * progress tests replace its clocks with lambdas that read the file-wide fakeCpu and fakeReal, so
 * the elapsed times and ratios printed are exact.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <lame/lame.h>

#include "SoundTestTools.h"
#include "mp3enc/EncodeSoundFile.h"
#include "mp3enc/Options.h"
#include "mp3enc/Progress.h"

using namespace mp3enc;
using namespace soundtest;

namespace {

// A memory stream that yields what was written to it.
class MemoryStream {
 public:
  // stream_ is declared after data_ and size_, so their default initializers run before
  // open_memstream receives their addresses.
  MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
  // fclose writes the final buffer pointer back into data_, so it must come before free.
  ~MemoryStream() {
    std::fclose(stream_);
    std::free(data_);
  }
  FILE* get() const { return stream_; }
  // The flush brings data_ and size_ up to date. Each call returns everything written so far, so
  // tests take substr past the length they already read.
  std::string text() {
    std::fflush(stream_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  FILE* stream_;
};

TEST(DisplayBitrates, PrintsTheTableOfEveryMpegVersion) {
  MemoryStream out;
  DisplayBitrates(out.get());
  EXPECT_EQ(out.text(),
            "\nMPEG-1   layer III sample frequencies (kHz):  32  48  44.1\n"
            "bitrates (kbps): 32 40 48 56 64 80 96 112 128 160 192 224 256 320\n"
            "\nMPEG-2   layer III sample frequencies (kHz):  16  24  22.05\n"
            "bitrates (kbps):  8 16 24 32 40 48 56 64 80 96 112 128 144 160\n"
            "\nMPEG-2.5 layer III sample frequencies (kHz):   8  12  11.025\n"
            "bitrates (kbps):  8 16 24 32 40 48 56 64 80 96 112 128 144 160\n"
            "\n");
}

TEST(VersionBanner, NamesTheLibrarysVersionAndAddress) {
  MemoryStream out;
  PrintVersionBanner(out.get());
  EXPECT_EQ(out.text(), std::string("MP3 encoder version ") + get_lame_version() + " (" + get_lame_url() + ")\n\n");
}

// 65.9 s is cut, not rounded, to 1:05. 3725 s is 1 h 2 min 5 s. At 100 hours only the hours are
// shown, and a negative time shows as 0:00. The second argument is appended after the padded time.
TEST(FormatTime, UsesMinutesHoursOrHoursOnly) {
  EXPECT_EQ(FormatTime(65.9, '|'), "    1:05|");
  EXPECT_EQ(FormatTime(3725, '/'), " 1:02:05/");
  EXPECT_EQ(FormatTime(100 * 3600 + 5, ' '), "   100 h ");
  EXPECT_EQ(FormatTime(-3, ' '), "    0:00 ");
}

// Globals rather than captures, because the clock lambdas capture nothing.
double fakeCpu = 0, fakeReal = 0;

// The first call at frame 0 prints the header and a row of blanks. The second call shows times
// elapsed since that first call: CPU 11 - 10 = 1 s and real 102 - 100 = 2 s. At 5 of 10 frames the
// estimates double to 0:02 and 0:04. play/CPU is 5 × 1152 / 44100 ≈ 0.1306 s of sound per CPU
// second. The ETA is 4 - 2 = 2 s.
TEST(ShowTimeStatus, PrintsHeaderThenRows) {
  MemoryStream out;
  {
    Console console(out.get(), false);
    ProgressDisplay progress(console);
    progress.cpuSeconds = [] { return fakeCpu; };
    progress.realSeconds = [] { return fakeReal; };
    fakeCpu = 10, fakeReal = 100;
    progress.ShowTimeStatus(44100, 0, 10, 1152);
    const std::string header = out.text();
    EXPECT_EQ(header,
              "\r    Frame          |  CPU time/estim | REAL time/estim | play/CPU |    ETA \n"
              "     0/       ( 0%)|    0:00/     :  |    0:00/     :  |         x|     :  \r");
    fakeCpu = 11, fakeReal = 102;
    progress.ShowTimeStatus(44100, 5, 10, 1152);
    EXPECT_EQ(out.text().substr(header.size()),
              "\r     5/10     (50%)|    0:01/    0:02|    0:02/    0:04|   0.1306x|    0:02 ");
  }
}

// A total of 0 still shows 100%. In both cases the rate is 7 × 1152 / 44100 ≈ 0.18286 s of sound
// over 0.01 CPU seconds, which prints as 18.286x.
TEST(ShowTimeStatus, FullAndEmptyTotalsAreAHundredPercent) {
  for (int total : {0, 7}) {
    MemoryStream out;
    Console console(out.get(), false);
    ProgressDisplay progress(console);
    progress.cpuSeconds = [] { return fakeCpu; };
    progress.realSeconds = [] { return fakeReal; };
    fakeCpu = 0, fakeReal = 0;
    progress.ShowTimeStatus(44100, 0, total, 1152);
    fakeCpu = 0.01, fakeReal = 0.01;
    progress.ShowTimeStatus(44100, 7, total, 1152);
    const std::string text = out.text();
    EXPECT_NE(text.find("\r     7/" + std::to_string(total)), std::string::npos);
    EXPECT_NE(text.find("(100%)|"), std::string::npos) << text;
    EXPECT_NE(text.find("   18.286x|"), std::string::npos) << text;
  }
}

// Each new ProgressDisplay prints its header on its first call.
TEST(ShowTimeStatus, EveryEncodingPrintsItsOwnHeader) {
  for (int run = 0; run < 2; ++run) {
    MemoryStream out;
    Console console(out.get(), false);
    ProgressDisplay progress(console);
    progress.ShowTimeStatus(44100, 0, 10, 1152);
    EXPECT_NE(out.text().find("    Frame          |"), std::string::npos);
  }
}

// Process CPU time from clock_gettime, used as an independent reference for the encoder's own
// clock.
double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// volatile keeps the busy loop from being optimized away. The loop burns about 0.2 CPU seconds,
// and the measurement must fall between 0.15 and 0.3.
TEST(ProcessorClock, CountsSeconds) {
  const double cpuStart = ProgressDisplay::ProcessorSeconds();
  const double reference = ThreadCpuSeconds();
  volatile double sink = 0;
  while (ThreadCpuSeconds() - reference < 0.2) sink = sink + 1;
  const double used = ProgressDisplay::ProcessorSeconds() - cpuStart;
  EXPECT_GT(used, 0.15);
  EXPECT_LT(used, 0.3);
}

// Init returns 0 for a 128 to 128 range. It returns -1, writing one line each time, when the
// minimum is above the maximum, when 4 is out of range, and when 100 is not a table bitrate.
TEST(BitrateHistogram, RefusesBoundsOutsideTheTable) {
  lame_t gf = lame_init();
  ASSERT_EQ(lame_init_params(gf), 0);
  MemoryStream out;
  Console console(out.get(), false);
  BitrateHistogram histogram(console);
  EXPECT_EQ(histogram.Init(gf, 128, 128), 0);
  EXPECT_EQ(histogram.Init(gf, 320, 128), -1);
  EXPECT_EQ(histogram.Init(gf, 4, 128), -1);
  EXPECT_EQ(histogram.Init(gf, 100, 128), -1);
  EXPECT_EQ(out.text(),
            "encoder internal error: VBR min 320 kbps > VBR max 128 kbps.\n"
            "encoder internal error: VBR min 4 kbps or VBR max 128 kbps out of range.\n"
            "encoder internal error: VBR min 100 kbps or VBR max 128 kbps not allowed.\n");
  lame_close(gf);
}

// Index 8 holds 30 frames out of 40, which prints as 75%. Its bar is 22 '*' and 44 '%', the same
// 1:2 split as the stereo counts 10 and 20. JumpBack moves up 3 lines, matching LinesPrinted, and
// writes nothing when the console is not a terminal.
TEST(BitrateHistogram, MovesTheCursorOnlyOnATerminal) {
  lame_t gf = lame_init();
  ASSERT_EQ(lame_init_params(gf), 0);
  int kbps[14], counts[14] = {}, stereo[14][4] = {};
  lame_bitrate_kbps(gf, kbps);
  counts[8] = 30, stereo[8][0] = 10, stereo[8][2] = 20;  // 128 kbps
  counts[10] = 10, stereo[10][0] = 10;                   // 192 kbps
  for (bool terminal : {false, true}) {
    MemoryStream out;
    Console console(out.get(), terminal);
    BitrateHistogram histogram(console);
    ASSERT_EQ(histogram.Init(gf, 128, 192), 0);
    histogram.Draw(kbps, counts, stereo);
    EXPECT_EQ(histogram.LinesPrinted(), 3);  // 128, 160 (inside the range) and 192
    const std::string drawn = out.text();
    EXPECT_NE(drawn.find("\n128 [ 75] " + std::string(22, '*') + std::string(44, '%')), std::string::npos) << drawn;
    histogram.JumpBack();
    console.Flush();
    EXPECT_EQ(out.text().substr(drawn.size()), terminal ? "\033[3A\r" : "");
  }
  lame_close(gf);
}

// Captures everything written to stderr while one file is encoded, and expects the encode to
// return 0.
std::string EncodeMessages(const std::string& in, const std::string& out) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(EncodeSoundFile(in.c_str(), out.c_str()), 0);
  return testing::internal::GetCapturedStderr();
}

TEST(EncodingMessages, NameFilesFormatAndTotals) {
  TempDir dir;
  const std::string in = dir / "a.wav", out = dir / "a.mp3";
  ASSERT_TRUE(Shell("sox -n -r 44100 -c 2 -b 16 " + Quote(in) + " synth 0.3 sine 440"));
  const std::string text = EncodeMessages(in, out);
  const std::string expected = "Encoding " + in + " to " + out + "\n" +
                               "Encoding as 44.1 kHz 128 kbps j-stereo MPEG-1 Layer III (11x) qval=3\n"
                               "\r    Frame          |";
  // The input and output names go on one line only when the two paths are short; otherwise the
  // output moves to its own line, as the next test shows.
  if (in.size() + out.size() < 66) {
    EXPECT_NE(text.find(expected), std::string::npos) << text;
  }
  EXPECT_NE(text.find("\naverage: 128.0 kbps"), std::string::npos) << text;
  EXPECT_EQ(text.find('\033'), std::string::npos);  // not a terminal
  EXPECT_EQ(text.back(), '\n');
}

TEST(EncodingMessages, LongPathsPutTheOutputOnItsOwnLine) {
  TempDir dir;
  // A 40-character folder name makes both paths long enough to split the message. The 8 kHz mono
  // input is encoded as MPEG-2.5 at 8 kbps.
  const std::string folder = dir / std::string(40, 'f');
  ASSERT_TRUE(Shell("mkdir " + Quote(folder)));
  const std::string in = folder + "/in.wav", out = folder + "/out.mp3";
  ASSERT_TRUE(Shell("sox -n -r 8000 -c 1 -b 16 " + Quote(in) + " synth 0.2 sine 440"));
  const std::string text = EncodeMessages(in, out);
  EXPECT_NE(text.find("Encoding " + in + "\n      to " + out + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Encoding as 8 kHz   8 kbps single-ch MPEG-2.5 Layer III (16x) qval=3\n"), std::string::npos)
      << text;
}

}  // namespace
