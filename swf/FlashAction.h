// Action records (one code byte, a 16-bit length from code 0x80 on, the payload), the reader
// that turns a run of them back into objects, and the DoAction tag that carries them.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "swf/FlashHeader.h"

class FlashActionRecord {
 public:
  FlashActionRecord() = default;
  virtual ~FlashActionRecord() = default;
  FlashActionRecord(const FlashActionRecord&) = delete;
  FlashActionRecord& operator=(const FlashActionRecord&) = delete;
  virtual std::ostream& Write(std::ostream& out);
  virtual std::istream& Read(std::istream& in);

  uint16_t GetActionCode() const { return actionCode; }
  void SetActionCode(uint16_t code) { actionCode = code; }
  uint16_t GetLength() const { return length; }
  void SetLength(uint16_t n) { length = n; }
  // The payload the base Write writes; not owned unless a Read allocated it.
  const uint8_t* GetRawData() const { return rawData; }
  void SetRawData(const uint8_t* data) { rawData = data; }

 protected:
  const uint8_t* rawData = nullptr;
  std::vector<std::unique_ptr<uint8_t[]>> ownedBuffers;
  uint16_t actionCode = 0;
  uint16_t length = 0;

  friend std::ostream& WriteActionHeader(const FlashActionRecord& record, std::ostream& out, uint16_t length);
  friend std::istream& ReadActionHeader(FlashActionRecord& record, std::istream& in);
};

std::ostream& WriteActionHeader(const FlashActionRecord& record, std::ostream& out, uint16_t length);
std::istream& ReadActionHeader(FlashActionRecord& record, std::istream& in);

// Creates, for each record of a run, the object of the class of its code (a plain
// FlashActionRecord for a code without class) and lets it read itself. Every object made is
// appended to both lists, which are emptied first; the caller owns what the owned list holds.
// Both answer false when the input ended inside a record or a record was malformed (the stream
// then has failbit set); what was read up to there stays in the lists.
class FlashActionReader {
 public:
  virtual ~FlashActionReader() = default;
  // Up to and including ActionEnd (which gets no object); also stops, without error, at the end
  // of the stream or after `limit` bytes.
  bool ParseActionsUntilEnd(std::istream& in, std::vector<FlashActionRecord*>& ordered,
                            std::vector<FlashActionRecord*>& owned, uint64_t limit = UINT64_MAX);
  // Records until `blockSize` bytes are used; a zero code inside is a record like any other. A
  // last record that runs past the block is read whole, after the line
  // "ActionBlock Size Discrepancy: -<excess>" on the console stream.
  bool ParseActionBlock(std::istream& in, std::vector<FlashActionRecord*>& ordered,
                        std::vector<FlashActionRecord*>& owned, uint16_t blockSize);
  // The object for an action code: the class of that code, else a plain record.
  static std::unique_ptr<FlashActionRecord> CreateAction(uint8_t code);
};

class FlashTagDoAction : public FlashControlTag {
 public:
  FlashTagDoAction() = default;
  // A DoAction of already encoded actions (without ActionEnd), written unchanged; the bytes are
  // copied.
  explicit FlashTagDoAction(std::span<const uint8_t> actionBytes);
  ~FlashTagDoAction() override;
  FlashTagDoAction(const FlashTagDoAction&) = delete;
  FlashTagDoAction& operator=(const FlashTagDoAction&) = delete;
  // The tag does not own what is appended; the caller keeps it alive until the write.
  void AddAction(FlashActionRecord* action) { actions.push_back(action); }
  const std::vector<FlashActionRecord*>& GetActions() const { return actions; }
  std::ostream& Write(std::ostream& out) override;
  // Reads the body of the length SetTagHeader gave: actions up to ActionEnd.
  std::istream& Read(std::istream& in) override;

 private:
  std::vector<FlashActionRecord*> actions;
  std::vector<FlashActionRecord*> ownedActions;
};
