// libVantrel6.so's entries: the control and its property page.
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/ComponentLibrary.h"
#include "office/lo/LibreOfficeBackend.h"
#include "PropertyPage.h"
#include "Vantrel6.h"

namespace {

std::vector<ComponentClass> Classes() {
  return {{kVantrel6ClassId, kVantrel6ProgId, "Vantrel6 Control"}, {kPPTClassId, "", "PPT Property Page"}};
}

template <class Base>
class CLiving : public Base {
 public:
  template <class... Args>
  explicit CLiving(Args&&... args) : Base(std::forward<Args>(args)...) {
    componentlibrary::CObjectCount::Add(1);
  }
  ~CLiving() override { componentlibrary::CObjectCount::Add(-1); }
};

CDispatchObject* Create(const std::string& classId, CComponentLayer& layer);

// The presentation program is LibreOffice, its worker beside this library in the program folder.
// TAVELO_OFFICE_TIMEOUT (seconds) bounds every office call instead of the usual limits.
// A program that chose another backend (a test's in-memory decks) keeps it: that choice wins.
void UseLibreOffice() {
  static std::once_flag once;
  std::call_once(once, [] {
    tavelo::office::lo::LibreOfficeOptions options;
    const std::string library = componentlibrary::PathOfLibraryAt(reinterpret_cast<const void*>(&Create));
    if (!library.empty())
      options.workerProgram = (std::filesystem::path(library).parent_path() / "tavelo-office-worker").string();
    if (const char* limit = std::getenv("TAVELO_OFFICE_TIMEOUT"))
      tavelo::office::lo::LimitCallTimes(options, limit);
    tavelo::office::lo::UseLibreOfficeByDefault(options);
  });
}

// TAVELO_EXPORT_TIMEOUT (seconds, 1 to 604800) bounds a whole export instead of the usual limit.
void LimitExportTime(CVantrel6Ctrl& control) {
  const char* given = std::getenv("TAVELO_EXPORT_TIMEOUT");
  if (!given) return;
  const std::string seconds = given;
  if (seconds.empty() || seconds.size() > 6 || seconds.find_first_not_of("0123456789") != std::string::npos) return;
  const long value = std::stol(seconds);
  if (value >= 1 && value <= 604800) control.exportTimeLimit = std::chrono::seconds(value);
}

CDispatchObject* Create(const std::string& classId, CComponentLayer& layer) {
  if (SameClassId(classId, kVantrel6ClassId)) {
    UseLibreOffice();
    auto* control = new CLiving<CVantrel6Ctrl>(layer);
    LimitExportTime(*control);
    return control;
  }
  if (SameClassId(classId, kPPTClassId)) return new CLiving<CPPTPropertyPage>();
  return nullptr;
}

}  // namespace

TAVELO_COMPONENT_LIBRARY(Classes, Create)
