// MP3 files as SWF sound: one event sound (DefineSound) or a sound stream (SoundStreamHead2 and a
// SoundStreamBlock a SWF frame). The file is split into MPEG audio Layer III frames by our own
// header scanner.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

struct FlashMP3Header {
  int layer = 0;         // 2 for Layer III
  int versionIndex = 0;  // 0 MPEG-1, 1 MPEG-2, 2 MPEG-2.5
  int sampleRate = 0;
  bool stereo = false;
  int bitrate = 0;       // bit/s
  bool padding = false;
  // Bytes of the whole frame, padding included.
  int FrameLength() const;
  int SamplesPerFrame() const { return versionIndex == 0 ? 1152 : 576; }
};

// Decodes a 4-byte header; false when it is no valid Layer III header.
bool ParseMP3Header(const uint8_t* bytes, FlashMP3Header& header);

// Moves the stream to the next Layer III frame header at or after its position; false when none.
bool FindMP3Frame(std::istream& in, FlashMP3Header& header);
// Reads the whole frame at the stream's position; false when the file ends inside it.
bool ReadMP3Frame(std::istream& in, std::vector<uint8_t>& frame);
// Frame length and samples per frame of the file's first frame; both 0 when it has none.
void GetMP3Info(const std::string& path, int& frameLength, int& samplesPerFrame);

class FlashMP3File {
 public:
  FlashMP3File(const std::string& path, int frameRate, int sampleRateCode = -1);
  // From an open stream; `name` only names it in messages.
  FlashMP3File(std::istream& in, const std::string& name, int frameRate, int sampleRateCode = -1);

  // "" or why the file gives no sound (unreadable, no frames, no frame rate).
  const std::string& GetError() const { return error; }
  size_t FrameCount() const { return frames.size(); }
  int GetSamplesPerFrame() const { return samplesPerFrame; }
  int GetSampleRate() const { return sampleRate; }
  bool IsStereo() const { return stereo; }
  // The tags' rate code: 44100 3, 22050 2, 11025 1, 5512 0, any other 0.
  int GetSampleRateCode() const;

  // Each answers false (writing nothing) when the file gave no sound.
  bool WriteStreamHead(std::ostream& out);
  // One call a SWF frame; false once the stream is done.
  bool WriteStreamBlock(std::ostream& out);
  bool IsDone() const { return done; }
  // The sound's character id (`id` when non-zero), 0 when the file gave no sound.
  uint16_t WriteDefineSound(std::ostream& out, uint16_t id = 0);

 private:
  void Load(std::istream& in, const std::string& name);
  double FrameMs() const { return 1000.0 / (static_cast<double>(sampleRate) / samplesPerFrame); }

  std::vector<std::vector<uint8_t>> frames;
  int frameRate = 0;
  int sampleRateCode = -1;
  std::string error;
  size_t nextFrame = 0;
  uint32_t blocksWritten = 0;
  int32_t seekSamples = 0;
  bool done = false;
  int layer = 0, versionIndex = 0, sampleRate = 0, bitrate = 0;
  bool stereo = false;
  int samplesPerFrame = 0;
};
