// Action records (one code byte, a 16-bit length from code 0x80 on, the payload) and the
// DoAction tag that carries them.
#pragma once
#include <cstdint>
#include <memory>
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

// Parses records up to and including ActionEnd (which gets no object). Every record made is
// appended to both lists. Stops at the end of the stream or after `limit` bytes.
void ParseActionsUntilEnd(std::istream& in, std::vector<FlashActionRecord*>& ordered,
                          std::vector<FlashActionRecord*>& owned, uint64_t limit = UINT64_MAX);

class FlashTagDoAction : public FlashControlTag {
 public:
  FlashTagDoAction() = default;
  ~FlashTagDoAction() override;
  FlashTagDoAction(const FlashTagDoAction&) = delete;
  FlashTagDoAction& operator=(const FlashTagDoAction&) = delete;
  // The tag does not own what is appended; the caller keeps it alive until the write.
  void AddAction(FlashActionRecord* action) { actions.push_back(action); }
  const std::vector<FlashActionRecord*>& GetActions() const { return actions; }
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

 private:
  std::vector<FlashActionRecord*> actions;
  std::vector<FlashActionRecord*> ownedActions;
};
