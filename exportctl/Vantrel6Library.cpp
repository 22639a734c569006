// libVantrel6.so's entries: the control and its property page.
#include "platform/ComponentLibrary.h"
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

CDispatchObject* Create(const std::string& classId, CComponentLayer& layer) {
  if (SameClassId(classId, kVantrel6ClassId)) return new CLiving<CVantrel6Ctrl>(layer);
  if (SameClassId(classId, kPPTClassId)) return new CLiving<CPPTPropertyPage>();
  return nullptr;
}

}  // namespace

TAVELO_COMPONENT_LIBRARY(Classes, Create)
