#include "swf/FlashAction.h"

#include <sstream>

#include "swf/FlashIO.h"

std::ostream& WriteActionHeader(const FlashActionRecord& record, std::ostream& out, uint16_t length) {
  swfio::PutU8(out, static_cast<uint8_t>(record.actionCode & 0xFF));
  if ((record.actionCode & 0xFF) >= 0x80) swfio::PutU16(out, length);
  return out;
}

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
    if (!swfio::GetBytes(in, bytes, length)) return in;
    auto buffer = std::make_unique<uint8_t[]>(length + 1u);
    std::copy(bytes.begin(), bytes.end(), buffer.get());
    rawData = buffer.get();
    ownedBuffers.push_back(std::move(buffer));
  }
  return in;
}

void ParseActionsUntilEnd(std::istream& in, std::vector<FlashActionRecord*>& ordered,
                          std::vector<FlashActionRecord*>& owned, uint64_t limit) {
  ordered.clear();
  owned.clear();
  const std::streampos start = in.tellg();
  while (in) {
    if (limit != UINT64_MAX && start >= 0) {
      std::streampos here = in.tellg();
      if (here < 0 || static_cast<uint64_t>(here - start) >= limit) break;
    }
    int code = in.get();
    if (code == std::char_traits<char>::eof() || code == 0) break;
    in.unget();
    auto* action = new FlashActionRecord();
    ordered.push_back(action);
    owned.push_back(action);
    action->Read(in);
  }
}

FlashTagDoAction::~FlashTagDoAction() {
  for (FlashActionRecord* action : ownedActions) delete action;
}

std::ostream& FlashTagDoAction::Write(std::ostream& out) {
  std::ostringstream body;
  for (FlashActionRecord* action : actions) action->Write(body);
  const std::string bytes = body.str();
  WriteTagHeader(out, FlashTagHeader(12, static_cast<uint32_t>(bytes.size() + 1)));
  swfio::PutBytes(out, bytes.data(), bytes.size());
  return swfio::PutU8(out, 0);
}

std::istream& FlashTagDoAction::Read(std::istream& in) {
  for (FlashActionRecord* action : ownedActions) delete action;
  ParseActionsUntilEnd(in, actions, ownedActions, bodyLength ? bodyLength : UINT64_MAX);
  return in;
}
