// libCorvane.so's entries.
#include "platform/ComponentLibrary.h"
#include "Corvane.h"

namespace {

std::vector<ComponentClass> Classes() { return {{kCorvaneClassId, kCorvaneProgId, "Corvane Control"}}; }

class CLivingCorvane : public CCorvaneControl {
 public:
  // Each living control adds one to the library's object count and takes it away when destroyed.
  CLivingCorvane() { componentlibrary::CObjectCount::Add(1); }
  ~CLivingCorvane() override { componentlibrary::CObjectCount::Add(-1); }
};

// Answers a new control only for the Corvane class id; any other id gets nullptr.
CDispatchObject* Create(const std::string& classId, CComponentLayer&) {
  return SameClassId(classId, kCorvaneClassId) ? new CLivingCorvane : nullptr;
}

}  // namespace

TAVELO_COMPONENT_LIBRARY(Classes, Create)
