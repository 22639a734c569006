// The SWF file header, the tag record header and the tag base classes.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string_view>

#include "swf/FlashPrimitives.h"

class FlashHeader {
 public:
  FlashHeader() = default;
  // bodyLength is the length of what follows the header; Write adds the header's own size.
  FlashHeader(uint8_t version, uint32_t bodyLength, int32_t width, int32_t height, double frameRate,
              uint16_t frameCount);
  FlashHeader(uint8_t version, uint32_t bodyLength, int32_t width, int32_t height, uint16_t frameRate,
              uint16_t frameCount);
  std::ostream& Write(std::ostream& out) const;
  uint32_t HeaderSize() const { return 12 + frameSize.WrittenSize(); }

  uint8_t GetVersion() const { return version; }
  uint32_t GetFileLength() const { return fileLength; }
  const FlashRect& GetFrameSize() const { return frameSize; }
  FlashFixed8 GetFrameRate() const { return frameRate; }
  uint16_t GetFrameCount() const { return frameCount; }
  bool IsCompressed() const { return compressed != 0; }

  friend std::istream& Read(std::istream& in, FlashHeader& h);

 private:
  uint8_t version = 0;
  uint32_t fileLength = 0;
  FlashRect frameSize;
  FlashFixed8 frameRate;
  uint16_t frameCount = 0;
  uint8_t compressed = 0;
};
// The uncompressed header ("FWS"). Whole movies, compressed or not, are written and read by
// swf/FlashMovie.h.
inline std::ostream& Write(std::ostream& out, const FlashHeader& h) { return h.Write(out); }
// After reading, the file length is the one stored in the file.
std::istream& Read(std::istream& in, FlashHeader& h);

// The header after the file length (frame rectangle, frame rate, frame count): the part that a
// compressed movie compresses.
std::ostream& WriteHeaderTail(std::ostream& out, const FlashRect& frame, FlashFixed8 rate, uint16_t frameCount);
std::istream& ReadHeaderTail(std::istream& in, FlashRect& frame, FlashFixed8& rate, uint16_t& frameCount);

class FlashTagHeader {
 public:
  FlashTagHeader() = default;
  FlashTagHeader(uint16_t code_, uint32_t length_) : code(code_), length(length_) {}
  virtual ~FlashTagHeader() = default;
  virtual std::ostream& Write(std::ostream& out);
  virtual std::istream& Read(std::istream& in);
  uint16_t GetTagID() const { return code; }
  uint32_t GetTagLength() const { return length; }

 protected:
  uint16_t code = 0;
  uint32_t length = 0;
  friend std::ostream& WriteTagHeader(std::ostream& out, const FlashTagHeader& h);
  friend std::istream& ReadTagHeader(std::istream& in, FlashTagHeader& h);
  friend void SetTagHeader(class FlashTag& tag, uint16_t code, uint32_t length);
};
std::ostream& WriteTagHeader(std::ostream& out, const FlashTagHeader& h);
std::istream& ReadTagHeader(std::istream& in, FlashTagHeader& h);
// The record header (code, the body's length) and the body composed beforehand. A body longer
// than a record header can state fails the stream and writes nothing.
std::ostream& WriteTagBody(std::ostream& out, uint16_t code, std::string_view body);
// The same from a body composed in a memory stream: a body whose composing failed (a value the
// format cannot hold) fails `out` and writes nothing.
std::ostream& WriteTagBody(std::ostream& out, uint16_t code, const std::ostringstream& body);

class FlashTag : public FlashTagHeader {
 public:
  std::ostream& Write(std::ostream& out) override { return out; }
  std::istream& Read(std::istream& in) override { return in; }
  virtual bool IsFrameBoundary() { return false; }
  virtual bool IsControlTag() { return false; }
  uint32_t GetBodyLength() const { return bodyLength; }

 protected:
  uint32_t bodyLength = 0;
  friend void SetTagHeader(FlashTag& tag, uint16_t code, uint32_t length);
};

class FlashControlTag : public FlashTag {
 public:
  bool IsControlTag() override { return true; }
};

// Stores the header a tag was read with, so that body readers can bound themselves by it.
void SetTagHeader(FlashTag& tag, uint16_t code, uint32_t length);

// A whole tag, record header included, in both directions. Read takes the body as the record
// header bounds it, so the tag's own reader can never run past it; a body its reader leaves
// short is skipped. The stream fails when the record is cut short or the body is malformed.
std::ostream& Write(std::ostream& out, FlashTag& tag);
std::istream& Read(std::istream& in, FlashTag& tag);

// Character ids come from one process-wide counter that starts at 1.
uint16_t NextCharacterId();

class FlashCharacterIdCounter {};

class FlashCharacterIdHolder : public FlashCharacterIdCounter {
 public:
  explicit FlashCharacterIdHolder(bool /*unused*/ = true) : characterId(NextCharacterId()) {}
  uint16_t GetCharacterId() const { return characterId; }
  void SetCharacterId(uint16_t id) { characterId = id; }

 private:
  uint16_t characterId;
};
