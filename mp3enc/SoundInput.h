#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include <lame/lame.h>

#include "mp3enc/Settings.h"

namespace mp3enc {

// Largest number of samples per channel that one MP3 frame takes.
constexpr int kMaxFrameSamples = 1152;

// Library value for "number of samples not known".
constexpr unsigned long kUnknownSampleCount = 0xFFFFFFFFul;

// Big-endian tag of four characters, as chunk types are compared.
constexpr uint32_t FourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}

// 80-bit IEEE extended float, big-endian, as AIFF stores its sample rate.
double ConvertFromIeeeExtended(const unsigned char bytes[10]);

// One sound input: recognises WAV and AIFF/AIFC headers, tells the encoder the rate, channel count
// and sample count, then hands out one frame of 32-bit samples at a time. All state is per input,
// so nothing of one file (AIFC byte order among it) reaches the next.
class SoundInput {
 public:
  SoundInput(FILE* console, const RawInputSettings& raw) : console_(console), raw_(raw) {}
  ~SoundInput();
  SoundInput(const SoundInput&) = delete;
  SoundInput& operator=(const SoundInput&) = delete;

  // Opens the input and parses its header; false (message printed) when it cannot be read or
  // its format is recognised but not supported.
  bool OpenInputFile(lame_t gf, const char* path, InputFormat format = InputFormat::Unknown);
  // Samples per channel read into left and right (kMaxFrameSamples each), 0 at the end,
  // -1 on a read error (message printed).
  int ReadSamples(lame_t gf, int* left, int* right);
  // False (message printed) when closing fails. Standard input is left open.
  bool CloseInputFile();

  InputFormat Format() const { return format_; }
  int PcmBitWidth() const { return pcmBitWidth_; }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  enum class Parse { Ok, NotRecognised, Failed };
  bool OpenSoundInput(lame_t gf, const char* path);
  Parse ParseHeader(lame_t gf);
  bool SoundDataPresent(lame_t gf, const char* path);
  Parse ParseWaveHeader(lame_t gf);
  Parse ParseAiffHeader(lame_t gf);
  bool Skip(uint64_t bytes);
  size_t ReadRaw(unsigned char* dst, size_t n);
  int ReadPcm(int* dst, int samples);
  bool SetChannels(lame_t gf, int channels);
  bool SetRate(lame_t gf, double rate);

  FILE* console_;
  RawInputSettings raw_;
  FILE* file_ = nullptr;
  bool isStdin_ = false;
  InputFormat format_ = InputFormat::Unknown;
  bool countCarefully_ = false;
  uint32_t samplesRead_ = 0;
  int pcmBitWidth_ = 16;
  bool swapBytes_ = false;
  std::vector<unsigned char> pending_;  // header bytes of an unseekable raw input, read again as samples
  std::vector<unsigned char> work_;
};

}  // namespace mp3enc
