// The control's export members with services of a test's own.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "corvane/Corvane.h"
#include "exportctl/ExportMembers.h"

// The control's export members with services of the test's own: files through the Corvane
// operations, log lines and events recorded.
class TestControl : public CExportMembers {
 public:
  std::vector<std::string> logs, events;
  std::function<void(const std::string&)> onEvent;
  // Stands in for the shape exporter: marks the rendered pictures this test says are used.
  std::vector<int> usedPictures;
  // The clock the export's time limit reads: the real one unless the test sets its own.
  std::function<std::chrono::steady_clock::time_point()> clock;

  void writeLog(const std::string& text) override {
    if (text.size() > 1) logs.push_back(text);
  }
  int CorvaneFileExists(std::string path) override { return corvane::FileExists(path); }
  void CorvaneCreateFolder(std::string folder) override { corvane::CreateFolder(folder); }
  std::string CorvaneFileName(std::string path) override { return corvane::FileName(path); }
  std::string CorvaneCopyFile(std::string source, std::string stem) override {
    return corvane::CopyWithExtension(source, stem);
  }
  void FireOnStatusChange(int16_t value, int16_t maxim, const std::string& status) override {
    events.push_back(std::to_string(value) + "/" + std::to_string(maxim) + " " + status);
    if (onEvent) onEvent(events.back());
  }
  void FireOnTotalSlides(int16_t total) override {
    events.push_back("total " + std::to_string(total));
    if (onEvent) onEvent(events.back());
  }

 protected:
  std::chrono::steady_clock::time_point Now() const override { return clock ? clock() : CExportMembers::Now(); }
  void CreateObject(pugi::xml_node, tavelo::office::Shapes, const std::string&, int) override {
    for (int k : usedPictures)
      if (k < static_cast<int>(pictureUse.size())) pictureUse[k].used = -1;
  }
};

