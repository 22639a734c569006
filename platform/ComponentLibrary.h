// The entries every component library exports, and the helper that implements them from a list
// of classes and a creation function.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "Component.h"

extern "C" {
using DllRegisterServerFn = HRESULT (*)(CComponentRegistrar*);
using DllUnregisterServerFn = HRESULT (*)(CComponentRegistrar*);
// Creates an object of the class into *object; the host owns it.
using DllGetClassObjectFn = HRESULT (*)(const char* classId, CComponentLayer* layer, CDispatchObject** object);
using DllCanUnloadNowFn = HRESULT (*)();
}

namespace componentlibrary {

// The full path of the shared library that holds the given address.
std::string PathOfLibraryAt(const void* address);

// Counts a library's living objects for DllCanUnloadNow.
class CObjectCount {
 public:
  static void Add(int delta);
  static int Living();
};

HRESULT Register(CComponentRegistrar* registrar, const std::vector<ComponentClass>& classes, const void* anchor);
HRESULT Unregister(CComponentRegistrar* registrar, const std::vector<ComponentClass>& classes, const void* anchor);

}  // namespace componentlibrary

// Defines the four entries. CLASSES is a function answering the library's classes; CREATE is
// `CDispatchObject* CREATE(const std::string& classId, CComponentLayer& layer)` (null for a class
// it does not make; it may throw to say why creation failed).
#define TAVELO_COMPONENT_LIBRARY(CLASSES, CREATE)                                                          \
  extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer(CComponentRegistrar* r) {   \
    return componentlibrary::Register(r, CLASSES(), reinterpret_cast<const void*>(&DllRegisterServer));   \
  }                                                                                                        \
  extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer(CComponentRegistrar* r) { \
    return componentlibrary::Unregister(r, CLASSES(), reinterpret_cast<const void*>(&DllRegisterServer)); \
  }                                                                                                        \
  extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(                            \
      const char* classId, CComponentLayer* layer, CDispatchObject** object) {                             \
    if (!classId || !layer || !object) return E_FAIL;                                                      \
    *object = nullptr;                                                                                     \
    try {                                                                                                  \
      *object = CREATE(classId, *layer);                                                                   \
    } catch (...) {                                                                                        \
      return E_FAIL;                                                                                       \
    }                                                                                                      \
    return *object ? S_OK : CLASS_E_CLASSNOTAVAILABLE;                                                     \
  }                                                                                                        \
  extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {                           \
    return componentlibrary::CObjectCount::Living() == 0 ? S_OK : 1;                                       \
  }
