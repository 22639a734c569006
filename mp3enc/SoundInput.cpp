/*
 * Opens a sound input from a file or standard input, reads a WAV or AIFF/AIFC header when there is
 * one, and passes the channel count, sample rate and sample count to the encoder. Otherwise the
 * data is read as raw PCM, with the sample count estimated from the file size. ReadSamples then
 * decodes one frame at a time into left-justified 32-bit samples, split into left and right
 * channels. For headed files it stops at the sample count the header gave. HeaderReader reads
 * fixed-width header fields and keeps a single failure flag that a chunk parser checks after a
 * group of reads. OpenInputFile must come before ReadSamples.
 */
#include "mp3enc/SoundInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mp3enc {

double ConvertFromIeeeExtended(const unsigned char bytes[10]) {
  // A 15-bit biased exponent after the sign bit, then a 64-bit mantissa. For example, 44100 is
  // stored as exponent 0x400E (16398) with mantissa 0xAC44 shifted left by 48; ldexp by 16398 −
  // 16383 − 63 = −48 gives back 44100.
  const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
  uint64_t mantissa = 0;
  for (int i = 2; i < 10; ++i) mantissa = (mantissa << 8) | bytes[i];
  double value;
  if (exponent == 0 && mantissa == 0) {
    value = 0.0;
  } else if (exponent == 0x7FFF) {
    // SetRate rejects this infinity as out of range.
    value = std::numeric_limits<double>::infinity();
  } else {
    // The mantissa carries its integer bit, so it is a 64-bit integer scaled by 2^(e - bias - 63).
    value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  }
  return (bytes[0] & 0x80) ? -value : value;
}

namespace {

// Chunk size used when skipping has to read and discard bytes instead of seeking.
constexpr size_t kSkipBlock = 4096;

// Reads the fixed-width fields of a header; any short read marks the whole parse as failed.
class HeaderReader {
 public:
  explicit HeaderReader(FILE* f) : f_(f) {}
  bool ok() const { return ok_; }
  // After a short read, later calls neither read nor report success, and they zero their output,
  // so a group of fields can be read first and ok() checked once.
  bool Bytes(unsigned char* dst, size_t n) {
    if (ok_ && std::fread(dst, 1, n, f_) != n) ok_ = false;
    if (!ok_) std::memset(dst, 0, n);
    return ok_;
  }
  int Int16LE() {
    unsigned char b[2];
    Bytes(b, 2);
    // The int16_t cast gives a signed value; callers that need it unsigned mask it with 0xFFFF.
    return static_cast<int16_t>(b[0] | (b[1] << 8));
  }
  int Int16BE() {
    unsigned char b[2];
    Bytes(b, 2);
    return static_cast<int16_t>((b[0] << 8) | b[1]);
  }
  uint32_t Uint32LE() {
    unsigned char b[4];
    Bytes(b, 4);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  }
  uint32_t Uint32BE() {
    unsigned char b[4];
    Bytes(b, 4);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
  }
  double IeeeExtended() {
    unsigned char b[10];
    Bytes(b, 10);
    return ConvertFromIeeeExtended(b);
  }

 private:
  FILE* f_;
  bool ok_ = true;
};

}  // namespace

SoundInput::~SoundInput() {
  // Standard input is never closed.
  if (file_ && !isStdin_) std::fclose(file_);
}

bool SoundInput::OpenInputFile(lame_t gf, const char* path, InputFormat format) {
  // Every per-input field is reset here, so a value from the previous input cannot carry over;
  // swapBytes_ starts from the raw setting and an AIFC header may change it.
  samplesRead_ = 0;
  countCarefully_ = false;
  pcmBitWidth_ = 16;
  format_ = format;
  swapBytes_ = raw_.swapBytes;
  pending_.clear();
  return OpenSoundInput(gf, path);
}

bool SoundInput::OpenSoundInput(lame_t gf, const char* path) {
  // The sample count starts as unknown; a header or the file size replaces it.
  lame_set_num_samples(gf, kUnknownSampleCount);
  if (std::strcmp(path, "-") == 0) {
    file_ = stdin;
    isStdin_ = true;
  } else {
    file_ = std::fopen(path, "rb");
    isStdin_ = false;
    if (!file_) {
      std::fprintf(console_, "Could not find \"%s\".\n", path);
      return false;
    }
  }

  switch (format_) {
    case InputFormat::Mp1:
    case InputFormat::Mp2:
    case InputFormat::Mp3:
      std::fprintf(console_, "Encoder not compiled with MPEG input support.\n");
      CloseInputFile();
      return false;
    case InputFormat::Ogg:
      std::fprintf(console_, "Encoder not compiled with libvorbis support.\n");
      CloseInputFile();
      return false;
    default:
      break;
  }

  // ParseHeader rewrites format_, so input without a WAV or AIFF header also reaches the raw
  // branch below.
  if (format_ != InputFormat::RawPcm) {
    if (ParseHeader(gf) != Parse::Ok || !SoundDataPresent(gf, path)) {
      CloseInputFile();
      return false;
    }
  }
  if (format_ == InputFormat::RawPcm) {
    pcmBitWidth_ = raw_.bitWidth;
    std::fprintf(console_, "Assuming raw pcm input file%s", swapBytes_ ? " : Forcing byte-swapping\n" : "\n");
  }
  // The same check covers the bit width given for raw input.
  if (pcmBitWidth_ != 8 && pcmBitWidth_ != 16 && pcmBitWidth_ != 24 && pcmBitWidth_ != 32) {
    std::fprintf(console_, "Only 8, 16, 24 and 32 bit input files supported \n");
    CloseInputFile();
    return false;
  }

  if (lame_get_num_samples(gf) == kUnknownSampleCount && !isStdin_) {
    struct stat st;
    if (fstat(fileno(file_), &st) == 0 && st.st_size >= 0) {
      const uint64_t frameBytes = uint64_t(lame_get_num_channels(gf)) * uint64_t(pcmBitWidth_ / 8);
      // For raw input of 1,764,000 bytes, stereo and 16-bit, this gives 441,000 samples; the
      // result is kept below the "unknown" value.
      uint64_t samples = uint64_t(st.st_size) / frameBytes;
      if (samples >= kUnknownSampleCount) samples = kUnknownSampleCount - 1;
      lame_set_num_samples(gf, static_cast<unsigned long>(samples));
    }
  }
  return true;
}

// A header that announces samples where the file has none (its data offset past the end, its data
// chunk empty) would encode to a silent file that passes for the sound.
bool SoundInput::SoundDataPresent(lame_t gf, const char* path) {
  if (format_ != InputFormat::Wav && format_ != InputFormat::Aiff) return true;
  struct stat st;
  const long position = std::ftell(file_);
  // Standard input, non-regular files and an unknown position are not checked.
  if (isStdin_ || position < 0 || fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  const uint64_t frameBytes = uint64_t(lame_get_num_channels(gf)) * uint64_t((pcmBitWidth_ + 7) / 8);
  const bool past = uint64_t(position) > uint64_t(st.st_size);
  // With the data at offset 44 in a 44-byte stereo 16-bit file, 0 bytes remain, fewer than the 4
  // bytes of one frame. A position past the end can follow a seek beyond the file, which fseek
  // allows.
  const bool empty = uint64_t(st.st_size) - std::min(uint64_t(position), uint64_t(st.st_size)) < frameBytes;
  if (past || (empty && lame_get_num_samples(gf) > 0)) {
    std::fprintf(console_, "No sound data in '%s'\n", path);
    return false;
  }
  return true;
}

SoundInput::Parse SoundInput::ParseHeader(lame_t gf) {
  HeaderReader in(file_);
  unsigned char magic[4];
  in.Bytes(magic, 4);
  const uint32_t type = (uint32_t(magic[0]) << 24) | (uint32_t(magic[1]) << 16) | (uint32_t(magic[2]) << 8) | magic[3];
  // The input is taken as raw until a header is recognised.
  format_ = InputFormat::RawPcm;
  countCarefully_ = false;

  if (in.ok() && type == FourCC("RIFF")) {
    const Parse p = ParseWaveHeader(gf);
    if (p == Parse::Ok) {
      format_ = InputFormat::Wav;
      // Reading then stops at the header's sample count, so chunks after the sound data are not
      // encoded as sound.
      countCarefully_ = true;
      return p;
    }
    // A RIFF file we cannot read is not raw sound: encoding it would give noise.
    if (p == Parse::NotRecognised) std::fprintf(console_, "Warning: corrupt or unsupported WAVE format\n");
    return Parse::Failed;
  }
  if (in.ok() && type == FourCC("FORM")) {
    const Parse p = ParseAiffHeader(gf);
    if (p == Parse::Ok) {
      format_ = InputFormat::Aiff;
      countCarefully_ = true;
      return p;
    }
    if (p == Parse::NotRecognised) std::fprintf(console_, "Warning: corrupt or unsupported AIFF format\n");
    return Parse::Failed;
  }

  // Raw PCM: the bytes read so far are samples.
  if (std::fseek(file_, 0, SEEK_SET) != 0) {
    // Clears any error indicator left by the failed seek, because ReadPcm treats ferror as a read
    // error.
    clearerr(file_);
    // When the stream cannot seek back, the four bytes are kept and ReadRaw hands them out before
    // the rest of the file; after a short read nothing is kept.
    if (in.ok()) pending_.assign(magic, magic + 4);
  }
  return Parse::Ok;
}

SoundInput::Parse SoundInput::ParseWaveHeader(lame_t gf) {
  HeaderReader in(file_);
  in.Uint32BE();  // RIFF length, not needed
  // The chunk types are compared as big-endian tags, while chunk sizes and fields are
  // little-endian.
  if (in.Uint32BE() != FourCC("WAVE") || !in.ok()) return Parse::NotRecognised;

  int formatTag = 0, channels = 0, bitsPerSample = 0;
  uint32_t sampleRate = 0, dataLength = 0;
  bool haveData = false;
  // At most 20 chunks are examined; the loop stops at the data chunk, with the file positioned at
  // its first sample.
  for (int chunk = 0; chunk < 20 && !haveData; ++chunk) {
    const uint32_t type = in.Uint32BE();
    const uint32_t size = in.Uint32LE();
    if (!in.ok()) return Parse::NotRecognised;
    // Chunks of odd size are followed by a pad byte.
    const uint64_t padded = uint64_t(size) + (size & 1u);
    if (type == FourCC("fmt ")) {
      if (size < 16) return Parse::NotRecognised;
      formatTag = in.Int16LE() & 0xFFFF;
      channels = in.Int16LE() & 0xFFFF;
      sampleRate = in.Uint32LE();
      in.Uint32LE();  // byte rate
      in.Int16LE();   // block alignment
      bitsPerSample = in.Int16LE() & 0xFFFF;
      if (!in.ok()) return Parse::NotRecognised;
      // Extension bytes of a longer fmt chunk are skipped, for example 2 bytes when its size is
      // 18.
      if (padded > 16 && !Skip(padded - 16)) return Parse::NotRecognised;
    } else if (type == FourCC("data")) {
      dataLength = size;
      haveData = true;
    } else if (!Skip(padded)) {
      return Parse::NotRecognised;
    }
  }
  // Only format tag 1 is accepted; anything else, or a missing data chunk, ends as NotRecognised
  // and the caller prints a warning.
  if (formatTag != 1 || !haveData) return Parse::NotRecognised;

  if (!SetChannels(gf, channels)) return Parse::Failed;
  if (!SetRate(gf, sampleRate)) return Parse::Failed;
  if (bitsPerSample != 8 && bitsPerSample != 16 && bitsPerSample != 24 && bitsPerSample != 32) {
    std::fprintf(console_, "Only 8, 16, 24 and 32 bit input files supported \n");
    return Parse::Failed;
  }
  pcmBitWidth_ = bitsPerSample;
  // The count is per channel: 176,400 data bytes of stereo 16-bit give 44,100.
  lame_set_num_samples(gf, dataLength / (uint32_t(channels) * uint32_t((bitsPerSample + 7) / 8)));
  return Parse::Ok;
}

SoundInput::Parse SoundInput::ParseAiffHeader(lame_t gf) {
  HeaderReader in(file_);
  // The FORM length counts the form type, hence the 4 taken off below; each chunk then uses up its
  // 8 header bytes plus its padded body.
  int64_t budget = in.Uint32BE();
  const uint32_t formType = in.Uint32BE();
  if (!in.ok() || (formType != FourCC("AIFF") && formType != FourCC("AIFC"))) return Parse::NotRecognised;
  const bool aifc = formType == FourCC("AIFC");
  budget -= 4;

  int channels = 0, sampleSize = 0;
  uint32_t sampleFrames = 0, soundType = 0, blockSize = 0;
  double sampleRate = 0;
  bool swap = swapBytes_;
  bool reachedData = false;
  while (budget > 0 && !reachedData) {
    const uint32_t type = in.Uint32BE();
    const uint32_t size = in.Uint32BE();
    if (!in.ok()) return Parse::NotRecognised;
    const uint64_t padded = uint64_t(size) + (size & 1u);
    budget -= int64_t(8 + padded);
    if (type == FourCC("COMM")) {
      // COMM holds 18 bytes of fields, and AIFC adds a 4-byte compression type; any remainder is
      // skipped after the fields are read.
      const uint32_t needed = aifc ? 22 : 18;
      if (size < needed) return Parse::NotRecognised;
      channels = in.Int16BE();
      sampleFrames = in.Uint32BE();
      sampleSize = in.Int16BE();
      sampleRate = in.IeeeExtended();
      if (aifc) {
        // With the byte-swap option off, "sowt" turns swapping on and "NONE"/"twos" turn it off;
        // with the option on, both choices are reversed.
        const uint32_t compression = in.Uint32BE();
        if (compression != FourCC("NONE") && compression != FourCC("twos") && compression != FourCC("sowt"))
          return Parse::NotRecognised;
        // "sowt" stores 16-bit samples little-endian; the choice belongs to this file alone.
        if (sampleSize == 16) swap = (!swapBytes_) == (compression == FourCC("sowt"));
      }
      if (!in.ok() || !Skip(padded - needed)) return Parse::NotRecognised;
    } else if (type == FourCC("SSND")) {
      soundType = type;
      // The offset gives bytes to skip before the first sample; after skipping them the file is
      // positioned at the sound data.
      const uint32_t offset = in.Uint32BE();
      blockSize = in.Uint32BE();
      if (!in.ok() || !Skip(offset)) return Parse::NotRecognised;
      reachedData = true;
    } else if (!Skip(padded)) {
      return Parse::NotRecognised;
    }
  }
  // Running out of FORM length before reaching SSND means the file is not recognised.
  if (!reachedData) return Parse::NotRecognised;

  if (soundType != FourCC("SSND")) {
    std::fprintf(console_, "Sound data is not PCM in '%s'\n", "name");
    return Parse::Failed;
  }
  if (sampleSize != 16) {
    std::fprintf(console_, "Sound data is not %i bits in '%s'\n", 16, "name");
    return Parse::Failed;
  }
  if (channels != 1 && channels != 2) {
    std::fprintf(console_, "Sound data is not mono or stereo in '%s'\n", "name");
    return Parse::Failed;
  }
  if (blockSize != 0) {
    std::fprintf(console_, "Block size is not 0 bytes in '%s'\n", "name");
    return Parse::Failed;
  }
  if (!SetChannels(gf, channels)) return Parse::Failed;
  if (!SetRate(gf, sampleRate)) return Parse::Failed;
  pcmBitWidth_ = sampleSize;
  // The byte order is kept only once the whole header has been accepted.
  swapBytes_ = swap;
  lame_set_num_samples(gf, sampleFrames);
  return Parse::Ok;
}

bool SoundInput::SetChannels(lame_t gf, int channels) {
  if (lame_set_num_channels(gf, channels) != 0) {
    std::fprintf(console_, "Unsupported number of channels: %ud\n", unsigned(channels));
    return false;
  }
  return true;
}

bool SoundInput::SetRate(lame_t gf, double rate) {
  // Rounds to the nearest integer, so 44099.6 gives 44100; NaN, values below 1 and values above
  // int's range all fail the comparison.
  const double rounded = std::floor(rate + 0.5);
  if (!(rounded >= 1.0 && rounded <= double(std::numeric_limits<int>::max())) ||
      lame_set_in_samplerate(gf, static_cast<int>(rounded)) != 0) {
    std::fprintf(console_, "Unsupported sample rate: %g\n", rate);
    return false;
  }
  return true;
}

bool SoundInput::Skip(uint64_t bytes) {
  if (bytes == 0) return true;
  // Seeking is tried first; when it fails, as on a pipe or for an offset too large for long, bytes
  // are read and discarded instead, and a short read means false.
  if (bytes <= uint64_t(std::numeric_limits<long>::max()) && std::fseek(file_, long(bytes), SEEK_CUR) == 0)
    return true;
  clearerr(file_);
  unsigned char block[kSkipBlock];
  while (bytes > 0) {
    const size_t want = bytes < kSkipBlock ? size_t(bytes) : kSkipBlock;
    if (std::fread(block, 1, want, file_) != want) return false;
    bytes -= want;
  }
  return true;
}

size_t SoundInput::ReadRaw(unsigned char* dst, size_t n) {
  size_t got = 0;
  if (!pending_.empty()) {
    // Header bytes kept from an unseekable raw input are returned before anything else is read
    // from the file.
    got = std::min(n, pending_.size());
    std::memcpy(dst, pending_.data(), got);
    pending_.erase(pending_.begin(), pending_.begin() + got);
  }
  return got + std::fread(dst + got, 1, n - got, file_);
}

int SoundInput::ReadPcm(int* dst, int samples) {
  const int bytesPerSample = pcmBitWidth_ / 8;
  work_.resize(size_t(samples) * bytesPerSample);
  const size_t got = ReadRaw(work_.data(), work_.size());
  if (std::ferror(file_)) {
    std::fprintf(console_, "Error reading input file\n");
    return -1;
  }
  // A trailing partial sample is dropped by this division.
  const int count = int(got / bytesPerSample);
  // WAV data is little-endian and all other input big-endian; setting swapBytes_ reverses either.
  const bool bigEndian = (format_ != InputFormat::Wav) == !swapBytes_;
  const unsigned char* p = work_.data();
  for (int i = 0; i < count; ++i, p += bytesPerSample) {
    uint32_t v = 0;
    if (bytesPerSample == 1) {
      // 8-bit samples are unsigned: flipping the top bit centres them on zero, so 0x80 gives
      // 0x007F0000 and 0xFF gives 0x7F7F0000.
      v = (uint32_t(p[0] ^ 0x80) << 24) | (0x7Fu << 16);
    } else {
      // Place the sample's bytes from the top of the 32-bit word.
      for (int b = 0; b < bytesPerSample; ++b) {
        const unsigned char byte = bigEndian ? p[b] : p[bytesPerSample - 1 - b];
        // Little-endian 16-bit bytes 0x34 0x12 give 0x12340000, so every width ends up at full
        // 32-bit scale.
        v |= uint32_t(byte) << (24 - 8 * b);
      }
    }
    dst[i] = static_cast<int32_t>(v);
  }
  return count;
}

int SoundInput::ReadSamples(lame_t gf, int* left, int* right) {
  int n = lame_get_framesize(gf);
  // A negative frame size, or one larger than the channel buffers, is replaced by
  // kMaxFrameSamples.
  if (n > kMaxFrameSamples || n < 0) n = kMaxFrameSamples;
  if (countCarefully_) {
    const unsigned long total = lame_get_num_samples(gf);
    const unsigned long remaining = total > samplesRead_ ? total - samplesRead_ : 0;
    // With a header count of 1000 and 900 already read, only 100 samples are requested even when
    // the frame holds 1152.
    if (remaining < static_cast<unsigned long>(n)) n = static_cast<int>(remaining);
  }
  const int channels = lame_get_num_channels(gf);
  int interleaved[2 * kMaxFrameSamples];
  const int read = ReadPcm(interleaved, n * channels);
  if (read < 0) return -1;
  // Samples per channel; a lone trailing value of a stereo pair is dropped.
  const int samples = read / channels;
  if (channels == 2) {
    for (int i = 0; i < samples; ++i) {
      left[i] = interleaved[2 * i];
      right[i] = interleaved[2 * i + 1];
    }
  } else {
    for (int i = 0; i < samples; ++i) {
      left[i] = interleaved[i];
      // Mono input leaves the right channel at zero.
      right[i] = 0;
    }
  }
  // Samples are only counted when the total is known.
  if (lame_get_num_samples(gf) != kUnknownSampleCount) samplesRead_ += uint32_t(samples);
  return samples;
}

bool SoundInput::CloseInputFile() {
  if (!file_) return true;
  FILE* f = file_;
  // file_ is cleared before closing, so a second call returns true at once; standard input is left
  // open.
  file_ = nullptr;
  if (isStdin_) return true;
  if (std::fclose(f) != 0) {
    std::fprintf(console_, "Could not close audio input file\n");
    return false;
  }
  return true;
}

}  // namespace mp3enc
