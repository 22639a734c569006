/*
 * Collects console text in a buffer and writes it in one piece per flush, and uses it to print a
 * live progress table and a bitrate histogram. On each call that is due, EncodeProgress first
 * moves the cursor back over the histogram lines, then prints the time row, then redraws the bars.
 * The time row keeps a start time, an elapsed time and an estimate for both processor and real
 * clocks. BitrateHistogram::Init must run before Display, because Draw uses the minimum and
 * maximum indexes that Init finds in the encoder's bitrate table.
 */
#include "mp3enc/Progress.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <ctime>

namespace mp3enc {

// Whether the stream is a terminal is checked once, here; JumpBack only sends cursor moves when
// this is true.
Console::Console(FILE* stream) : stream_(stream), terminal_(isatty(fileno(stream)) == 1) {}

void Console::Print(const char* format, ...) {
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a copy is kept for a second pass when the text does not
  // fit in 512 bytes.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n >= 0 && size_t(n) < sizeof small) {
    pending_.append(small, size_t(n));
  } else if (n > 0) {
    const size_t at = pending_.size();
    // For 600 characters, the first pass returns 600, the buffer grows by 601 to hold the
    // terminator, and the resize below trims it back to 600; an encoding error (n < 0) adds
    // nothing.
    pending_.resize(at + size_t(n) + 1);
    std::vsnprintf(pending_.data() + at, size_t(n) + 1, format, again);
    pending_.resize(at + size_t(n));
  }
  va_end(again);
}

void Console::Flush() {
  if (!pending_.empty()) {
    std::fwrite(pending_.data(), 1, pending_.size(), stream_);
    pending_.clear();
  }
  // The stream is flushed even when nothing is pending.
  std::fflush(stream_);
}

std::string FormatTime(double seconds, char mark) {
  // Estimates can fall below the elapsed time when the input runs longer than announced.
  const unsigned long total = seconds > 0 ? static_cast<unsigned long>(seconds) : 0;
  // For 3725 s the row reads " 1:02:05/" followed by the mark; 59.9 s truncates to "    0:59";
  // from 100 hours on, only the hours are printed.
  const unsigned long hours = total / 3600;
  const unsigned minutes = unsigned(total / 60 % 60);
  const unsigned secs = unsigned(total % 60);
  char text[64];
  if (hours == 0)
    std::snprintf(text, sizeof text, "   %2u:%02u%c", minutes, secs, mark);
  else if (hours < 100)
    std::snprintf(text, sizeof text, "%2lu:%02u:%02u%c", hours, minutes, secs, mark);
  else
    std::snprintf(text, sizeof text, "%6lu h%c", hours, mark);
  return text;
}

// Processor time of this process, from std::clock.
double ProgressDisplay::ProcessorSeconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

double ProgressDisplay::RealSeconds() {
  using namespace std::chrono;
  // The steady clock's epoch is arbitrary; only differences between two readings are used.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void ProgressDisplay::ShowTimeStatus(int sampleRate, int frame, int totalFrames, int frameSize) {
  const double cpuNow = cpuSeconds();
  const double realNow = realSeconds();
  // Frame 0 restarts both clocks.
  if (frame == 0) {
    cpu_.start = cpuNow;
    real_.start = realNow;
  }
  cpu_.elapsed = cpuNow - cpu_.start;
  real_.elapsed = realNow - real_.start;

  // The header is printed once per run of frame-0 calls; a later frame clears the flag, so the
  // next encoding gets a header again.
  if (frame == 0 && !headerShown_) {
    console_.Print(
        "\r"
        "    Frame          |  CPU time/estim | REAL time/estim | play/CPU |    ETA \n"
        "     0/       ( 0%%)|    0:00/     :  |    0:00/     :  |         x|     :  \r");
    headerShown_ = true;
    console_.Flush();
    return;
  }
  if (frame > 0) headerShown_ = false;

  for (Clock* c : {&cpu_, &real_}) {
    if (frame > 0 && c->elapsed > 0 && sampleRate > 0) {
      // Estimated total = elapsed × totalFrames / frame, so 10 s for 100 of 1000 frames gives 100
      // s. Speed = sound seconds per clock second: 100 frames of 1152 samples at 44100 Hz in 2 s
      // gives 115200 / 88200 ≈ 1.31x.
      c->estimated = c->elapsed * totalFrames / frame;
      c->speedIndex = double(frameSize) * frame / (double(sampleRate) * c->elapsed);
    } else {
      c->estimated = 0;
      c->speedIndex = 0;
    }
  }

  // Rounded to the nearest percent; from the last frame on, the row shows 100.
  const int percent = frame < totalFrames ? int(100.0 * frame / totalFrames + 0.5) : 100;
  console_.Print("\r%6i/%-6i", frame, totalFrames);
  if (percent < 100)
    console_.Print(" (%2d%%)|", percent);
  else
    console_.Print("(%3.3d%%)|", percent);
  console_.Print("%s", FormatTime(cpu_.elapsed, '/').c_str());
  console_.Print("%s", FormatTime(cpu_.estimated, '|').c_str());
  console_.Print("%s", FormatTime(real_.elapsed, '/').c_str());
  console_.Print("%s", FormatTime(real_.estimated, '|').c_str());
  if (cpu_.speedIndex <= 1)
    console_.Print("%9.4fx|", cpu_.speedIndex);
  else
    console_.Print("%#9.5gx|", cpu_.speedIndex);
  // ETA is the estimated minus the elapsed real time; FormatTime prints a negative result as 0.
  console_.Print("%s", FormatTime(real_.estimated - real_.elapsed, ' ').c_str());
  console_.Flush();
}

void ProgressDisplay::EndProgressLine() {
  console_.Print("\n");
  console_.Flush();
}

void ProgressDisplay::EncodeProgress(lame_t gf, int silentLevel, float interval, BitrateHistogram& histogram,
                                     bool showHistogram) {
  if (silentLevel >= 1) return;
  const int frame = lame_get_frameNum(gf);
  const double now = realSeconds();
  const double since = now - lastProgress_;
  // A row is drawn at frame 0, at frame 9, on the first call, once the interval has passed, or
  // when the real clock reads earlier than the last row.
  if (frame == 0 || frame == 9 || !haveLastProgress_ || since >= interval || since < 0) {
    histogram.JumpBack();
    ShowTimeStatus(lame_get_out_samplerate(gf), frame, lame_get_totalframes(gf), lame_get_framesize(gf));
    if (showHistogram) histogram.Display(gf);
    lastProgress_ = now;
    haveLastProgress_ = true;
  }
}

// Width and line count are reset on every Init; the minimum and maximum must both be bitrates in
// the encoder's 14-entry table, whose indexes bound the rows that Draw always shows.
int BitrateHistogram::Init(lame_t gf, int minKbps, int maxKbps) {
  width_ = 80;
  height_ = 25;
  linesPrinted_ = 0;
  if (minKbps > maxKbps) {
    console_.Print("encoder internal error: VBR min %d kbps > VBR max %d kbps.\n", minKbps, maxKbps);
    console_.Flush();
    return -1;
  }
  if (minKbps < 8 || maxKbps > 320) {
    console_.Print("encoder internal error: VBR min %d kbps or VBR max %d kbps out of range.\n", minKbps, maxKbps);
    console_.Flush();
    return -1;
  }
  int kbps[14];
  lame_bitrate_kbps(gf, kbps);
  minIndex_ = maxIndex_ = -1;
  for (int i = 0; i < 14; ++i) {
    if (kbps[i] == minKbps) minIndex_ = i;
    if (kbps[i] == maxKbps) maxIndex_ = i;
  }
  if (minIndex_ < 0 || maxIndex_ < 0) {
    console_.Print("encoder internal error: VBR min %d kbps or VBR max %d kbps not allowed.\n", minKbps, maxKbps);
    console_.Flush();
    return -1;
  }
  return 0;
}

void BitrateHistogram::Display(lame_t gf) {
  int kbps[14], counts[14], stereo[14][4];
  lame_bitrate_kbps(gf, kbps);
  lame_bitrate_hist(gf, counts);
  lame_bitrate_stereo_mode_hist(gf, stereo);
  Draw(kbps, counts, stereo);
}

void BitrateHistogram::Draw(const int kbps[14], const int counts[14], const int stereo[14][4]) {
  int sum = 0, most = 0;
  for (int i = 0; i < 14; ++i) {
    sum += counts[i];
    if (counts[i] > most) most = counts[i];
  }
  const int barWidth = width_ - 14;
  linesPrinted_ = 0;
  for (int i = 0; i < 14; ++i) {
    // Bitrates with no frames are left out unless they lie inside the VBR range.
    if (counts[i] == 0 && (i < minIndex_ || i > maxIndex_)) continue;
    const int lr = stereo[i][0] + stereo[i][1];
    const int ms = stereo[i][2] + stereo[i][3];
    // Rounded up, so that any frame shows.
    const int lrLen = most > 0 ? int((int64_t(lr) * barWidth + most - 1) / most) : 0;
    const int msLen = most > 0 ? int((int64_t(ms) * barWidth + most - 1) / most) : 0;
    char share[32];
    std::snprintf(share, sizeof share, " [%*i]", 3, sum > 0 ? int(100.0 * counts[i] / sum + 0.5) : 0);
    if (msLen > 0)
      console_.Print("\n%3d%s %.*s%.*s%s", kbps[i], share, lrLen, lrBar_.c_str(), msLen, msBar_.c_str(), "");
    else
      console_.Print("\n%3d%s %.*s%*s", kbps[i], share, lrLen, lrBar_.c_str(), barWidth - lrLen, "");
    // Each row starts with a newline; this count is how far JumpBack moves up.
    ++linesPrinted_;
  }
  console_.Flush();
}

void BitrateHistogram::JumpBack() {
  if (!console_.IsTerminal() || linesPrinted_ <= 0) return;
  // An ANSI cursor-up by the number of rows printed, then a carriage return, puts the cursor back
  // on the progress row.
  console_.Print("\033[%dA\r", linesPrinted_);
}

void BitrateHistogram::Totals(lame_t gf) {
  int kbps[14], counts[14], stereo[4];
  lame_bitrate_kbps(gf, kbps);
  lame_bitrate_hist(gf, counts);
  lame_stereo_mode_hist(gf, stereo);
  double frames = 0, weighted = 0;
  for (int i = 0; i < 14; ++i) {
    frames += counts[i];
    // The average is weighted by frame counts: 100 frames at 128 and 100 at 192 give 160.0 kbps.
    weighted += double(counts[i]) * kbps[i];
  }
  if (frames > 0) console_.Print("\naverage: %5.1f kbps", weighted / frames);
  const int lr = stereo[0] + stereo[1];
  const int ms = stereo[2] + stereo[3];
  if (lr + ms > 0) {
    if (lr > 0)
      console_.Print("   LR: %d (%#5.4g%%)", lr, 100.0 * lr / (lr + ms));
    else
      console_.Print("                 ");
    if (ms > 0) console_.Print("   MS: %d (%#5.4g%%)", ms, 100.0 * ms / (lr + ms));
  }
  console_.Print("\n");
  console_.Flush();
}

}  // namespace mp3enc
