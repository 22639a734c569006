/*
 * Splits an MP3 into MPEG Layer III frames and writes them as SWF sound tags. ParseMP3Header
 * decodes one four-byte header. FindMP3Frame slides byte by byte to the next header that decodes
 * and leaves the stream there, and ReadMP3Frame then reads that frame whole. FlashMP3File's
 * constructors run Load, which skips an ID3v2 tag, collects the frames, drops a leading Xing or
 * Info frame and keeps format fields from the frames it read. Afterwards either WriteDefineSound
 * puts every frame into one tag, or WriteStreamHead is followed by one WriteStreamBlock per SWF
 * frame. Those block calls share nextFrame, blocksWritten and seekSamples. Once error is set,
 * every writer writes nothing.
 */
#include "swf/builders/FlashMP3.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "swf/FlashHeader.h"
#include "swf/FlashSoundTags.h"

namespace {

// kbit/s: MPEG-1 layers I, II, III, then MPEG-2 and 2.5 layers I, II, III.
constexpr int kBitrates[6][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
};
// Maps the header's two version bits to versionIndex: 00 (MPEG-2.5) gives 2, 01 (reserved) gives
// 3, 10 (MPEG-2) gives 1, and 11 (MPEG-1) gives 0. ParseMP3Header rejects 3.
constexpr int kVersionIndex[4] = {2, 3, 1, 0};
// These are MPEG-1 rates, indexed by the header's two rate bits. ParseMP3Header shifts them right
// by versionIndex, so 44100 becomes 22050 for MPEG-2 and 11025 for MPEG-2.5. Index 3 gives 0,
// which is rejected.
constexpr int kSampleRates[4] = {44100, 48000, 32000, 0};

// A frame that carries an encoder's "Xing" or "Info" tag instead of sound: decoders skip it,
// and so does the sample count.
bool IsInfoFrame(const std::vector<uint8_t>& frame, const FlashMP3Header& h) {
  // Layer III side information follows the 4-byte header, and the tag comes right after it. For
  // example, an MPEG-1 stereo frame has its tag at byte 4 + 32 = 36.
  const size_t sideInfo = h.versionIndex == 0 ? (h.stereo ? 32 : 17) : (h.stereo ? 17 : 9);
  const size_t at = 4 + sideInfo;
  if (frame.size() < at + 4) return false;
  return std::memcmp(&frame[at], "Xing", 4) == 0 || std::memcmp(&frame[at], "Info", 4) == 0;
}

}  // namespace

int FlashMP3Header::FrameLength() const {
  if (sampleRate == 0) return 0;
  // Bytes per frame are samples per frame / 8 × bitrate / sampleRate, which gives the 144 for 1152
  // samples and the 72 for 576. For example, 144 × 128000 / 44100 truncates to 417, and padding
  // makes it 418. The zero check above keeps a default header from dividing by zero.
  return (versionIndex != 0 ? 72 : 144) * bitrate / sampleRate + (padding ? 1 : 0);
}

bool ParseMP3Header(const uint8_t* b, FlashMP3Header& h) {
  // The eleven sync bits: all of byte 0 and the top three bits of byte 1. The caller must supply
  // four readable bytes.
  if (b[0] != 0xFF || b[1] < 0xE0) return false;
  FlashMP3Header f;
  f.versionIndex = kVersionIndex[(b[1] >> 3) & 3];
  // Layer bits 01 (Layer III) give 2, 11 give 0 and the reserved 00 gives 3. Only 2 is accepted.
  f.layer = 3 - ((b[1] >> 1) & 3);
  if (f.versionIndex == 3 || f.layer != 2) return false;
  f.sampleRate = kSampleRates[(b[2] >> 2) & 3] >> f.versionIndex;
  // Rows 0 to 2 hold the MPEG-1 layers and rows 3 to 5 the others, so Layer III reads row 2 or row
  // 5. Bitrate index 9 in MPEG-1 gives 128000. Indexes 0 and 15 give 0 and fail below.
  f.bitrate = kBitrates[(f.versionIndex != 0 ? 3 : 0) + f.layer][b[2] >> 4] * 1000;
  // Channel mode 3 is single channel; the other three modes carry two channels.
  f.stereo = (b[3] >> 6) != 3;
  f.padding = (b[2] & 0x02) != 0;
  if (f.sampleRate == 0 || f.bitrate == 0) return false;
  // The output is written only when the whole header decodes.
  h = f;
  return true;
}

bool FindMP3Frame(std::istream& in, FlashMP3Header& header) {
  // pos is the stream offset of window[0]; it moves on by one with each byte taken in.
  std::streamoff pos = in.tellg();
  if (pos < 0) return false;
  uint8_t window[4];
  in.read(reinterpret_cast<char*>(window), 4);
  if (in.gcount() < 4) return false;
  // One byte at a time through a sliding window, so damaged stretches cost no seeks.
  for (;;) {
    if (ParseMP3Header(window, header)) {
      in.clear();
      // Seeks back to the header's first byte, so that ReadMP3Frame reads the header as part of
      // the frame.
      in.seekg(pos);
      return static_cast<bool>(in);
    }
    const int next = in.get();
    if (next == std::char_traits<char>::eof()) return false;
    std::memmove(window, window + 1, 3);
    window[3] = static_cast<uint8_t>(next);
    ++pos;
  }
}

bool ReadMP3Frame(std::istream& in, std::vector<uint8_t>& frame) {
  FlashMP3Header h;
  // Scans again from the current position, so bytes before the next header are skipped here too.
  if (!FindMP3Frame(in, h)) return false;
  // The frame length counts the padding byte already.
  frame.resize(static_cast<size_t>(h.FrameLength()));
  in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  // On a short read the frame keeps its full size, with the tail left unfilled.
  return in.gcount() == static_cast<std::streamsize>(frame.size());
}

void GetMP3Info(const std::string& path, int& frameLength, int& samplesPerFrame) {
  // Only the first header found from the file's start is decoded; the rest of the file is not
  // split into frames.
  frameLength = samplesPerFrame = 0;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return;
  std::ifstream in(path, std::ios::binary);
  FlashMP3Header h;
  if (!in || !FindMP3Frame(in, h)) return;
  frameLength = h.FrameLength();
  samplesPerFrame = h.SamplesPerFrame();
}

FlashMP3File::FlashMP3File(const std::string& path, int frameRate_, int sampleRateCode_)
    : frameRate(frameRate_), sampleRateCode(sampleRateCode_) {
  std::ifstream in;
  // A pipe or a device would block the read or never end.
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  // is_open is false both for a path that is not a regular file and for an open that failed.
  if (!in.is_open()) {
    error = path + ": the file cannot be opened";
    return;
  }
  Load(in, path);
}

FlashMP3File::FlashMP3File(std::istream& in, const std::string& name, int frameRate_, int sampleRateCode_)
    : frameRate(frameRate_), sampleRateCode(sampleRateCode_) {
  // Reading starts at the stream's current position.
  Load(in, name);
}

// An ID3v2 tag at the start (title, cover picture) is skipped whole: its bytes could pass for
// frame headers.
static void SkipId3Tag(std::istream& in) {
  // An ID3v2 header is "ID3", two version bytes that are not 0xFF, a flags byte, and a size made
  // of four 7-bit bytes whose top bits are clear.
  const std::streamoff start = in.tellg();
  uint8_t b[10];
  in.read(reinterpret_cast<char*>(b), 10);
  const bool tag = in.gcount() == 10 && std::memcmp(b, "ID3", 3) == 0 && b[3] != 0xFF && b[4] != 0xFF &&
                   ((b[6] | b[7] | b[8] | b[9]) & 0x80) == 0;
  // Clearing is needed because a short read at the end of the stream sets failbit, which would
  // make seekg fail.
  in.clear();
  if (!tag) {
    in.seekg(start);
    return;
  }
  // Each byte adds 7 bits. For example, 00 00 02 01 gives 2 << 7 | 1 = 257, so the tag ends at
  // start + 10 + 257, plus 10 more when footer flag 0x10 is set.
  const std::streamoff size = (std::streamoff{b[6]} << 21) | (b[7] << 14) | (b[8] << 7) | b[9];
  in.seekg(start + 10 + size + ((b[5] & 0x10) ? 10 : 0));
}

void FlashMP3File::Load(std::istream& in, const std::string& name) {
  SkipId3Tag(in);
  FlashMP3Header h;
  while (FindMP3Frame(in, h)) {
    std::vector<uint8_t> frame;
    const std::streamoff at = in.tellg();
    if (!ReadMP3Frame(in, frame)) break;  // cut short at the end of the file
    // The test is made only while no frame has been kept, so an Xing frame later in the file is
    // kept as sound.
    if (!(frames.empty() && IsInfoFrame(frame, h))) frames.push_back(std::move(frame));
    // Each frame read overwrites these fields, a skipped info frame included, so they end up with
    // the last frame's values.
    layer = h.layer, versionIndex = h.versionIndex, sampleRate = h.sampleRate, stereo = h.stereo;
    bitrate = h.bitrate, samplesPerFrame = h.SamplesPerFrame();
    // This stops the loop when the position did not advance; tellg gives -1 once the stream has
    // failed.
    if (in.tellg() <= at) break;
  }
  if (frames.empty())
    error = name + ": no MP3 frames found";
  else if (frameRate <= 0)
    error = name + ": the movie's frame rate must be positive";
  // Clearing the frames on any error leaves done true, so the writers return false.
  if (!error.empty()) frames.clear();
  done = frames.empty();
}

int FlashMP3File::GetSampleRateCode() const {
  // A code passed to the constructor wins; 48000, 32000 and the MPEG-2.5 rates fall to 0.
  if (sampleRateCode != -1) return sampleRateCode;
  switch (sampleRate) {
    case 44100: return 3;
    case 22050: return 2;
    case 11025: return 1;
    default: return 0;
  }
}

bool FlashMP3File::WriteStreamHead(std::ostream& out) {
  if (!error.empty()) return false;
  // This is samples per SWF frame. At 44100 Hz, an MP3 frame lasts 26.12 ms, and at 12 fps a SWF
  // frame lasts 83.33 ms, so 83.33 / 26.12 × 1152 is about 3675, that is 44100 / 12.
  const double perSwfFrame = (1000.0 / frameRate / FrameMs()) * samplesPerFrame;
  FlashTagSoundStreamHead2 head(3, 1, 1, 2, static_cast<uint8_t>(GetSampleRateCode()), 1, stereo ? 1 : 0,
                                static_cast<uint16_t>(perSwfFrame));
  Write(out, head);
  return static_cast<bool>(out);
}

bool FlashMP3File::WriteStreamBlock(std::ostream& out) {
  if (done || !error.empty()) return false;
  // f is milliseconds per SWF frame, d is milliseconds per MP3 frame, and seekSamples is the count
  // of samples already sent ahead of the SWF timeline.
  const double f = 1000.0 / frameRate, d = FrameMs();
  size_t n = 0;
  while (n * d + seekSamples * d / samplesPerFrame < f) ++n;
  // The last block takes only the frames that remain.
  n = std::min(n, frames.size() - nextFrame);
  std::vector<uint8_t> data;
  for (size_t i = 0; i < n; ++i) data.insert(data.end(), frames[nextFrame + i].begin(), frames[nextFrame + i].end());
  FlashTagSoundStreamBlockMP3 block(static_cast<uint16_t>(samplesPerFrame * n), static_cast<uint16_t>(seekSamples),
                                    std::move(data));
  Write(out, block);
  ++blocksWritten;
  nextFrame += n;
  // Converts milliseconds ahead into samples; the result truncates toward zero.
  seekSamples = static_cast<int32_t>((nextFrame * d - blocksWritten * f) * samplesPerFrame / d);
  if (nextFrame >= frames.size()) done = true;
  return static_cast<bool>(out);
}

uint16_t FlashMP3File::WriteDefineSound(std::ostream& out, uint16_t id) {
  if (!error.empty()) return 0;
  std::vector<uint8_t> data;
  for (const auto& frame : frames) data.insert(data.end(), frame.begin(), frame.end());
  // The rate code goes in bits 2 and 3, the 0x02 is the 16-bit sample-size bit, and bit 0 is the
  // stereo bit.
  const uint8_t low = static_cast<uint8_t>((GetSampleRateCode() << 2) | 0x02 | (stereo ? 1 : 0));
  // The sample count leaves out a dropped info frame, because that frame is not in frames.
  FlashTagDefineSoundMP3 sound(low, static_cast<uint32_t>(samplesPerFrame * frames.size()), std::move(data), 0);
  // With an id of 0, the tag keeps the id it already has.
  if (id != 0) sound.SetCharacterId(id);
  Write(out, sound);
  return out ? sound.GetCharacterId() : 0;
}
