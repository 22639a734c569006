#pragma once

#include <cstdio>
#include <string>

#include <lame/lame.h>

namespace mp3enc {

// Console text of one encoding: collected and written to its stream in one piece per flush,
// so the stream's own buffering is never touched. Cursor moves only go to a terminal.
class Console {
 public:
  explicit Console(FILE* stream);
  Console(FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}
  ~Console() { Flush(); }
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Flush();
  FILE* Stream() const { return stream_; }
  bool IsTerminal() const { return terminal_; }

 private:
  FILE* stream_;
  bool terminal_;
  std::string pending_;
};

// A duration as the progress table prints it (whole seconds; mark follows the digits).
std::string FormatTime(double seconds, char mark);

// The bitrate histogram of a VBR encoding, and the averages printed after every encoding.
class BitrateHistogram {
 public:
  explicit BitrateHistogram(Console& console) : console_(console) {}
  // 0 when minKbps and maxKbps are bitrates of the encoder's table, else -1 (message printed).
  int Init(lame_t gf, int minKbps, int maxKbps);
  void Display(lame_t gf);
  // Draws from per-bitrate counts, for Display and for tests.
  void Draw(const int kbps[14], const int counts[14], const int stereoCounts[14][4]);
  void JumpBack();
  void Totals(lame_t gf);
  int LinesPrinted() const { return linesPrinted_; }

 private:
  Console& console_;
  int width_ = 80;
  int height_ = 25;
  int linesPrinted_ = 0;
  int minIndex_ = 0;
  int maxIndex_ = 0;
  std::string lrBar_ = std::string(512, '*');
  std::string msBar_ = std::string(512, '%');
};

// The progress table of one encoding.
class ProgressDisplay {
 public:
  explicit ProgressDisplay(Console& console) : console_(console) {}
  void ShowTimeStatus(int sampleRate, int frame, int totalFrames, int frameSize);
  void EndProgressLine();
  // Time-driven rows (progress interval above 0).
  void EncodeProgress(lame_t gf, int silentLevel, float interval, BitrateHistogram& histogram, bool showHistogram);

  // Clocks, replaceable in tests: processor seconds and monotonic real seconds.
  double (*cpuSeconds)() = &ProcessorSeconds;
  double (*realSeconds)() = &RealSeconds;
  static double ProcessorSeconds();
  static double RealSeconds();

 private:
  struct Clock {
    double start = 0, elapsed = 0, estimated = 0, speedIndex = 0;
  };
  Console& console_;
  Clock cpu_, real_;
  bool headerShown_ = false;
  bool haveLastProgress_ = false;
  double lastProgress_ = 0;
};

}  // namespace mp3enc
