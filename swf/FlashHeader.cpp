/*
 * Implements the movie header, the tag record header and the generic tag Read. The movie header is
 * written as signature, version and total length, then the tail that compressed movies share.
 * Reading a tag takes two steps. First the record header gives the code and length. Then exactly
 * that many bytes are copied into a separate stream, SetTagHeader stores the length in bodyLength,
 * and the tag's own Read parses that stream. Character ids come from a static atomic counter.
 */
#include "swf/FlashHeader.h"

#include <atomic>
#include <sstream>
#include <vector>

#include "swf/FlashIO.h"

FlashHeader::FlashHeader(uint8_t version_, uint32_t bodyLength, int32_t width, int32_t height, double rate,
                         uint16_t count)
    : version(version_), fileLength(bodyLength), frameSize(0, 0, width, height),
      frameRate(FlashFixed8::FromDouble(rate)), frameCount(count) {}

FlashHeader::FlashHeader(uint8_t version_, uint32_t bodyLength, int32_t width, int32_t height, uint16_t rate,
                         uint16_t count)
    : version(version_), fileLength(bodyLength), frameSize(0, 0, width, height), frameCount(count) {
  // This overload stores the frame rate as-is through SetRaw, without the conversion the double
  // overload does.
  frameRate.SetRaw(rate);
}

std::ostream& FlashHeader::Write(std::ostream& out) const {
  swfio::PutBytes(out, "FWS", 3);
  swfio::PutU8(out, version);
  // The header size is added so the stored length covers the whole file. A 1000-byte body behind a
  // 21-byte header is stored as 1021.
  swfio::PutU32(out, fileLength + HeaderSize());
  return WriteHeaderTail(out, frameSize, frameRate, frameCount);
}

std::ostream& WriteHeaderTail(std::ostream& out, const FlashRect& frame, FlashFixed8 rate, uint16_t frameCount) {
  Write(out, frame);
  swfio::PutU16(out, static_cast<uint16_t>(rate.GetRaw()));
  return swfio::PutU16(out, frameCount);
}

std::istream& ReadHeaderTail(std::istream& in, FlashRect& frame, FlashFixed8& rate, uint16_t& frameCount) {
  Read(in, frame);
  rate.SetRaw(swfio::GetU16(in));
  frameCount = swfio::GetU16(in);
  return in;
}

std::istream& Read(std::istream& in, FlashHeader& h) {
  char signature[3] = {0, 0, 0};
  for (char& c : signature) c = static_cast<char>(swfio::GetU8(in));
  h.version = swfio::GetU8(in);
  h.fileLength = swfio::GetU32(in);
  ReadHeaderTail(in, h.frameSize, h.frameRate, h.frameCount);
  // Only the first signature byte and the version decide compression. The other signature bytes
  // are not checked.
  h.compressed = (h.version >= 6 && signature[0] == 'C') ? 1 : 0;
  return in;
}

std::ostream& FlashTagHeader::Write(std::ostream& out) { return WriteTagHeader(out, *this); }
std::istream& FlashTagHeader::Read(std::istream& in) { return ReadTagHeader(in, *this); }

std::ostream& WriteTagHeader(std::ostream& out, const FlashTagHeader& h) {
  // The short form packs the code into the upper 10 bits and the length into the lower 6: code 1
  // with length 0 is 0x0040. Since 63 marks the long form, lengths of 63 and above get a 32-bit
  // length after it.
  if (h.length < 63) return swfio::PutU16(out, static_cast<uint16_t>((h.code << 6) | h.length));
  swfio::PutU16(out, static_cast<uint16_t>((h.code << 6) | 63));
  return swfio::PutU32(out, h.length);
}

std::ostream& WriteTagBody(std::ostream& out, uint16_t code, std::string_view body) {
  if (body.size() > UINT32_MAX) {
    out.setstate(std::ios::failbit);
    return out;
  }
  WriteTagHeader(out, FlashTagHeader(code, static_cast<uint32_t>(body.size())));
  return swfio::PutBytes(out, body.data(), body.size());
}

std::ostream& WriteTagBody(std::ostream& out, uint16_t code, const std::ostringstream& body) {
  // A body stream that failed while being composed means some value did not fit its field.
  if (!body) {
    out.setstate(std::ios::failbit);
    return out;
  }
  return WriteTagBody(out, code, body.view());
}

std::istream& ReadTagHeader(std::istream& in, FlashTagHeader& h) {
  uint16_t word = swfio::GetU16(in);
  h.code = word >> 6;
  h.length = word & 63;
  if (h.length == 63) h.length = swfio::GetU32(in);
  return in;
}

std::ostream& Write(std::ostream& out, FlashTag& tag) { return tag.Write(out); }

std::istream& Read(std::istream& in, FlashTag& tag) {
  FlashTagHeader header;
  ReadTagHeader(in, header);
  std::vector<uint8_t> body;
  // Copying through GetBytes means a false length stops at the end of the input instead of
  // allocating the full claimed size.
  if (!in || !swfio::GetBytes(in, body, header.GetTagLength())) {
    in.setstate(std::ios::failbit);
    return in;
  }
  SetTagHeader(tag, header.GetTagID(), header.GetTagLength());
  // The tag reads from its own stream, so bytes its reader leaves unread are dropped, and `in` is
  // already past the body.
  std::istringstream bodyStream(std::string(body.begin(), body.end()));
  tag.Read(bodyStream);
  // Only failbit is passed on. A reader that merely peeks at the end sets eofbit, and that is not
  // treated as failure.
  if (bodyStream.fail()) in.setstate(std::ios::failbit);
  return in;
}

void SetTagHeader(FlashTag& tag, uint16_t code, uint32_t length) {
  tag.code = code;
  tag.length = length;
  tag.bodyLength = length;
}

uint16_t NextCharacterId() {
  static std::atomic<uint16_t> counter{1};
  // fetch_add returns the old value, so the first id is 1, then 2. After 65535 the counter wraps
  // to 0.
  return counter.fetch_add(1);
}
