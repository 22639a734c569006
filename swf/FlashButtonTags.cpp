/*
 * Reads and writes button records and the button tags. DefineButton stores its records, a zero
 * byte and one action list. DefineButton2 adds a menu flag and a chain of condition entries linked
 * by 16-bit offsets, and DefineButtonSound has four fixed sound slots. Actions read from a body
 * are owned by the tag's readActions, which each Read clears. Action pointers from an earlier Read
 * of the same tag therefore no longer hold after the next one, while actions added by a caller are
 * only pointed to.
 */
#include "swf/FlashButtonTags.h"

#include <sstream>

#include "swf/FlashIO.h"
#include "swf/FlashTagCodes.h"

namespace {

// Each action writes itself, then the zero byte that ends the list follows.
std::ostream& WriteActions(std::ostream& out, const std::vector<FlashActionRecord*>& actions) {
  for (FlashActionRecord* action : actions) action->Write(out);
  return swfio::PutU8(out, 0);
}

// Actions up to ActionEnd, kept by the tag that read them.
std::vector<FlashActionRecord*> ReadActions(std::istream& in, std::vector<std::unique_ptr<FlashActionRecord>>& keep) {
  std::vector<FlashActionRecord*> ordered, owned;
  // The parser fills both the run order and the records it allocated, and moving the latter into
  // keep ties their lifetime to the tag.
  FlashActionReader().ParseActionsUntilEnd(in, ordered, owned);
  for (FlashActionRecord* action : owned) keep.emplace_back(action);
  return ordered;
}

// The records up to their zero byte.
void ReadRecords(std::istream& in, std::vector<FlashButtonRecord>& records, uint32_t version) {
  records.clear();
  while (in) {
    // A record starts with its flags byte, so a zero byte here ends the list, and running out of
    // input first is a failure.
    const int next = in.peek();
    if (next == std::char_traits<char>::eof()) {
      in.setstate(std::ios::failbit);
      return;
    }
    if (next == 0) {
      in.get();
      return;
    }
    FlashButtonRecord r;
    Read(in, r, version);
    // A record that fails to read is not kept, and the loop ends on the failed stream.
    if (in) records.push_back(r);
  }
}

}  // namespace

std::ostream& Write(std::ostream& out, const FlashButtonRecord& r, uint32_t version) {
  swfio::PutU8(out, r.flags);
  swfio::PutU16(out, r.characterId);
  swfio::PutU16(out, r.depth);
  Write(out, r.matrix);
  if (version >= 2) Write(out, r.colorTransform, FlashColorForm::Rgba);
  return out;
}

std::istream& Read(std::istream& in, FlashButtonRecord& r, uint32_t version) {
  r.flags = swfio::GetU8(in);
  r.characterId = swfio::GetU16(in);
  r.depth = swfio::GetU16(in);
  Read(in, r.matrix);
  // The transform is reset so a version 1 record carries the default instead of one left from an
  // earlier read.
  r.colorTransform = FlashColorTransform();
  if (version >= 2) Read(in, r.colorTransform, FlashColorForm::Rgba);
  return in;
}

std::ostream& FlashTagDefineButton::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  for (const FlashButtonRecord& r : records) ::Write(body, r, 1);
  swfio::PutU8(body, 0);
  WriteActions(body, actions);
  return WriteTagBody(out, kTagDefineButton, body);
}

std::istream& FlashTagDefineButton::Read(std::istream& in) {
  readActions.clear();
  SetCharacterId(swfio::GetU16(in));
  ReadRecords(in, records, 1);
  if (in) actions = ReadActions(in, readActions);
  return in;
}

std::ostream& FlashTagDefineButton2::Write(std::ostream& out) {
  std::ostringstream m;
  for (const FlashButtonRecord& r : records) ::Write(m, r, 2);
  swfio::PutU8(m, 0);
  const size_t recordBytes = m.view().size();
  for (size_t i = 0; i < condActions.size(); ++i) {
    std::ostringstream e;
    swfio::PutU16(e, condActions[i].condition);
    WriteActions(e, condActions[i].actions);
    // The offset to the next entry counts its own 2 bytes: condition 2 + action bytes 5 + end byte
    // 1 = 8, which gives 10. The last entry gets 0.
    const size_t entry = e.view().size() + 2;
    if (entry > UINT16_MAX) m.setstate(std::ios::failbit);
    swfio::PutU16(m, i + 1 < condActions.size() ? static_cast<uint16_t>(entry) : 0);
    swfio::PutBytes(m, e.view().data(), e.view().size());
  }
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  swfio::PutU8(body, trackAsMenu);
  // The offset counts from its own field, so the records and the field itself; 0 says there are
  // no condition entries (players drop a button whose offset points past its end).
  if (recordBytes + 2 > UINT16_MAX || !m) body.setstate(std::ios::failbit);
  swfio::PutU16(body, condActions.empty() ? 0 : static_cast<uint16_t>(recordBytes + 2));
  swfio::PutBytes(body, m.view().data(), m.view().size());
  return WriteTagBody(out, kTagDefineButton2, body);
}

std::istream& FlashTagDefineButton2::Read(std::istream& in) {
  readActions.clear();
  condActions.clear();
  SetCharacterId(swfio::GetU16(in));
  // Any value other than 1 is read as 0.
  trackAsMenu = swfio::GetU8(in) == 1 ? 1 : 0;
  swfio::GetU16(in);  // the action offset: the entries follow the records' end byte
  ReadRecords(in, records, 2);
  // Entries follow until one has a zero next offset or the input ends.
  while (in && in.peek() != std::char_traits<char>::eof()) {
    const uint16_t next = swfio::GetU16(in);
    FlashButtonCondAction entry;
    entry.condition = swfio::GetU16(in);
    if (!in) break;
    entry.actions = ReadActions(in, readActions);
    condActions.push_back(std::move(entry));
    if (next == 0) break;
  }
  return in;
}

std::ostream& FlashTagDefineButtonSound::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, buttonId);
  for (const Entry& e : sounds) {
    swfio::PutU16(body, e.soundId);
    // A slot with id 0 writes only the id, which matches what Read expects.
    if (e.soundId != 0) ::Write(body, e.info);
  }
  return WriteTagBody(out, kTagDefineButtonSound, body);
}

std::istream& FlashTagDefineButtonSound::Read(std::istream& in) {
  buttonId = swfio::GetU16(in);
  for (Entry& e : sounds) {
    // Each slot is cleared first, so a silent slot keeps no info from an earlier read.
    e = Entry();
    e.soundId = swfio::GetU16(in);
    if (e.soundId != 0) ::Read(in, e.info);
  }
  return in;
}
