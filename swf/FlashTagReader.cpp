/*
 * Reads tag records from an SWF stream and delivers each to a FlashTagHandler. Each record's body
 * is copied out whole and parsed from its own stream, by the object NewTag makes or by a
 * FlashTagRaw when there is no class or the code is passed over. A table keyed by each object's
 * exact type picks the handler operation: Hand moves ownership into HandleTag, Look lends the tag
 * to LookAtTag, and classes outside the table go to HandleAnyTag or LookAtAnyTag. ReadMovieTags
 * drives a whole movie, header first, then tags until End or the first failure.
 */
#include "swf/FlashTagReader.h"

#include <iostream>
#include <sstream>
#include <typeindex>
#include <unordered_map>

#include "swf/FlashIO.h"
#include "swf/FlashMovie.h"
#include "swf/FlashTagCodes.h"
#include "swf/FlashTagFactory.h"

namespace {

// How the reader hands over the tags of one class.
struct TagDispatch {
  void (*hand)(FlashTagHandler& handler, std::unique_ptr<FlashTag> tag);
  void (*look)(FlashTagHandler& handler, FlashTag& tag);
};

template <typename T>
constexpr TagDispatch DispatchOf() {
  return {[](FlashTagHandler& handler, std::unique_ptr<FlashTag> tag) {
            // The static_cast holds because FindDispatch chose this entry by the tag's exact type.
            handler.HandleTag(std::unique_ptr<T>(static_cast<T*>(tag.release())));
          },
          [](FlashTagHandler& handler, FlashTag& tag) { handler.LookAtTag(static_cast<T&>(tag)); }};
}

// By the tag's own class, so a tag never reaches the operation of another.
const TagDispatch* FindDispatch(const FlashTag& tag) {
  static const std::unordered_map<std::type_index, TagDispatch> table = {
#define TAVELO_SWF_DISPATCH(T) {std::type_index(typeid(T)), DispatchOf<T>()},
      TAVELO_SWF_TAG_CLASSES(TAVELO_SWF_DISPATCH)
#undef TAVELO_SWF_DISPATCH
  };
  // typeid of a reference to a polymorphic class gives its dynamic type, so a subclass is not
  // matched by an entry for its base; it gets nullptr and the Any operations.
  auto it = table.find(std::type_index(typeid(tag)));
  return it == table.end() ? nullptr : &it->second;
}

void Hand(FlashTagHandler& handler, std::unique_ptr<FlashTag> tag) {
  if (const TagDispatch* d = FindDispatch(*tag)) return d->hand(handler, std::move(tag));
  handler.HandleAnyTag(std::move(tag));
}

void Look(FlashTagHandler& handler, FlashTag& tag) {
  if (const TagDispatch* d = FindDispatch(tag)) return d->look(handler, tag);
  handler.LookAtAnyTag(tag);
}

// Kinds the reader passes over whole even where the library has a class for them.
bool PassedOver(uint16_t code) {
  // For these codes ReadOneTag skips NewTag, so the record becomes a FlashTagRaw and reaches
  // HandleUnknownTag.
  switch (code) {
    case kTagDefineFont:
    case kTagDefineText:
    case kTagDefineFontInfo:
    case kTagDefineText2:
    case kTagDefineEditText:
    case kTagDefineFont2:
    case kTagEnableDebugger:
    case kTagDefineBitsPtr:
      return true;
    default:
      return false;
  }
}

std::string TagName(uint16_t code) {
  const char* name = FlashTagName(code);
  // A code FlashTagName has no name for, say 2000, appears in messages as "code 2000".
  return name ? name : "code " + std::to_string(code);
}

enum class TagResult { kNext, kEnd, kFailed };

TagResult ReadOneTag(std::istream& in, FlashTagHandler& handler, bool temporary, std::string& why) {
  FlashTagHeader header;
  ReadTagHeader(in, header);
  if (!in) {
    why = "a tag's record header is cut short";
    return TagResult::kFailed;
  }
  const uint16_t code = header.GetTagID();
  const uint32_t length = header.GetTagLength();
  std::vector<uint8_t> bytes;
  // The body is taken whole before parsing, so the outer stream always moves exactly length bytes
  // on and a tag's reader cannot reach into the next record.
  if (!swfio::GetBytes(in, bytes, length)) {
    why = TagName(code) + ": its body of " + std::to_string(length) + " bytes runs past the end of the movie";
    return TagResult::kFailed;
  }
  std::istringstream body(std::string(bytes.begin(), bytes.end()));

  std::unique_ptr<FlashTag> tag = PassedOver(code) ? nullptr : NewTag(code);
  const bool raw = !tag;
  if (raw) tag = std::make_unique<FlashTagRaw>();
  // Must come before Read, because readers use the header: FlashTagRaw::Read takes its code from
  // GetTagID and its byte count from bodyLength.
  SetTagHeader(*tag, code, length);
  tag->Read(body);
  const bool malformed = body.fail();
  if (!malformed) {
    body.clear();  // a reader that looked for more may have met the end
    // tellg returns -1 while failbit is set, hence the clear first; with length 10 and 8 bytes
    // used, the message reports 2.
    const std::streamoff used = body.tellg();
    if (used >= 0 && used < static_cast<std::streamoff>(length))
      std::cout << "Extra Tag Data Encountered: " << (static_cast<std::streamoff>(length) - used) << "\n";
  }

  // The tag is delivered even when malformed, so the handler sees the partly read tag before the
  // failure is reported.
  if (raw) {
    handler.HandleUnknownTag(static_cast<FlashTagRaw&>(*tag));
  } else if (temporary) {
    Look(handler, *tag);
  } else {
    Hand(handler, std::move(tag));
  }
  if (malformed) {
    // Marks the outer stream failed too, though its position is already past the whole record.
    in.setstate(std::ios::failbit);
    why = TagName(code) + ": its body is malformed";
    return TagResult::kFailed;
  }
  // End is delivered to the handler like any other tag before the caller is told to stop.
  return code == kTagEnd ? TagResult::kEnd : TagResult::kNext;
}

}  // namespace

void FlashTagHandler::DispatchControlTag(std::unique_ptr<FlashControlTag> tag) {
  // A null tag is dropped without a call.
  if (tag) Hand(*this, std::move(tag));
}

void FlashTagHandler::DispatchTemporaryControlTag(FlashControlTag& tag) { Look(*this, tag); }

void FlashSpriteTagCollector::HandleAnyTag(std::unique_ptr<FlashTag> tag) {
  // Keeps only control tags; anything else handed in is discarded, as is null.
  if (tag && tag->IsControlTag()) tags.push_back(std::move(tag));
}

FlashHeader ReadHeader(std::istream& in, FlashTagHandler& handler) {
  FlashHeader header;
  Read(in, header);
  handler.HandleHeader(header);
  return header;
}

bool ReadTag(std::istream& in, FlashTagHandler& handler) {
  std::string why;
  // False both at End and on failure; the reason is discarded here.
  return ReadOneTag(in, handler, false, why) == TagResult::kNext;
}

bool ReadTagTemporary(std::istream& in, FlashTagHandler& handler) {
  // Like ReadTag, but the handler only looks at the tag, which is destroyed when this returns.
  std::string why;
  return ReadOneTag(in, handler, true, why) == TagResult::kNext;
}

std::string ReadMovieTags(std::istream& in, FlashTagHandler& handler, uint32_t maxLength) {
  // The stated length is looked at first, so that a movie too large is refused before it is
  // inflated.
  const std::streampos start = in.tellg();
  char lead[8] = {};
  in.read(lead, sizeof lead);
  uint32_t stated = 0;
  // With fewer than 8 bytes, stated stays 0 and ReadMovie is left to report the short file.
  if (in.gcount() == sizeof lead) {
    // Bytes 4 to 7 of the header hold the file length little-endian; bytes 10 27 00 00 read as
    // 0x2710, which is 10000.
    stated = uint32_t(uint8_t(lead[4])) | uint32_t(uint8_t(lead[5])) << 8 |
                            uint32_t(uint8_t(lead[6])) << 16 | uint32_t(uint8_t(lead[7])) << 24;
    if (stated > maxLength)
      return "the movie states a length of " + std::to_string(stated) + " bytes, more than the " +
             std::to_string(maxLength) + " this reader takes";
  }
  // The short read may have set eofbit or failbit, which would make seekg fail.
  in.clear();
  in.seekg(start);
  if (!in) return "the movie cannot be read from the start";

  FlashMovieSettings settings;
  std::string tags;
  // A movie damaged after its header is dumped up to the damage, and the damage is its fault.
  const std::string movieError = ReadMovie(in, settings, tags);
  // Damage after some tags were recovered still lets those tags be dumped; the error is returned
  // at the end instead.
  if (!movieError.empty() && tags.empty()) return movieError;

  // The header as the file holds it once decompressed, with the length it states.
  std::ostringstream tail;
  // The handler reads the header as an uncompressed file would hold it, with the CWS or FWS
  // signature kept and the length taken from the original bytes, not recomputed.
  WriteHeaderTail(tail, settings.frame, settings.frameRate, settings.frameCount);
  std::ostringstream headerBytes;
  swfio::PutBytes(headerBytes, settings.compressed ? "CWS" : "FWS", 3);
  swfio::PutU8(headerBytes, settings.version);
  swfio::PutU32(headerBytes, stated);
  headerBytes << tail.view();
  std::istringstream headerIn(headerBytes.str());
  ReadHeader(headerIn, handler);

  std::istringstream tagsIn(tags);
  // n counts records from 1 and is used only in error messages.
  for (uint64_t n = 1;; ++n) {
    // Running out of tags without an End is an error, unless ReadMovie already reported one, which
    // always takes precedence.
    if (tagsIn.peek() == std::char_traits<char>::eof())
      return movieError.empty() ? "the movie ends without an End tag" : movieError;
    std::string why;
    switch (ReadOneTag(tagsIn, handler, false, why)) {
      case TagResult::kEnd:
        return movieError;
      case TagResult::kFailed:
        // A ReadMovie error, when there is one, is returned in place of the tag's own reason.
        return movieError.empty() ? "tag " + std::to_string(n) + " (" + why + ")" : movieError;
      case TagResult::kNext:
        break;
    }
  }
}
