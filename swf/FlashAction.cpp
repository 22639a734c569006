/*
 * Writes and reads SWF action records and the DoAction tag that carries them. A record's Read
 * takes its own code byte and, from 0x80 on, a 16-bit length and that many payload bytes. The
 * reader puts the code byte back, makes the object CreateAction chooses for it and lets it read
 * itself. One loop stops at a zero code or a byte limit, the other at a fixed block size. Objects
 * made while reading go into an owned list that their holder frees, while the ordered list may
 * also hold appended actions it does not free.
 */
#include "swf/FlashAction.h"

#include <iostream>
#include <sstream>

#include "swf/FlashActionRecords.h"
#include "swf/FlashIO.h"

// Only the low byte of the code is written, and the length field only for codes from 0x80 on;
// `length` is passed separately so a caller can give a size other than record.length.
std::ostream& WriteActionHeader(const FlashActionRecord& record, std::ostream& out, uint16_t length) {
  swfio::PutU8(out, static_cast<uint8_t>(record.actionCode & 0xFF));
  if ((record.actionCode & 0xFF) >= 0x80) swfio::PutU16(out, length);
  return out;
}

// Below 0x80 no length is read and record.length keeps its earlier value, which is zero for a
// record just made.
std::istream& ReadActionHeader(FlashActionRecord& record, std::istream& in) {
  record.actionCode = swfio::GetU8(in);
  if (record.actionCode >= 0x80) record.length = swfio::GetU16(in);
  return in;
}

std::ostream& FlashActionRecord::Write(std::ostream& out) {
  WriteActionHeader(*this, out, length);
  if (length && rawData) swfio::PutBytes(out, rawData, length);
  return out;
}

std::istream& FlashActionRecord::Read(std::istream& in) {
  ReadActionHeader(*this, in);
  if (length != 0 && in) {
    std::vector<uint8_t> bytes;
    // On a short read the stream has failed and rawData is left as it was.
    if (!swfio::GetBytes(in, bytes, length)) return in;
    auto buffer = std::make_unique<uint8_t[]>(length + 1u);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    rawData = buffer.get();
    // Every buffer a Read allocates stays in ownedBuffers, so rawData stays valid as long as the
    // record does, even after a later Read points it elsewhere.
    ownedBuffers.push_back(std::move(buffer));
  }
  return in;
}

namespace {

// Reads one record of the code that comes next into both lists; false when it could not be read.
bool ReadNextAction(std::istream& in, uint8_t code, std::vector<FlashActionRecord*>& ordered,
                    std::vector<FlashActionRecord*>& owned) {
  // The object enters both lists before it reads, so the lists' holder frees it even when its Read
  // fails, and the records read so far stay available.
  FlashActionRecord* action = FlashActionReader::CreateAction(code).release();
  ordered.push_back(action);
  owned.push_back(action);
  action->Read(in);
  return static_cast<bool>(in);
}

}  // namespace

bool FlashActionReader::ParseActionsUntilEnd(std::istream& in, std::vector<FlashActionRecord*>& ordered,
                                             std::vector<FlashActionRecord*>& owned, uint64_t limit) {
  ordered.clear();
  owned.clear();
  const std::streampos start = in.tellg();
  while (in) {
    if (limit != UINT64_MAX) {
      const std::streampos here = in.tellg();
      // A position that cannot be told counts as reaching the limit. With limit 10 the run ends,
      // answering true, once 10 bytes have been consumed, even without an ActionEnd.
      if (start < 0 || here < 0 || static_cast<uint64_t>(here - start) >= limit) return true;
    }
    const int code = in.get();
    if (code == std::char_traits<char>::eof()) return false;  // ended before ActionEnd
    if (code == 0) return true;
    // The code byte is put back because each record's Read reads its own header.
    in.unget();
    if (!ReadNextAction(in, static_cast<uint8_t>(code), ordered, owned)) return false;
  }
  return false;
}

bool FlashActionReader::ParseActionBlock(std::istream& in, std::vector<FlashActionRecord*>& ordered,
                                         std::vector<FlashActionRecord*>& owned, uint16_t blockSize) {
  ordered.clear();
  owned.clear();
  const std::streampos start = in.tellg();
  if (start < 0) {
    in.setstate(std::ios::failbit);
    return false;
  }
  std::streamoff used = 0;
  // A record is read whole even when it ends past blockSize: with blockSize 5 and two records of 3
  // bytes each, used ends at 6 and an excess of 1 is printed.
  while (used < blockSize) {
    const int code = in.peek();
    if (code == std::char_traits<char>::eof()) {
      in.setstate(std::ios::failbit);
      return false;
    }
    if (!ReadNextAction(in, static_cast<uint8_t>(code), ordered, owned)) return false;
    used = in.tellg() - start;
  }
  if (used > blockSize) std::cout << "ActionBlock Size Discrepancy: -" << (used - blockSize) << "\n";
  return true;
}

namespace {

// Already encoded actions, kept by the tag that was made from them.
class EncodedActions : public FlashActionRecord {
 public:
  explicit EncodedActions(std::span<const uint8_t> bytes_) : bytes(bytes_.begin(), bytes_.end()) {}
  std::ostream& Write(std::ostream& out) override { return swfio::PutBytes(out, bytes.data(), bytes.size()); }
  std::istream& Read(std::istream& in) override { return in; }

 private:
  std::vector<uint8_t> bytes;
};

}  // namespace

// The single encoded record is both listed and owned, so Write emits it and the destructor frees
// it.
FlashTagDoAction::FlashTagDoAction(std::span<const uint8_t> actionBytes) {
  auto* encoded = new EncodedActions(actionBytes);
  ownedActions.push_back(encoded);
  actions.push_back(encoded);
}

FlashTagDoAction::~FlashTagDoAction() {
  for (FlashActionRecord* action : ownedActions) delete action;
}

std::ostream& FlashTagDoAction::Write(std::ostream& out) {
  std::ostringstream body;
  for (FlashActionRecord* action : actions) action->Write(body);
  if (!body) {
    out.setstate(std::ios::failbit);
    return out;
  }
  const std::string bytes = body.str();
  if (bytes.size() >= UINT32_MAX) {
    out.setstate(std::ios::failbit);
    return out;
  }
  // The length given counts the body plus the ActionEnd zero byte written after it: a 7-byte body
  // gives 8.
  WriteTagHeader(out, FlashTagHeader(12, static_cast<uint32_t>(bytes.size() + 1)));
  swfio::PutBytes(out, bytes.data(), bytes.size());
  return swfio::PutU8(out, 0);
}

std::istream& FlashTagDoAction::Read(std::istream& in) {
  // ParseActionsUntilEnd empties both lists itself, so actions added with AddAction also leave the
  // list; bodyLength ends the run after that many bytes even without ActionEnd.
  for (FlashActionRecord* action : ownedActions) delete action;
  FlashActionReader().ParseActionsUntilEnd(in, actions, ownedActions, bodyLength);
  return in;
}
