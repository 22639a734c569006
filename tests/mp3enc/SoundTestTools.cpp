/*
 * Implements the shared test helpers: temporary folders under the test build directory, shell
 * commands with single-quoted arguments, whole-file reads and writes, and tone analysis of decoded
 * MP3s. Decode asks ffprobe for rate and channels and ffmpeg for interleaved 16-bit little-endian
 * samples. MiddleOf, DominantFrequency and RmsDb then work on one channel scaled to about ±1. Sine
 * makes reference input, and OpenDescriptors counts this process's open files.
 */
#include "SoundTestTools.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace soundtest {

TempDir::TempDir() {
  // mkdtemp replaces the six X's with a unique suffix and creates the folder, so pattern must stay
  // writable. The build directory is created first in case it is not there yet.
  std::string pattern = std::string(TAVELO_TEST_BINARY_DIR) + "/mp3enc.XXXXXX";
  Shell("mkdir -p " + Quote(TAVELO_TEST_BINARY_DIR));
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Removes the whole tree, including every file a test left inside.
TempDir::~TempDir() { Shell("rm -rf " + Quote(path_)); }

// Wraps text in single quotes. Each embedded quote closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// system returns the raw wait status, which compares equal to 0 only for a clean exit with code 0.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // Reads the whole file; a file that cannot be opened gives an empty vector.
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

namespace {
// Runs a command and returns all of its standard output; stderr is not captured. If popen fails,
// the result is empty.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}
}  // namespace

bool Decode(const std::string& mp3, Decoded& out) {
  std::istringstream info(Capture("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                  "-of default=noprint_wrappers=1 " + Quote(mp3)));
  std::string line;
  while (std::getline(info, line)) {
    // 12 and 9 are the lengths of the "sample_rate=" and "channels=" prefixes.
    if (line.rfind("sample_rate=", 0) == 0) out.rate = std::atoi(line.c_str() + 12);
    if (line.rfind("channels=", 0) == 0) out.channels = std::atoi(line.c_str() + 9);
  }
  // Without a positive rate and channel count the file counts as undecodable, and no samples are
  // read.
  if (out.rate <= 0 || out.channels <= 0) return false;
  const std::string pcm = Capture("ffmpeg -v error -i " + Quote(mp3) + " -f s16le -acodec pcm_s16le -");
  out.samples.resize(pcm.size() / 2);
  for (size_t i = 0; i < out.samples.size(); ++i)
    out.samples[i] = int16_t(uint8_t(pcm[2 * i]) | (uint8_t(pcm[2 * i + 1]) << 8));
  return true;
}

std::vector<double> MiddleOf(const Decoded& d, int channel) {
  const size_t frames = d.frames();
  std::vector<double> x;
  // Keeps frames from one quarter to three quarters, away from the start and end where delay and
  // padding sit: 44100 frames give indices 11025 to 33074. Each sample is divided by 32768 to lie
  // within ±1.
  for (size_t i = frames / 4; i < frames * 3 / 4; ++i) x.push_back(d.samples[i * d.channels + channel] / 32768.0);
  return x;
}

double DominantFrequency(const std::vector<double>& x, int rate) {
  size_t n = 1;
  while (n * 2 <= x.size()) n *= 2;
  std::vector<std::complex<double>> a(n);
  // Hann window, which lowers leakage from the tone into neighbouring bins.
  for (size_t i = 0; i < n; ++i) a[i] = x[i] * (0.5 - 0.5 * std::cos(2 * M_PI * i / n));
  // Iterative radix-2 FFT.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // One stage of butterflies per pass, the sub-transform length doubling from 2 up to n.
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / len);
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  // The search starts at bin 1 and stops below n/2, so the DC bin and the mirrored upper half are
  // ignored.
  size_t best = 1;
  for (size_t k = 1; k < n / 2; ++k)
    if (std::abs(a[k]) > std::abs(a[best])) best = k;
  // Converts the bin to Hz: bin 163 of 16384 at 44100 Hz is about 438.7 Hz.
  return double(best) * rate / n;
}

double RmsDb(const std::vector<double>& x) {
  double sum = 0;
  for (double v : x) sum += v * v;
  const double rms = x.empty() ? 0 : std::sqrt(sum / x.size());
  // The 1e-12 floor puts silence at −240 dB instead of taking the log of zero.
  return 20 * std::log10(rms + 1e-12);
}

std::vector<int16_t> Sine(int rate, int frames, const std::vector<double>& frequencies, double amplitude) {
  const size_t channels = frequencies.size();
  std::vector<int16_t> pcm(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i)
    for (size_t c = 0; c < channels; ++c)
      pcm[i * channels + c] = frequencies[c] > 0
                                  ? int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * frequencies[c] * i / rate)))
                                  : 0;
  return pcm;
}

int OpenDescriptors() {
  int count = 0;
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  // Skips "." and ".."; every other entry is one open descriptor.
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++count;
  closedir(d);
  return count - 1;  // the directory's own descriptor
}

}  // namespace soundtest
