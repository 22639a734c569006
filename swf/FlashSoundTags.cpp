/*
 * Reads and writes the sound tags. Most Write methods build the body in a string stream and hand
 * it to WriteTagBody, so its length is known; the stream head writes its fixed four-byte length
 * directly. Readers start after the tag header and use bodyLength to take whatever follows the
 * fixed fields as raw data. Sound info fields appear only where their flag bits are set, on both
 * sides.
 */
#include "swf/FlashSoundTags.h"

#include <sstream>

#include "swf/FlashIO.h"
#include "swf/FlashTagCodes.h"

// Fields follow the flag byte in flag order; bits the writer does not test are still kept in that
// byte.
std::ostream& Write(std::ostream& out, const FlashSoundInfo& info) {
  swfio::PutU8(out, info.flags);
  if (info.flags & 0x01) swfio::PutU32(out, info.inPoint);
  if (info.flags & 0x02) swfio::PutU32(out, info.outPoint);
  if (info.flags & 0x04) swfio::PutU16(out, info.loopCount);
  if (info.flags & 0x08) {
    // More than 255 points fails the stream and stops, after the flag byte and earlier fields have
    // been written.
    if (info.envelope.size() > 255) {
      out.setstate(std::ios::failbit);
      return out;
    }
    swfio::PutU8(out, static_cast<uint8_t>(info.envelope.size()));
    for (const FlashSoundEnvelope& e : info.envelope) {
      swfio::PutU32(out, e.position);
      swfio::PutU16(out, e.leftLevel);
      swfio::PutU16(out, e.rightLevel);
    }
  }
  return out;
}

std::istream& Read(std::istream& in, FlashSoundInfo& info) {
  // Resetting first means fields whose flags are clear read back as 0, not as stale values.
  info = FlashSoundInfo();
  info.flags = swfio::GetU8(in);
  if (info.flags & 0x01) info.inPoint = swfio::GetU32(in);
  if (info.flags & 0x02) info.outPoint = swfio::GetU32(in);
  if (info.flags & 0x04) info.loopCount = swfio::GetU16(in);
  if (info.flags & 0x08) {
    const uint8_t points = swfio::GetU8(in);
    // Stops at the stated count or on failure; a point cut short is dropped.
    for (uint8_t i = 0; i < points && in; ++i) {
      FlashSoundEnvelope e;
      e.position = swfio::GetU32(in);
      e.leftLevel = swfio::GetU16(in);
      e.rightLevel = swfio::GetU16(in);
      if (in) info.envelope.push_back(e);
    }
  }
  return in;
}

std::ostream& FlashTagDefineSound::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  swfio::PutU8(body, format);
  swfio::PutU32(body, sampleCount);
  if (IsMP3()) swfio::PutU16(body, seekSamples);
  swfio::PutBytes(body, data.data(), data.size());
  return WriteTagBody(out, kTagDefineSound, body.view());
}

std::istream& FlashTagDefineSound::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  format = swfio::GetU8(in);
  sampleCount = swfio::GetU32(in);
  seekSamples = IsMP3() ? swfio::GetU16(in) : 0;
  // The fixed fields take 7 bytes (id 2, format 1, count 4), or 9 with the MP3 seek samples; the
  // rest of bodyLength is the data.
  if (in) swfio::GetRest(in, bodyLength, IsMP3() ? 9 : 7, data);
  return in;
}

std::ostream& FlashTagStartSound::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, soundId);
  ::Write(body, info);
  return WriteTagBody(out, kTagStartSound, body);
}

std::istream& FlashTagStartSound::Read(std::istream& in) {
  soundId = swfio::GetU16(in);
  return ::Read(in, info);
}

// Write takes the tag code through this virtual method, so the second stream head shares all of
// the encoding.
uint16_t FlashTagSoundStreamHead::Code() const { return kTagSoundStreamHead; }
uint16_t FlashTagSoundStreamHead2::Code() const { return kTagSoundStreamHead2; }

std::ostream& FlashTagSoundStreamHead::Write(std::ostream& out) {
  WriteTagHeader(out, FlashTagHeader(Code(), 4));
  // Fields are masked to their widths; a rate of 5 becomes 1.
  swfio::PutU8(out, static_cast<uint8_t>((playbackRate & 3) << 2 | (playbackSize & 1) << 1 | (playbackType & 1)));
  swfio::PutU8(out, static_cast<uint8_t>((compression & 15) << 4 | (streamRate & 3) << 2 | (streamSize & 1) << 1 |
                                         (streamType & 1)));
  return swfio::PutU16(out, sampleCount);
}

std::istream& FlashTagSoundStreamHead::Read(std::istream& in) {
  const uint8_t play = swfio::GetU8(in);
  const uint8_t stream = swfio::GetU8(in);
  // For example, a play byte of 0x0F gives rate 3, size 1 and type 1.
  playbackRate = (play >> 2) & 3;
  playbackSize = (play >> 1) & 1;
  playbackType = play & 1;
  compression = stream >> 4;
  streamRate = (stream >> 2) & 3;
  streamSize = (stream >> 1) & 1;
  streamType = stream & 1;
  sampleCount = swfio::GetU16(in);
  return in;
}

std::ostream& FlashTagSoundStreamBlock::Write(std::ostream& out) {
  return WriteTagBody(out, kTagSoundStreamBlock,
                      std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::istream& FlashTagSoundStreamBlock::Read(std::istream& in) {
  // The whole body is data.
  swfio::GetRest(in, bodyLength, 0, data);
  return in;
}

std::ostream& FlashTagSoundStreamBlockMP3::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, sampleCount);
  swfio::PutU16(body, seekSamples);
  swfio::PutBytes(body, data.data(), data.size());
  // Uses the same tag code as the plain block; only the body layout differs.
  return WriteTagBody(out, kTagSoundStreamBlock, body.view());
}

std::istream& FlashTagSoundStreamBlockMP3::Read(std::istream& in) {
  sampleCount = swfio::GetU16(in);
  seekSamples = swfio::GetU16(in);
  // Four bytes of counts come before the frames.
  if (in) swfio::GetRest(in, bodyLength, 4, data);
  return in;
}
