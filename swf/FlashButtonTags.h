// Buttons: the button record, DefineButton (records and one action list run on release),
// DefineButton2 (records and actions keyed by transition conditions) and DefineButtonSound.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashHeader.h"
#include "swf/FlashPrimitives.h"
#include "swf/FlashSoundTags.h"

// State flags: 0x08 hit test, 0x04 down, 0x02 over, 0x01 up. The colour transform (with alpha)
// belongs to records of DefineButton2 (version 2); DefineButton's (version 1) have none.
struct FlashButtonRecord {
  uint8_t flags = 0;
  uint16_t characterId = 0;
  uint16_t depth = 0;
  FlashMatrix matrix;
  FlashColorTransform colorTransform;
  bool operator==(const FlashButtonRecord&) const = default;
};
std::ostream& Write(std::ostream& out, const FlashButtonRecord& record, uint32_t version);
std::istream& Read(std::istream& in, FlashButtonRecord& record, uint32_t version);

// A transition condition (the format's condition bits) and the actions it runs (not owned).
struct FlashButtonCondAction {
  uint16_t condition = 0;
  std::vector<FlashActionRecord*> actions;
};

class FlashTagDefineButton : public FlashTag, public FlashCharacterIdHolder {
 public:
  // The caller keeps ownership of what it adds.
  void AddButtonRecord(const FlashButtonRecord& r) { records.push_back(r); }
  void AddAction(FlashActionRecord* action) { actions.push_back(action); }
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  std::vector<FlashButtonRecord> records;
  std::vector<FlashActionRecord*> actions;

 private:
  std::vector<std::unique_ptr<FlashActionRecord>> readActions;
};

class FlashTagDefineButton2 : public FlashTag, public FlashCharacterIdHolder {
 public:
  void AddButtonRecord(const FlashButtonRecord& r) { records.push_back(r); }
  void AddCondAction(const std::vector<FlashActionRecord*>& actions, uint16_t condition) {
    condActions.push_back({condition, actions});
  }
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  uint8_t trackAsMenu = 0;
  std::vector<FlashButtonRecord> records;
  std::vector<FlashButtonCondAction> condActions;

 private:
  std::vector<std::unique_ptr<FlashActionRecord>> readActions;
};

// The sounds of a button's four transitions: over-up to idle, idle to over-up, over-up to
// over-down, over-down to over-up. A sound id of 0 plays nothing and has no sound info.
class FlashTagDefineButtonSound : public FlashTag {
 public:
  struct Entry {
    uint16_t soundId = 0;
    FlashSoundInfo info;
  };
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t buttonId = 0;
  std::array<Entry, 4> sounds;
};
