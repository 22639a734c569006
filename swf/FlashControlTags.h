// Tags that define no character: End, ShowFrame, SetBackgroundColor, FrameLabel, Protect,
// EnableDebugger, ExportAssets, ImportAssets, FreeCharacter and DefineBitsPtr.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "swf/FlashHeader.h"

class FlashTagEnd : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override { return in; }
};

class FlashTagShowFrame : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override { return in; }
  bool IsFrameBoundary() override { return true; }
};

class FreeCharacter : public FlashTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t characterId = 0;
};

class FlashTagBackgroundColor : public FlashTag {
 public:
  FlashTagBackgroundColor() = default;
  FlashTagBackgroundColor(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint8_t r = 0, g = 0, b = 0;
};

// Protect and EnableDebugger share one record: an optional text.
struct FlashProtectRecord {
  uint8_t hasText = 0;
  std::string text;
};

class FlashTagProtect : public FlashTag, public FlashProtectRecord {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
};

class FlashTagEnableDebugger : public FlashTag, public FlashProtectRecord {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
};

class FlashTagLabelFrame : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  const std::string& GetLabel() const { return label; }
  bool IsAnchor() const { return anchor != 0; }

 private:
  std::string label;
  uint8_t anchor = 0;
};

class FlashTagExportAssets : public FlashTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  // False, and nothing added, once the 65535 entries the count field holds are there.
  bool AddAsset(const char* name, uint16_t id);
  const std::vector<std::string>& Names() const { return names; }
  const std::vector<uint16_t>& Ids() const { return ids; }

 protected:
  std::ostream& WriteEntries(std::ostream& out) const;
  std::istream& ReadEntries(std::istream& in, uint64_t limit);
  uint64_t EntriesLength() const;
  std::vector<std::string> names;
  std::vector<uint16_t> ids;
};

class FlashTagImportAssets : public FlashTagExportAssets {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  const std::string& GetURL() const { return url; }

 private:
  std::string url;
};

class FlashTagDefineBitsPtr : public FlashTag {
 public:
  FlashTagDefineBitsPtr() = default;
  explicit FlashTagDefineBitsPtr(uint32_t pointer_) : pointer(pointer_) {}
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint32_t pointer = 0;
};
