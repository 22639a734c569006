// Sound tags: DefineSound (plain and MP3), StartSound with its sound info and envelope, the
// stream heads and the stream blocks (plain and MP3).
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "swf/FlashHeader.h"

struct FlashSoundEnvelope {
  uint32_t position = 0;  // samples
  uint16_t leftLevel = 0, rightLevel = 0;
  bool operator==(const FlashSoundEnvelope&) const = default;
};

// Flags: 0x01 in point, 0x02 out point, 0x04 loops, 0x08 envelope; upper bits pass through.
struct FlashSoundInfo {
  uint8_t flags = 0;
  uint32_t inPoint = 0, outPoint = 0;
  uint16_t loopCount = 0;
  std::vector<FlashSoundEnvelope> envelope;  // at most 255 points
  bool operator==(const FlashSoundInfo&) const = default;
};
std::ostream& Write(std::ostream& out, const FlashSoundInfo& info);
std::istream& Read(std::istream& in, FlashSoundInfo& info);

// The format byte packs format (high nibble), rate, size and type as in the file. An MP3 sound
// (format 2) carries its seek samples before the data.
class FlashTagDefineSound : public FlashTag, public FlashCharacterIdHolder {
 public:
  FlashTagDefineSound() = default;
  FlashTagDefineSound(uint8_t format_, uint32_t sampleCount_, std::vector<uint8_t> data_)
      : format(format_), sampleCount(sampleCount_), data(std::move(data_)) {}
  bool IsMP3() const { return format >> 4 == 2; }
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  uint8_t format = 0;
  uint32_t sampleCount = 0;
  uint16_t seekSamples = 0;  // MP3 only
  std::vector<uint8_t> data;
};

class FlashTagDefineSoundMP3 : public FlashTagDefineSound {
 public:
  FlashTagDefineSoundMP3() = default;
  // The low format bits (rate, size, type) with format 2 in the high nibble.
  FlashTagDefineSoundMP3(uint8_t lowFormatBits, uint32_t sampleCount_, std::vector<uint8_t> data_, uint16_t seek)
      : FlashTagDefineSound(static_cast<uint8_t>((lowFormatBits & 0x0F) | 0x20), sampleCount_, std::move(data_)) {
    seekSamples = seek;
  }
};

class FlashTagStartSound : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t soundId = 0;
  FlashSoundInfo info;
};

// Rates 0-3, compression 0-15, sizes and types 0-1: wider values are cut to their fields.
class FlashTagSoundStreamHead : public FlashControlTag {
 public:
  FlashTagSoundStreamHead() = default;
  FlashTagSoundStreamHead(uint8_t playRate, uint8_t playSize, uint8_t playType, uint8_t compression_,
                          uint8_t streamRate_, uint8_t streamSize_, uint8_t streamType_, uint16_t sampleCount_)
      : playbackRate(playRate), playbackSize(playSize), playbackType(playType), compression(compression_),
        streamRate(streamRate_), streamSize(streamSize_), streamType(streamType_), sampleCount(sampleCount_) {}
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint8_t playbackRate = 0, playbackSize = 0, playbackType = 0, compression = 0, streamRate = 0, streamSize = 0,
          streamType = 0;
  uint16_t sampleCount = 0;

 protected:
  virtual uint16_t Code() const;
};

class FlashTagSoundStreamHead2 : public FlashTagSoundStreamHead {
 public:
  using FlashTagSoundStreamHead::FlashTagSoundStreamHead;

 protected:
  uint16_t Code() const override;
};

class FlashTagSoundStreamBlock : public FlashControlTag {
 public:
  FlashTagSoundStreamBlock() = default;
  explicit FlashTagSoundStreamBlock(std::vector<uint8_t> data_) : data(std::move(data_)) {}
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  std::vector<uint8_t> data;
};

// The block of an MP3 stream: its sample count and seek samples come before the frames.
class FlashTagSoundStreamBlockMP3 : public FlashControlTag {
 public:
  FlashTagSoundStreamBlockMP3() = default;
  FlashTagSoundStreamBlockMP3(uint16_t samples, uint16_t seek, std::vector<uint8_t> data_)
      : sampleCount(samples), seekSamples(seek), data(std::move(data_)) {}
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t sampleCount = 0;
  uint16_t seekSamples = 0;
  std::vector<uint8_t> data;
};
