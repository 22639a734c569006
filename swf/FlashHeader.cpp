#include "swf/FlashHeader.h"

#include <atomic>

#include "swf/FlashIO.h"

FlashHeader::FlashHeader(uint8_t version_, uint32_t bodyLength, int32_t width, int32_t height, double rate,
                         uint16_t count)
    : version(version_), fileLength(bodyLength), frameSize(0, 0, width, height),
      frameRate(FlashFixed8::FromDouble(rate)), frameCount(count) {}

FlashHeader::FlashHeader(uint8_t version_, uint32_t bodyLength, int32_t width, int32_t height, uint16_t rate,
                         uint16_t count)
    : version(version_), fileLength(bodyLength), frameSize(0, 0, width, height), frameCount(count) {
  frameRate.SetRaw(rate);
}

std::ostream& FlashHeader::Write(std::ostream& out) const {
  swfio::PutBytes(out, "FWS", 3);
  swfio::PutU8(out, version);
  swfio::PutU32(out, fileLength + HeaderSize());
  out << frameSize;
  swfio::PutU16(out, static_cast<uint16_t>(frameRate.GetRaw()));
  return swfio::PutU16(out, frameCount);
}

std::istream& operator>>(std::istream& in, FlashHeader& h) {
  char signature[3] = {0, 0, 0};
  for (char& c : signature) c = static_cast<char>(swfio::GetU8(in));
  h.version = swfio::GetU8(in);
  h.fileLength = swfio::GetU32(in);
  in >> h.frameSize;
  h.frameRate.SetRaw(swfio::GetU16(in));
  h.frameCount = swfio::GetU16(in);
  h.compressed = (h.version >= 6 && signature[0] == 'C') ? 1 : 0;
  return in;
}

std::ostream& FlashTagHeader::Write(std::ostream& out) { return WriteTagHeader(out, *this); }
std::istream& FlashTagHeader::Read(std::istream& in) { return ReadTagHeader(in, *this); }

std::ostream& WriteTagHeader(std::ostream& out, const FlashTagHeader& h) {
  if (h.length < 63) return swfio::PutU16(out, static_cast<uint16_t>((h.code << 6) | h.length));
  swfio::PutU16(out, static_cast<uint16_t>((h.code << 6) | 63));
  return swfio::PutU32(out, h.length);
}

std::istream& ReadTagHeader(std::istream& in, FlashTagHeader& h) {
  uint16_t word = swfio::GetU16(in);
  h.code = word >> 6;
  h.length = word & 63;
  if (h.length == 63) h.length = swfio::GetU32(in);
  return in;
}

void SetTagHeader(FlashTag& tag, uint16_t code, uint32_t length) {
  tag.code = code;
  tag.length = length;
  tag.bodyLength = length;
}

uint16_t NextCharacterId() {
  static std::atomic<uint16_t> counter{1};
  return counter.fetch_add(1);
}
