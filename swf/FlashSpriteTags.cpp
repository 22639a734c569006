#include "swf/FlashSpriteTags.h"

#include <sstream>

#include "swf/FlashControlTags.h"
#include "swf/FlashIO.h"
#include "swf/FlashTagFactory.h"
#include "swf/FlashTagCodes.h"

std::istream& FlashTagRaw::Read(std::istream& in) {
  rawCode = GetTagID();
  std::vector<uint8_t> bytes;
  swfio::GetBytes(in, bytes, bodyLength);
  body.assign(bytes.begin(), bytes.end());
  return in;
}

std::unique_ptr<FlashTag> NewControlTag(uint16_t code) {
  std::unique_ptr<FlashTag> tag = NewTag(code);
  return tag && tag->IsControlTag() ? std::move(tag) : nullptr;
}

void FlashTagSprite::AddTag(std::unique_ptr<FlashTag> tag, bool countFrames) {
  if (countFrames && tag->IsFrameBoundary()) ++frameCount;
  tags.push_back(std::move(tag));
}

std::ostream& FlashTagSprite::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  swfio::PutU16(body, frameCount);
  for (auto& tag : tags) tag->Write(body);
  FlashTagEnd().Write(body);
  return WriteTagBody(out, kTagDefineSprite, body);
}

std::istream& FlashTagSprite::Read(std::istream& in) {
  tags.clear();
  SetCharacterId(swfio::GetU16(in));
  frameCount = swfio::GetU16(in);
  while (in) {
    // Tags that end exactly at the sprite's length end it as an End would: authoring tools write
    // such sprites and players play them. Only a record that runs past the length is damage.
    if (in.peek() == std::char_traits<char>::eof()) {
      in.clear(in.rdstate() & ~std::ios::eofbit);
      return in;
    }
    // Peek at the code to choose the class; the whole record is then read by the tag.
    const std::streampos at = in.tellg();
    FlashTagHeader header;
    ReadTagHeader(in, header);
    if (!in) break;
    if (header.GetTagID() == kTagEnd) return in;
    in.seekg(at);
    std::unique_ptr<FlashTag> tag = NewControlTag(header.GetTagID());
    if (!tag) tag = std::make_unique<FlashTagRaw>();
    ::Read(in, *tag);
    if (!in) break;
    tags.push_back(std::move(tag));
  }
  in.setstate(std::ios::failbit);  // a record cut short by the sprite's end
  return in;
}

std::ostream& FlashTagDefineMovie::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  swfio::PutBytes(body, name.data(), name.size());
  swfio::PutU8(body, 0);
  return WriteTagBody(out, kTagDefineMovie, body.view());
}

std::istream& FlashTagDefineMovie::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  swfio::GetZeroTerminated(in, name, bodyLength);
  return in;
}
