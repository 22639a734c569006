// One record class per SWF 5 action. Classes without payload are the code byte alone (0x9E
// Call, above 0x80, is written with a zero length); the others write and read their payload.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "swf/FlashAction.h"

template <uint8_t Code>
class FlashActionPlain : public FlashActionRecord {
 public:
  static constexpr uint8_t kCode = Code;
  FlashActionPlain() { actionCode = Code; }
};

// (class, code) of every action without payload.
#define TAVELO_SWF_PLAIN_ACTIONS(X)                                                                       \
  X(FlashActionNextFrame, 0x04) X(FlashActionPreviousFrame, 0x05) X(FlashActionPlay, 0x06)                \
  X(FlashActionStop, 0x07) X(FlashActionToggleQuality, 0x08) X(FlashActionStopSounds, 0x09)               \
  X(FlashActionAdd, 0x0A) X(FlashActionSubtract, 0x0B) X(FlashActionMultiply, 0x0C)                       \
  X(FlashActionDivide, 0x0D) X(FlashActionEquals, 0x0E) X(FlashActionLess, 0x0F) X(FlashActionAnd, 0x10)  \
  X(FlashActionOr, 0x11) X(FlashActionNot, 0x12) X(FlashActionStringEquals, 0x13)                         \
  X(FlashActionStringLength, 0x14) X(FlashActionStringExtract, 0x15) X(FlashActionPop, 0x17)              \
  X(FlashActionToInteger, 0x18) X(FlashActionGetVariable, 0x1C) X(FlashActionSetVariable, 0x1D)           \
  X(FlashActionSetTarget2, 0x20) X(FlashActionStringAdd, 0x21) X(FlashActionGetProperty, 0x22)            \
  X(FlashActionSetProperty, 0x23) X(FlashActionCloneSprite, 0x24) X(FlashActionRemoveSprite, 0x25)        \
  X(FlashActionTrace, 0x26) X(FlashActionStartDrag, 0x27) X(FlashActionEndDrag, 0x28)                     \
  X(FlashActionStringLess, 0x29) X(FlashActionRandomNumber, 0x30) X(FlashActionMBStringLength, 0x31)      \
  X(FlashActionCharToAscii, 0x32) X(FlashActionAsciiToChar, 0x33) X(FlashActionGetTime, 0x34)             \
  X(FlashActionMBStringExtract, 0x35) X(FlashActionMBCharToAscii, 0x36) X(FlashActionMBAsciiToChar, 0x37) \
  X(FlashActionDelete, 0x3A) X(FlashActionDelete2, 0x3B) X(FlashActionDefineLocal, 0x3C)                  \
  X(FlashActionCallFunction, 0x3D) X(FlashActionReturn, 0x3E) X(FlashActionModulo, 0x3F)                  \
  X(FlashActionNewObject, 0x40) X(FlashActionDefineLocal2, 0x41) X(FlashActionInitArray, 0x42)            \
  X(FlashActionInitObject, 0x43) X(FlashActionTypeOf, 0x44) X(FlashActionTargetPath, 0x45)                \
  X(FlashActionEnumerate, 0x46) X(FlashActionAdd2, 0x47) X(FlashActionLess2, 0x48)                        \
  X(FlashActionEquals2, 0x49) X(FlashActionToNumber, 0x4A) X(FlashActionToString, 0x4B)                   \
  X(FlashActionPushDuplicate, 0x4C) X(FlashActionStackSwap, 0x4D) X(FlashActionGetMember, 0x4E)           \
  X(FlashActionSetMember, 0x4F) X(FlashActionIncrement, 0x50) X(FlashActionDecrement, 0x51)               \
  X(FlashActionCallMethod, 0x52) X(FlashActionNewMethod, 0x53) X(FlashActionBitAnd, 0x60)                 \
  X(FlashActionBitOr, 0x61) X(FlashActionBitXor, 0x62) X(FlashActionBitLShift, 0x63)                      \
  X(FlashActionBitRShift, 0x64) X(FlashActionBitURShift, 0x65) X(FlashActionCall, 0x9E)

#define TAVELO_SWF_DECLARE_PLAIN_ACTION(name, code) using name = FlashActionPlain<code>;
TAVELO_SWF_PLAIN_ACTIONS(TAVELO_SWF_DECLARE_PLAIN_ACTION)
#undef TAVELO_SWF_DECLARE_PLAIN_ACTION

// Every action class with a payload of its own layout.
#define TAVELO_SWF_PAYLOAD_ACTIONS(X)                                                                 \
  X(FlashActionGotoFrame) X(FlashActionGetURL) X(FlashActionStoreRegister) X(FlashActionConstantPool) \
  X(FlashActionWaitForFrame) X(FlashActionSetTarget) X(FlashActionGoToLabel)                          \
  X(FlashActionWaitForFrame2) X(FlashActionWith) X(FlashActionPush) X(FlashActionJump)                \
  X(FlashActionGetURL2) X(FlashActionDefineFunction) X(FlashActionIf) X(FlashActionGotoFrame2)

// Reads the fields of a payload that has been read whole; never past its end.
class FlashActionPayload {
 public:
  FlashActionPayload(const uint8_t* data_, size_t size_) : data(data_), size(size_) {}
  uint8_t U8();
  uint16_t U16();
  std::string Text();  // up to a zero byte, which is consumed
  std::vector<uint8_t> Rest();
  // Every field read so far was there.
  bool Fits() const { return ok; }
  // Every field read was there and nothing is left over.
  bool ReadWhole() const { return ok && at == size; }

 private:
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool ok = true;
};

// Base of the classes with a payload. A payload that does not fit its class's layout (too short,
// a text without its zero byte, bytes left over) is kept as read and written back unchanged, as
// the payload of an action without class is.
class FlashActionPayloadRecord : public FlashActionRecord {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  bool IsKeptAsRead() const { return keptAsRead; }

 protected:
  virtual void WritePayload(std::ostream& out) const = 0;
  virtual bool ReadPayload(FlashActionPayload& payload) = 0;
  // Called after a payload that fitted, for what follows the record (the bodies of With and
  // DefineFunction).
  virtual std::istream& ReadAfterPayload(std::istream& in) { return in; }
  bool keptAsRead = false;
};

// Writes code, length and payload; a payload of more than 65535 bytes cannot be written and sets
// failbit on the stream instead.
std::ostream& WriteActionRecord(std::ostream& out, uint8_t code, const std::string& payload);

class FlashActionGotoFrame : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x81;
  explicit FlashActionGotoFrame(uint16_t frame_ = 0) : frame(frame_) { actionCode = kCode; }
  uint16_t frame;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionGetURL : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x83;
  FlashActionGetURL(std::string url_ = {}, std::string target_ = {})
      : url(std::move(url_)), target(std::move(target_)) {
    actionCode = kCode;
  }
  std::string url;
  std::string target;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionStoreRegister : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x87;
  explicit FlashActionStoreRegister(uint8_t reg = 0) : registerNumber(reg) { actionCode = kCode; }
  uint8_t registerNumber;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionConstantPool : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x88;
  FlashActionConstantPool() { actionCode = kCode; }
  FlashActionConstantPool(std::initializer_list<std::string> strings_) : strings(strings_) { actionCode = kCode; }
  // The strings' lengths plus one each: the payload after the count.
  uint32_t GetStringBytes() const;
  std::vector<std::string> strings;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionWaitForFrame : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x8A;
  FlashActionWaitForFrame(uint16_t frame_ = 0, uint8_t skip = 0) : frame(frame_), skipCount(skip) {
    actionCode = kCode;
  }
  uint16_t frame;
  uint8_t skipCount;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionSetTarget : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x8B;
  explicit FlashActionSetTarget(std::string target_ = {}) : target(std::move(target_)) { actionCode = kCode; }
  std::string target;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionGoToLabel : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x8C;
  explicit FlashActionGoToLabel(std::string label_ = {}) : label(std::move(label_)) { actionCode = kCode; }
  std::string label;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionWaitForFrame2 : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x8D;
  explicit FlashActionWaitForFrame2(uint8_t skip = 0) : skipCount(skip) { actionCode = kCode; }
  uint8_t skipCount;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

// Records whose body of actions follows the record itself: With and DefineFunction. The body
// holds what AddAction appended (not owned) and what Read created (owned).
class FlashActionBodyRecord : public FlashActionPayloadRecord {
 public:
  FlashActionBodyRecord() = default;
  ~FlashActionBodyRecord() override;
  void AddAction(FlashActionRecord* action) { body.push_back(action); }
  const std::vector<FlashActionRecord*>& GetBody() const { return body; }
  std::ostream& Write(std::ostream& out) override;

 protected:
  std::istream& ReadAfterPayload(std::istream& in) override;
  // The payload is written after the body has been composed, so it can carry the body's size.
  uint16_t bodySize = 0;
  std::vector<FlashActionRecord*> body;
  std::vector<FlashActionRecord*> ownedActions;
};

class FlashActionWith : public FlashActionBodyRecord {
 public:
  static constexpr uint8_t kCode = 0x94;
  FlashActionWith() { actionCode = kCode; }

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

// Nothing here interprets the pushed values: the first type byte is kept apart, every later byte
// as one block.
class FlashActionPush : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x96;
  FlashActionPush() { actionCode = kCode; }
  FlashActionPush(uint8_t type_, std::vector<uint8_t> data_) : type(type_), data(std::move(data_)) {
    actionCode = kCode;
  }
  virtual uint16_t GetDataLength() const { return static_cast<uint16_t>(data.size()); }
  virtual const uint8_t* GetData() const { return data.empty() ? nullptr : data.data(); }
  uint8_t type = 0;
  std::vector<uint8_t> data;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

// Jump and If: a signed offset from the end of the record.
class FlashActionBranchRecord : public FlashActionPayloadRecord {
 public:
  int16_t branchOffset = 0;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionJump : public FlashActionBranchRecord {
 public:
  static constexpr uint8_t kCode = 0x99;
  explicit FlashActionJump(int16_t offset = 0) {
    actionCode = kCode;
    branchOffset = offset;
  }
};

class FlashActionGetURL2 : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x9A;
  explicit FlashActionGetURL2(uint8_t flags_ = 0) : flags(flags_) { actionCode = kCode; }
  uint8_t flags;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionDefineFunction : public FlashActionBodyRecord {
 public:
  static constexpr uint8_t kCode = 0x9B;
  FlashActionDefineFunction() { actionCode = kCode; }
  FlashActionDefineFunction(std::string name_, std::initializer_list<std::string> parameters_)
      : name(std::move(name_)), parameters(parameters_) {
    actionCode = kCode;
  }
  std::string name;
  std::vector<std::string> parameters;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};

class FlashActionIf : public FlashActionBranchRecord {
 public:
  static constexpr uint8_t kCode = 0x9D;
  explicit FlashActionIf(int16_t offset = 0) {
    actionCode = kCode;
    branchOffset = offset;
  }
};

class FlashActionGotoFrame2 : public FlashActionPayloadRecord {
 public:
  static constexpr uint8_t kCode = 0x9F;
  explicit FlashActionGotoFrame2(uint8_t flags_ = 0) : flags(flags_) { actionCode = kCode; }
  uint8_t flags;

 protected:
  void WritePayload(std::ostream& out) const override;
  bool ReadPayload(FlashActionPayload& payload) override;
};
