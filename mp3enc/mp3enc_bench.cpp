// Encodes a 10-minute 44.1 kHz stereo WAV through EncodeSoundFile and the same samples through
// libmp3lame's calls alone, and reports both times.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <lame/lame.h>

#include "mp3enc/EncodeSoundFile.h"

namespace {

// 44100 × 600 = 26,460,000 frames per channel, the count both encoders are given.
constexpr int kRate = 44100;
constexpr int kSeconds = 600;
constexpr int kFrames = kRate * kSeconds;

// Little-endian writers for the WAV header: Put16(b, 0x1234) appends 0x34 then 0x12, and Put32
// appends its low half first.
void Put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Two detuned tones with slow tremolo and a little noise: something for the psychoacoustics to do.
std::vector<int16_t> MakeSamples() {
  // Interleaved left/right, so frame i sits at 2i and 2i+1: 52,920,000 samples in all.
  std::vector<int16_t> pcm(size_t(kFrames) * 2);
  uint32_t noise = 12345;
  for (int i = 0; i < kFrames; ++i) {
    const double t = double(i) / kRate;
    const double env = 0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t);
    // A linear congruential step wrapping modulo 2^32 from a fixed seed, so every run makes the
    // same samples.
    noise = noise * 1664525u + 1013904223u;
    // Read as signed and divided by 2^31 it lies in [-1, 1), then ±0.02; below, ×3000×50 turns
    // that into ±3000, which with at most 12000 of tone peaks near 15000, inside int16_t. The
    // right channel subtracts it so the channels differ.
    const double n = (int32_t(noise) / 2147483648.0) * 0.02;
    pcm[2 * size_t(i)] = int16_t(12000 * env * std::sin(2 * M_PI * 440 * t) + 3000 * n * 50);
    pcm[2 * size_t(i) + 1] = int16_t(12000 * env * std::sin(2 * M_PI * 554.37 * t) - 3000 * n * 50);
  }
  return pcm;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm) {
  std::vector<unsigned char> h;
  // Two bytes per sample make 105,840,000 bytes, within the 32-bit RIFF sizes; 36 + data counts
  // everything after the RIFF size field.
  const uint32_t data = uint32_t(pcm.size() * 2);
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  Put32(h, 36 + data);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  // fmt chunk of 16 bytes: format 1 (PCM), 2 channels, 44100 Hz, 176400 bytes per second, 4-byte
  // frames, 16 bits.
  Put32(h, 16);
  Put16(h, 1);
  Put16(h, 2);
  Put32(h, kRate);
  Put32(h, kRate * 4);
  Put16(h, 4);
  Put16(h, 16);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  Put32(h, data);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(h.data(), 1, h.size(), f) == h.size();
  ok = ok && std::fwrite(pcm.data(), 2, pcm.size(), f) == pcm.size();  // little-endian host
  // fclose is checked too, since buffered bytes can fail to reach the file only when it is closed.
  return std::fclose(f) == 0 && ok;
}

// The library alone: the same calls the front end makes, samples from memory.
int EncodeDirect(const std::vector<int16_t>& pcm, const std::string& out) {
  lame_t gf = lame_init();
  if (!gf) return 1;
  lame_set_num_samples(gf, kFrames);
  lame_set_in_samplerate(gf, kRate);
  lame_set_num_channels(gf, 2);
  // Opened for update because lame_mp3_tags_fid at the end seeks back into the file to write its
  // tag frame.
  FILE* f = std::fopen(out.c_str(), "wb+");
  if (!f || lame_init_params(gf) < 0) {
    if (f) std::fclose(f);
    lame_close(gf);
    return 1;
  }
  std::vector<int> left(1152), right(1152);
  std::vector<unsigned char> mp3(16384);
  int result = 0;
  // Chunks of 1152 frames: 22968 full ones, one of 864, then a pass with n == 0 that encodes
  // nothing before the loop ends.
  for (int pos = 0;; ) {
    const int n = std::min(1152, kFrames - pos);
    for (int i = 0; i < n; ++i) {
      // Each 16-bit sample goes to the top half of an int, the full scale lame_encode_buffer_int
      // reads; going through uint16_t keeps the bit pattern, so -1 becomes 0xFFFF0000, still
      // negative.
      left[i] = int(uint32_t(uint16_t(pcm[2 * size_t(pos + i)])) << 16);
      right[i] = int(uint32_t(uint16_t(pcm[2 * size_t(pos + i) + 1])) << 16);
    }
    const int bytes = lame_encode_buffer_int(gf, left.data(), right.data(), n, mp3.data(), int(mp3.size()));
    if (bytes < 0 || std::fwrite(mp3.data(), 1, size_t(bytes), f) != size_t(bytes)) {
      result = 1;
      break;
    }
    pos += n;
    if (n == 0) break;
  }
  // Runs after a failed chunk as well, so whatever the encoder still holds is written before the
  // tag.
  const int bytes = lame_encode_flush(gf, mp3.data(), int(mp3.size()));
  if (bytes > 0) std::fwrite(mp3.data(), 1, size_t(bytes), f);
  lame_mp3_tags_fid(gf, f);
  std::fclose(f);
  lame_close(gf);
  return result;
}

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  char pattern[4096];
  // mkdtemp replaces the six X's; a directory long enough to truncate the pattern cuts them off
  // and mkdtemp fails.
  std::snprintf(pattern, sizeof pattern, "%s/mp3enc_bench.XXXXXX", dir.c_str());
  if (!mkdtemp(pattern)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string work = pattern;
  const std::string wav = work + "/input.wav", viaFrontEnd = work + "/frontend.mp3", direct = work + "/direct.mp3";

  std::printf("Making %d minutes of 44.1 kHz stereo...\n", kSeconds / 60);
  const std::vector<int16_t> pcm = MakeSamples();
  if (!WriteWav(wav, pcm)) {
    std::fprintf(stderr, "cannot write %s\n", wav.c_str());
    return 1;
  }

  int frontEndResult = 0, directResult = 0;
  // Alternating rounds, best of each, so that neither side gains from a warmer machine.
  // The front end's progress text goes to standard error as in use.
  double tFront = 1e30, tDirect = 1e30;
  // Two rounds; each side keeps its minimum time, and |= keeps a nonzero result from either round.
  for (int round = 0; round < 2; ++round) {
    tFront = std::min(tFront, Seconds([&] { frontEndResult |= EncodeSoundFile(wav.c_str(), viaFrontEnd.c_str()); }));
    tDirect = std::min(tDirect, Seconds([&] { directResult |= EncodeDirect(pcm, direct); }));
  }

  // Real-time factor: 600 s of audio encoded in 20 s prints 30.0x.
  std::printf("EncodeSoundFile:   %7.2f s  (result %d, %.1fx real time)\n", tFront, frontEndResult, kSeconds / tFront);
  std::printf("libmp3lame alone:  %7.2f s  (result %d, %.1fx real time)\n", tDirect, directResult, kSeconds / tDirect);
  const double ratio = tFront / tDirect;
  // Example: 21.0 s against 20.0 s gives 1.050, still within.
  std::printf("ratio front end / library: %.3f (%s the 5%% target)\n", ratio, ratio <= 1.05 ? "within" : "outside");

  std::remove(wav.c_str());
  std::remove(viaFrontEnd.c_str());
  std::remove(direct.c_str());
  // rmdir succeeds only on an empty directory, so it comes after the three files are removed.
  rmdir(work.c_str());
  return frontEndResult == 0 && directResult == 0 ? 0 : 1;
}
