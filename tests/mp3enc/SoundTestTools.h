#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Helpers shared by the front end's tests: temporary folders, running the outside tools,
// decoding MP3 files with ffmpeg and measuring a tone.
namespace soundtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a shell command; true when it exits with 0.
bool Shell(const std::string& command);
std::string Quote(const std::string& text);

std::vector<unsigned char> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
bool Exists(const std::string& path);

struct Decoded {
  int rate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return channels ? samples.size() / channels : 0; }
};
// Decodes with ffmpeg (rate and channel count from ffprobe); false when the file does not decode.
bool Decode(const std::string& mp3, Decoded& out);

// One channel of the middle half of the sound.
std::vector<double> MiddleOf(const Decoded& d, int channel);
// Frequency of the strongest spectral line (Hann window, power-of-two FFT).
double DominantFrequency(const std::vector<double>& x, int rate);
// RMS relative to full scale, in dB.
double RmsDb(const std::vector<double>& x);

// 16-bit PCM of a sine per channel (amplitude relative to full scale); frequency 0 gives silence.
std::vector<int16_t> Sine(int rate, int frames, const std::vector<double>& frequencies, double amplitude);

// Number of open file descriptors of this process.
int OpenDescriptors();

}  // namespace soundtest
