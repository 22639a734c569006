/*
 * Gives each SWF action class that has a payload its layout, and maps action codes to classes. A
 * payload record's Read lets the base read the code, length and raw bytes, then parses them with
 * its class's ReadPayload through FlashActionPayload, which notes any field past the end instead
 * of reading it. A payload that misses a field or leaves bytes over keeps its raw bytes and is
 * written back unchanged; otherwise Write composes the payload anew from the fields. With and
 * DefineFunction then read the block of actions that follows them, with the nesting depth counted
 * on the stream.
 */
#include "swf/FlashActionRecords.h"

#include <array>
#include <sstream>

#include "swf/FlashIO.h"

// Past the end it answers 0 and clears ok; nothing sets ok again, so a caller can check once after
// all its fields.
uint8_t FlashActionPayload::U8() {
  if (at >= size) {
    ok = false;
    return 0;
  }
  return data[at++];
}

// Little-endian: bytes 0x34 0x12 give 0x1234, and a missing byte reads as 0.
uint16_t FlashActionPayload::U16() {
  uint16_t lo = U8();
  uint16_t hi = U8();
  return static_cast<uint16_t>(lo | (hi << 8));
}

std::string FlashActionPayload::Text() {
  std::string text;
  while (true) {
    if (at >= size) {
      ok = false;  // no zero byte before the payload's end
      return text;
    }
    const uint8_t c = data[at++];
    if (c == 0) return text;
    text.push_back(static_cast<char>(c));
  }
}

// Takes every unread byte and never fails; empty when the payload has been read to its end.
std::vector<uint8_t> FlashActionPayload::Rest() {
  std::vector<uint8_t> rest(data + at, data + size);
  at = size;
  return rest;
}

// The length field is written whatever the code, which suits the payload classes, whose codes are
// all 0x80 or above.
std::ostream& WriteActionRecord(std::ostream& out, uint8_t code, const std::string& payload) {
  if (payload.size() > UINT16_MAX) {
    out.setstate(std::ios::failbit);
    return out;
  }
  swfio::PutU8(out, code);
  swfio::PutU16(out, static_cast<uint16_t>(payload.size()));
  return swfio::PutBytes(out, payload.data(), payload.size());
}

std::ostream& FlashActionPayloadRecord::Write(std::ostream& out) {
  // A record kept as read writes its raw bytes through the base, unchanged.
  if (keptAsRead) return FlashActionRecord::Write(out);
  std::ostringstream payload;
  WritePayload(payload);
  return WriteActionRecord(out, static_cast<uint8_t>(actionCode), payload.str());
}

std::istream& FlashActionPayloadRecord::Read(std::istream& in) {
  FlashActionRecord::Read(in);
  if (!in) return in;
  // rawData is null for a zero length; the payload then has nothing to give.
  FlashActionPayload payload(rawData, rawData ? length : 0);
  // Kept as read unless the code takes a length, the class's fields parse and they use every byte.
  // Example: a GotoFrame read with length 3 parses its 2-byte frame, leaves 1 byte over, and so
  // keeps and writes back all 3 bytes.
  keptAsRead = !(actionCode >= 0x80 && ReadPayload(payload) && payload.ReadWhole());
  // The body is read only after a payload that fitted, since its size comes from that payload.
  if (!keptAsRead) ReadAfterPayload(in);
  return in;
}

namespace {

void PutText(std::ostream& out, const std::string& text) {
  swfio::PutBytes(out, text.data(), text.size());
  swfio::PutU8(out, 0);
}

// Bodies inside bodies are read recursively; beyond this depth a record is taken as malformed.
constexpr long kMaxBodyNesting = 100;

// The depth lives in an iword slot of the stream, which starts at 0, so nested reads on one stream
// share it and other streams keep their own; xalloc runs once, on first use.
long& BodyNesting(std::istream& in) {
  static const int slot = std::ios_base::xalloc();
  return in.iword(slot);
}

}  // namespace

FlashActionBodyRecord::~FlashActionBodyRecord() {
  for (FlashActionRecord* action : ownedActions) delete action;
}

std::ostream& FlashActionBodyRecord::Write(std::ostream& out) {
  if (keptAsRead) return FlashActionRecord::Write(out);
  // The body is composed first because the payload carries its size: a With over two plain
  // one-byte actions gets bodySize 2 and is written as 0x94, length 2, the two size bytes, then
  // the two body bytes.
  std::ostringstream composed;
  for (FlashActionRecord* action : body) action->Write(composed);
  const std::string bytes = composed.str();
  if (!composed || bytes.size() > UINT16_MAX) {
    out.setstate(std::ios::failbit);
    return out;
  }
  bodySize = static_cast<uint16_t>(bytes.size());
  std::ostringstream payload;
  WritePayload(payload);
  WriteActionRecord(out, static_cast<uint8_t>(actionCode), payload.str());
  return swfio::PutBytes(out, bytes.data(), bytes.size());
}

std::istream& FlashActionBodyRecord::ReadAfterPayload(std::istream& in) {
  // A second Read frees what the first one created and drops actions added with AddAction before
  // the body is filled again.
  for (FlashActionRecord* action : ownedActions) delete action;
  ownedActions.clear();
  body.clear();
  long& depth = BodyNesting(in);
  // Each With or DefineFunction body read inside another raises the depth by one; at 100 the
  // stream fails instead of recursing further.
  if (depth >= kMaxBodyNesting) {
    in.setstate(std::ios::failbit);
    return in;
  }
  ++depth;
  FlashActionReader().ParseActionBlock(in, body, ownedActions, bodySize);
  // Lowered again whatever the block read answered, so later records on the stream start from the
  // depth before this body.
  --depth;
  return in;
}

void FlashActionGotoFrame::WritePayload(std::ostream& out) const { swfio::PutU16(out, frame); }
bool FlashActionGotoFrame::ReadPayload(FlashActionPayload& p) {
  frame = p.U16();
  return true;
}

void FlashActionGetURL::WritePayload(std::ostream& out) const {
  PutText(out, url);
  PutText(out, target);
}
bool FlashActionGetURL::ReadPayload(FlashActionPayload& p) {
  url = p.Text();
  target = p.Text();
  return true;
}

void FlashActionStoreRegister::WritePayload(std::ostream& out) const { swfio::PutU8(out, registerNumber); }
bool FlashActionStoreRegister::ReadPayload(FlashActionPayload& p) {
  registerNumber = p.U8();
  return true;
}

uint32_t FlashActionConstantPool::GetStringBytes() const {
  uint32_t n = 0;
  // Example: the strings "a" and "bc" give 2 + 3 = 5 bytes.
  for (const std::string& s : strings) n += static_cast<uint32_t>(s.size() + 1);
  return n;
}
void FlashActionConstantPool::WritePayload(std::ostream& out) const {
  if (strings.size() > UINT16_MAX) {
    out.setstate(std::ios::failbit);
    return;
  }
  swfio::PutU16(out, static_cast<uint16_t>(strings.size()));
  for (const std::string& s : strings) PutText(out, s);
}
bool FlashActionConstantPool::ReadPayload(FlashActionPayload& p) {
  strings.clear();
  const uint16_t count = p.U16();
  // A count larger than the strings present fails at the payload's end, not after it.
  for (uint16_t i = 0; i < count; ++i) {
    std::string s = p.Text();
    if (!p.Fits()) return false;
    strings.push_back(std::move(s));
  }
  return true;
}

void FlashActionWaitForFrame::WritePayload(std::ostream& out) const {
  swfio::PutU16(out, frame);
  swfio::PutU8(out, skipCount);
}
bool FlashActionWaitForFrame::ReadPayload(FlashActionPayload& p) {
  frame = p.U16();
  skipCount = p.U8();
  return true;
}

void FlashActionSetTarget::WritePayload(std::ostream& out) const { PutText(out, target); }
bool FlashActionSetTarget::ReadPayload(FlashActionPayload& p) {
  target = p.Text();
  return true;
}

void FlashActionGoToLabel::WritePayload(std::ostream& out) const { PutText(out, label); }
bool FlashActionGoToLabel::ReadPayload(FlashActionPayload& p) {
  label = p.Text();
  return true;
}

void FlashActionWaitForFrame2::WritePayload(std::ostream& out) const { swfio::PutU8(out, skipCount); }
bool FlashActionWaitForFrame2::ReadPayload(FlashActionPayload& p) {
  skipCount = p.U8();
  return true;
}

void FlashActionWith::WritePayload(std::ostream& out) const { swfio::PutU16(out, bodySize); }
bool FlashActionWith::ReadPayload(FlashActionPayload& p) {
  bodySize = p.U16();
  return true;
}

void FlashActionPush::WritePayload(std::ostream& out) const {
  swfio::PutU8(out, type);
  swfio::PutBytes(out, data.data(), data.size());
}
bool FlashActionPush::ReadPayload(FlashActionPayload& p) {
  // A Push of length 0 has no type byte: U8 fails and the record is kept as read.
  type = p.U8();
  // Everything after the type byte is kept as one block, so any payload of at least one byte fits.
  data = p.Rest();
  return true;
}

void FlashActionBranchRecord::WritePayload(std::ostream& out) const {
  swfio::PutU16(out, static_cast<uint16_t>(branchOffset));
}
bool FlashActionBranchRecord::ReadPayload(FlashActionPayload& p) {
  // The two bytes are a two's complement offset: 0xFFFE reads as -2.
  branchOffset = static_cast<int16_t>(p.U16());
  return true;
}

void FlashActionGetURL2::WritePayload(std::ostream& out) const { swfio::PutU8(out, flags); }
bool FlashActionGetURL2::ReadPayload(FlashActionPayload& p) {
  flags = p.U8();
  return true;
}

void FlashActionDefineFunction::WritePayload(std::ostream& out) const {
  if (parameters.size() > UINT16_MAX) {
    out.setstate(std::ios::failbit);
    return;
  }
  PutText(out, name);
  swfio::PutU16(out, static_cast<uint16_t>(parameters.size()));
  for (const std::string& parameter : parameters) PutText(out, parameter);
  swfio::PutU16(out, bodySize);
}
bool FlashActionDefineFunction::ReadPayload(FlashActionPayload& p) {
  name = p.Text();
  const uint16_t count = p.U16();
  parameters.clear();
  // Stops adding parameters once a field has been missed; answering true still leaves the record
  // kept as read then, since Read also requires ReadWhole.
  for (uint16_t i = 0; i < count && p.Fits(); ++i) parameters.push_back(p.Text());
  bodySize = p.U16();
  return true;
}

void FlashActionGotoFrame2::WritePayload(std::ostream& out) const { swfio::PutU8(out, flags); }
bool FlashActionGotoFrame2::ReadPayload(FlashActionPayload& p) {
  flags = p.U8();
  return true;
}

namespace {

using ActionFactory = std::unique_ptr<FlashActionRecord> (*)();

template <typename T>
std::unique_ptr<FlashActionRecord> Make() {
  return std::make_unique<T>();
}

constexpr std::array<ActionFactory, 256> BuildFactories() {
  std::array<ActionFactory, 256> table{};
#define TAVELO_SWF_PLAIN_FACTORY(name, code) table[code] = &Make<name>;
  TAVELO_SWF_PLAIN_ACTIONS(TAVELO_SWF_PLAIN_FACTORY)
#undef TAVELO_SWF_PLAIN_FACTORY
#define TAVELO_SWF_PAYLOAD_FACTORY(name) table[name::kCode] = &Make<name>;
  TAVELO_SWF_PAYLOAD_ACTIONS(TAVELO_SWF_PAYLOAD_FACTORY)
#undef TAVELO_SWF_PAYLOAD_FACTORY
  return table;
}

constexpr std::array<ActionFactory, 256> kFactories = BuildFactories();

}  // namespace

std::unique_ptr<FlashActionRecord> FlashActionReader::CreateAction(uint8_t code) {
  // A listed code gets its class, such as 0x96 a FlashActionPush; an unlisted one, such as 0x8E,
  // has a null entry and gets a plain record that keeps its payload as raw bytes.
  if (kFactories[code]) return kFactories[code]();
  return std::make_unique<FlashActionRecord>();
}
