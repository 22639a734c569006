/*
 * Writes and reads small SWF control tags. Each Write emits its own header through WriteTagHeader
 * with a fixed code and a body length worked out before the body is written, so the length and the
 * body must stay in step. Reads start after the header and use bodyLength to bound strings.
 * Protect and EnableDebugger share one optional-text record, and ExportAssets' list of ids and
 * zero-terminated names is reused by ImportAssets after its URL.
 */
#include "swf/FlashControlTags.h"

#include "swf/FlashIO.h"

namespace {

std::ostream& Header(std::ostream& out, uint16_t code, uint32_t length) {
  return WriteTagHeader(out, FlashTagHeader(code, length));
}

// The part of a tag's body not yet read, from the header the tag was read with.
uint64_t BodyLeft(std::istream& in, std::streampos start, uint32_t bodyLength) {
  std::streampos here = in.tellg();
  // tellg gives -1 on streams that cannot report a position, and then the whole body counts as
  // left.
  if (start < 0 || here < 0) return bodyLength;
  uint64_t used = static_cast<uint64_t>(here - start);
  // Used bytes beyond bodyLength clamp to 0.
  return used >= bodyLength ? 0 : bodyLength - used;
}

std::ostream& WriteProtect(std::ostream& out, uint16_t code, const FlashProtectRecord& p) {
  // No text gives an empty body; otherwise the body is the text and its zero byte.
  if (!p.hasText) return Header(out, code, 0);
  Header(out, code, static_cast<uint32_t>(p.text.size() + 1));
  swfio::PutBytes(out, p.text.data(), p.text.size());
  return swfio::PutU8(out, 0);
}

std::istream& ReadProtect(std::istream& in, FlashProtectRecord& p, uint32_t bodyLength) {
  if (bodyLength == 0) return in;
  // The terminator may be missing when the body is exactly the text.
  std::string text;
  // Reads at most bodyLength bytes and stops at the first zero, which is consumed.
  for (uint32_t i = 0; i < bodyLength; ++i) {
    uint8_t c = swfio::GetU8(in);
    if (!in || c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  p.text = text;
  // An empty text reads back as no text even when its terminator is present, so writing it again
  // gives an empty body.
  p.hasText = p.text.empty() ? 0 : 1;
  return in;
}

}  // namespace

std::ostream& FlashTagEnd::Write(std::ostream& out) { return Header(out, 0, 0); }
std::ostream& FlashTagShowFrame::Write(std::ostream& out) { return Header(out, 1, 0); }

std::ostream& FreeCharacter::Write(std::ostream& out) {
  Header(out, 3, 2);
  return swfio::PutU16(out, characterId);
}
std::istream& FreeCharacter::Read(std::istream& in) {
  characterId = swfio::GetU16(in);
  return in;
}

std::ostream& FlashTagBackgroundColor::Write(std::ostream& out) {
  Header(out, 9, 3);
  swfio::PutU8(out, r);
  swfio::PutU8(out, g);
  return swfio::PutU8(out, b);
}
std::istream& FlashTagBackgroundColor::Read(std::istream& in) {
  r = swfio::GetU8(in);
  g = swfio::GetU8(in);
  b = swfio::GetU8(in);
  return in;
}

std::ostream& FlashTagProtect::Write(std::ostream& out) { return WriteProtect(out, 24, *this); }
std::istream& FlashTagProtect::Read(std::istream& in) { return ReadProtect(in, *this, bodyLength); }

std::ostream& FlashTagEnableDebugger::Write(std::ostream& out) { return WriteProtect(out, 58, *this); }
std::istream& FlashTagEnableDebugger::Read(std::istream& in) { return ReadProtect(in, *this, bodyLength); }

std::ostream& FlashTagLabelFrame::Write(std::ostream& out) {
  // The length is the label, its terminator and one anchor byte if set, so "a" with an anchor is
  // 3.
  Header(out, 43, static_cast<uint32_t>(label.size() + 1 + (anchor ? 1 : 0)));
  swfio::PutBytes(out, label.data(), label.size());
  swfio::PutU8(out, 0);
  if (anchor) swfio::PutU8(out, 1);
  return out;
}

std::istream& FlashTagLabelFrame::Read(std::istream& in) {
  std::streampos start = in.tellg();
  if (!swfio::GetZeroTerminated(in, label, bodyLength)) return in;
  // The anchor byte is read only if the body has bytes past the label's terminator.
  if (BodyLeft(in, start, bodyLength) > 0) anchor = swfio::GetU8(in) != 0 ? 1 : 0;
  return in;
}

bool FlashTagExportAssets::AddAsset(const char* name, uint16_t id) {
  // The count is written as 16 bits, so no entry past 65535 is taken. A null name is stored as
  // empty.
  if (names.size() >= UINT16_MAX) return false;
  names.emplace_back(name ? name : "");
  ids.push_back(id);
  return true;
}

uint64_t FlashTagExportAssets::EntriesLength() const {
  uint64_t n = 2;
  // Names "ab" and "c" give 2 + 5 + 4 = 11 bytes.
  for (const auto& name : names) n += 2 + name.size() + 1;
  return n;
}

std::ostream& FlashTagExportAssets::WriteEntries(std::ostream& out) const {
  swfio::PutU16(out, static_cast<uint16_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    swfio::PutU16(out, ids[i]);
    swfio::PutBytes(out, names[i].data(), names[i].size());
    swfio::PutU8(out, 0);
  }
  return out;
}

std::istream& FlashTagExportAssets::ReadEntries(std::istream& in, uint64_t limit) {
  names.clear();
  ids.clear();
  if (limit < 2) {
    in.setstate(std::ios::failbit);
    return in;
  }
  uint16_t count = swfio::GetU16(in);
  limit -= 2;
  // Each entry takes at least three bytes, so a lying count stops at the body's end.
  for (uint16_t i = 0; i < count && in; ++i) {
    // An entry needs at least its 2-byte id and the terminator.
    if (limit < 3) {
      in.setstate(std::ios::failbit);
      break;
    }
    uint16_t id = swfio::GetU16(in);
    std::string name;
    // The name may use whatever the body has left after its id.
    if (!swfio::GetZeroTerminated(in, name, limit - 2)) break;
    limit -= 2 + name.size() + 1;
    ids.push_back(id);
    names.push_back(std::move(name));
  }
  return in;
}

// Longer bodies than a record header can state are not written at all.
static bool BodyFits(std::ostream& out, uint64_t length) {
  if (length <= UINT32_MAX) return true;
  out.setstate(std::ios::failbit);
  return false;
}

std::ostream& FlashTagExportAssets::Write(std::ostream& out) {
  if (!BodyFits(out, EntriesLength())) return out;
  Header(out, 56, static_cast<uint32_t>(EntriesLength()));
  return WriteEntries(out);
}
std::istream& FlashTagExportAssets::Read(std::istream& in) { return ReadEntries(in, bodyLength); }

std::ostream& FlashTagImportAssets::Write(std::ostream& out) {
  // The body is the URL, its terminator, then the entries. The check comes before the header, so
  // nothing is written when the body is too long.
  if (!BodyFits(out, url.size() + 1 + EntriesLength())) return out;
  Header(out, 57, static_cast<uint32_t>(url.size() + 1 + EntriesLength()));
  swfio::PutBytes(out, url.data(), url.size());
  swfio::PutU8(out, 0);
  return WriteEntries(out);
}
std::istream& FlashTagImportAssets::Read(std::istream& in) {
  names.clear();
  ids.clear();
  if (!swfio::GetZeroTerminated(in, url, bodyLength)) return in;
  uint64_t used = url.size() + 1;
  // The entries get what the body has left after the URL, or 0 if the URL used it all.
  return ReadEntries(in, bodyLength > used ? bodyLength - used : 0);
}

std::ostream& FlashTagDefineBitsPtr::Write(std::ostream& out) {
  Header(out, 1023, 4);
  // The body is exactly the 4-byte value.
  return swfio::PutU32(out, pointer);
}
std::istream& FlashTagDefineBitsPtr::Read(std::istream& in) {
  pointer = swfio::GetU32(in);
  return in;
}
