// The test control with the real per-shape exporter, for exports of in-memory decks without the
// component layer.
#pragma once

#include <string>

#include "TestControl.h"

namespace exporttest {

class MemoryExporter : public TestControl {
 protected:
  void CreateObject(pugi::xml_node parentElement, tavelo::office::Shapes shapes, const std::string& exportPath,
                    int childOffset) override {
    CExportMembers::CreateObject(parentElement, shapes, exportPath, childOffset);
  }
};

}  // namespace exporttest
