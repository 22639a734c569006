/*
 * Supplies a small component runtime built on dynamic libraries. CVariant accessors read typed
 * arguments, and CDispatchTable::Invoke checks a call's argument count and kinds before running
 * the member's handler, turning any exception into a CDispatchException. CConnectionPoint passes
 * events to the registered sinks. CComponentLayer looks up a ProgID and then a class id in the key
 * store to find a library, loads it with dlopen (one handle per path), and asks its
 * DllGetClassObject for an object. Libraries register themselves through RegisterClass and
 * UnregisterClass, using the componentlibrary helpers to find their own path.
 */
#include "Component.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <limits>

#include "ComponentLibrary.h"
#include "KeyStore.h"

namespace fs = std::filesystem;

// ---- variants

namespace {
[[noreturn]] void Mismatch() { throw CDispatchException(DISP_E_TYPEMISMATCH, "Type mismatch."); }
}  // namespace

std::string& CVariant::TextValue() {
  // Returns a reference, so a handler can change a by-reference text argument through it; any
  // other alternative throws a type mismatch.
  if (auto* text = std::get_if<4>(&m_value)) return *text;
  if (auto* ref = std::get_if<7>(&m_value)) return **ref;
  Mismatch();
}

int16_t& CVariant::I2Value() {
  if (m_value.index() == 1) return std::get<1>(m_value);
  if (auto* ref = std::get_if<5>(&m_value)) return **ref;
  Mismatch();
}

// Alternatives 5 and 6 are reached through their pointers; any alternative not listed is a type
// mismatch.
int32_t CVariant::I4Value() const {
  switch (m_value.index()) {
    case 1: return std::get<1>(m_value);
    case 2: return std::get<2>(m_value);
    case 3: return std::get<3>(m_value);
    case 5: return *std::get<5>(m_value);
    case 6: return *std::get<6>(m_value);
    default: Mismatch();
  }
}

int16_t CVariant::BoolValue() const {
  if (m_value.index() == 3) return std::get<3>(m_value);
  Mismatch();
}

// Unlike TextValue, this never throws: anything that is not text gives an empty string.
std::string CVariant::AsText() const {
  if (auto* text = std::get_if<4>(&m_value)) return *text;
  if (auto* ref = std::get_if<7>(&m_value)) return **ref;
  return std::string();
}

// ---- dispatch

void CDispatchTable::Add(DISPID id, std::string name, std::vector<ArgKind> kinds, Handler handler) {
  // Adding an id that already exists replaces that member.
  m_members[id] = Member{std::move(name), std::move(kinds), std::move(handler)};
}

namespace {
bool Accepts(ArgKind kind, VarType type) {
  switch (kind) {
    case ArgKind::Text: return type == VarType::Text || type == VarType::TextRef;
    case ArgKind::I2: return type == VarType::I2 || type == VarType::I2Ref;
    case ArgKind::I4:
      // An I4 parameter also accepts I2 arguments, which I4Value widens.
      return type == VarType::I2 || type == VarType::I4 || type == VarType::I2Ref || type == VarType::I4Ref;
  }
  return false;
}
}  // namespace

// The checks run in a fixed order: unknown id, then wrong argument count, then the first argument
// whose kind does not fit, numbered from 1. So the handler only ever sees arguments of the
// declared count and kinds.
CVariant CDispatchTable::Invoke(DISPID id, DispArgs& args) const {
  const auto member = m_members.find(id);
  if (member == m_members.end())
    throw CDispatchException(DISP_E_MEMBERNOTFOUND, "Member not found: dispatch id " + std::to_string(id) + ".");
  const Member& m = member->second;
  if (args.size() != m.kinds.size())
    throw CDispatchException(DISP_E_BADPARAMCOUNT, m.name + ": invalid number of parameters.");
  for (size_t i = 0; i < args.size(); ++i)
    if (!Accepts(m.kinds[i], args[i].Type()))
      throw CDispatchException(DISP_E_TYPEMISMATCH, m.name + ": type mismatch in parameter " + std::to_string(i + 1) + ".");
  try {
    return m.handler(args);
  } catch (const CDispatchException&) {
    throw;
  } catch (const std::exception& e) {
    throw CDispatchException(DISP_E_EXCEPTION, m.name + ": " + e.what());
  } catch (...) {
    throw CDispatchException(DISP_E_EXCEPTION, m.name + ": the component failed.");
  }
}

DISPID CDispatchTable::IdOfName(std::string_view name) const {
  // A linear scan that compares the Fold forms of both names; if two members fold to the same
  // name, the one with the lower id wins. An unknown name gives -1.
  for (const auto& [id, m] : m_members)
    if (keystorefile::Fold(m.name) == keystorefile::Fold(name)) return id;
  return -1;
}

// ---- events

uint32_t CConnectionPoint::Advise(CEventSink* sink) {
  // A null sink is not stored and gets cookie 0.
  if (!sink) return 0;
  const uint32_t cookie = m_next++;
  m_sinks[cookie] = sink;
  return cookie;
}

void CConnectionPoint::Unadvise(uint32_t cookie) { m_sinks.erase(cookie); }

void CConnectionPoint::Fire(DISPID id, DispArgs& args) {
  // A sink may disconnect itself (or another) while it runs: walk a copy, skip the departed.
  const auto sinks = m_sinks;
  for (const auto& [cookie, sink] : sinks) {
    if (!m_sinks.count(cookie)) continue;
    // An exception from one sink is swallowed, so the sinks after it still receive the event.
    try {
      sink->OnEvent(id, args);
    } catch (...) {
    }
  }
}

// ---- class identifiers

namespace {
std::string Bare(std::string_view id) {
  // Braces are stripped only when both are present, so "{x}" and "x" compare equal after folding.
  if (id.size() >= 2 && id.front() == '{' && id.back() == '}') id = id.substr(1, id.size() - 2);
  return keystorefile::Fold(id);
}
std::string ClassKey(const std::string& classId) {
  std::string id = Bare(classId);
  // The key always uses upper-case hex inside braces, so any spelling of a class id maps to the
  // same key.
  for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::string(HKEY_CLASSES_ROOT) + "\\CLSID\\{" + id + "}";
}
}  // namespace

bool SameClassId(std::string_view a, std::string_view b) { return Bare(a) == Bare(b); }

bool IsClassId(std::string_view text) {
  // This is the exact 38-character form, {8-4-4-4-12}, with dashes at offsets 9, 14, 19 and 24 and
  // hex digits everywhere else.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const char c = text[i];
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// ---- the layer

CComponentLayer::CComponentLayer(CKeyStore& store) : m_store(store) {}
CComponentLayer::~CComponentLayer() = default;

std::string CComponentLayer::ClassIdOfProgId(const std::string& progId) {
  // A ProgID holding a slash or backslash could point the lookup at another key, so it is refused.
  if (progId.empty() || progId.find_first_of("\\/") != std::string::npos) return "";
  const auto v = m_store.GetValue(std::string(HKEY_CLASSES_ROOT) + "\\" + progId + "\\CLSID", "");
  if (!v || v->type != REG_SZ) return "";
  // Stored strings carry their terminating NUL, and c_str() cuts the text at the first NUL.
  const std::string id(v->data.c_str());
  return IsClassId(id) ? id : "";
}

std::string CComponentLayer::LibraryOfClass(const std::string& classId) {
  if (!IsClassId(classId)) return "";
  const auto v = m_store.GetValue(ClassKey(classId) + "\\InprocServer32", "");
  if (!v || v->type != REG_SZ) return "";
  return std::string(v->data.c_str());
}

void* CComponentLayer::Load(const std::string& libraryPath, std::string* error) {
  std::error_code ec;
  const std::string canonical = fs::weakly_canonical(libraryPath, ec).string();
  // The cache key is the canonical path, or the path as given if it cannot be made canonical, so
  // two spellings of one file share a handle.
  const std::string key = ec ? libraryPath : canonical;
  if (auto it = m_libraries.find(key); it != m_libraries.end()) return it->second;
  // Only absolute paths: a bare name would be looked up on the library search path.
  if (key.empty() || key.front() != '/') {
    if (error) *error = "the library path '" + libraryPath + "' is not absolute";
    return nullptr;
  }
  // RTLD_NOW resolves every symbol at load time, so a library with missing symbols fails here
  // rather than on its first call.
  void* handle = ::dlopen(key.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) {
      const char* text = ::dlerror();  // names the library already
      *error = text ? std::string(text) : "cannot load " + key;
    }
    return nullptr;
  }
  m_libraries[key] = handle;
  return handle;
}

std::unique_ptr<CDispatchObject> CComponentLayer::CreateObject(const std::string& classOrProgId, std::string* error) {
  const std::string classId = IsClassId(classOrProgId) ? classOrProgId : ClassIdOfProgId(classOrProgId);
  if (classId.empty()) {
    if (error) *error = "'" + classOrProgId + "' is not registered";
    return nullptr;
  }
  const std::string library = LibraryOfClass(classId);
  if (library.empty()) {
    if (error) *error = "class " + classId + " is not registered";
    return nullptr;
  }
  void* handle = Load(library, error);
  if (!handle) return nullptr;
  auto create = reinterpret_cast<DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
  if (!create) {
    if (error) *error = library + " is not a component library";
    return nullptr;
  }
  CDispatchObject* object = nullptr;
  const HRESULT hr = create(classId.c_str(), this, &object);
  // If the library reports failure but still returned an object, that object is deleted so it does
  // not leak.
  if (hr != S_OK || !object) {
    delete object;
    if (error) *error = "class " + classId + " could not be created by " + library;
    return nullptr;
  }
  return std::unique_ptr<CDispatchObject>(object);
}

bool CComponentLayer::CallRegistrationEntry(const std::string& libraryPath, const char* entryName,
                                            std::string* error) {
  void* handle = Load(libraryPath, error);
  if (!handle) return false;
  // Both entries have the same form.
  auto entry = reinterpret_cast<DllRegisterServerFn>(::dlsym(handle, entryName));
  if (!entry) {
    if (error) *error = libraryPath + " has no " + entryName;
    return false;
  }
  if (entry(this) != S_OK) {
    if (error) *error = libraryPath + ": " + entryName + " failed";
    return false;
  }
  return true;
}

bool CComponentLayer::RegisterLibrary(const std::string& libraryPath, std::string* error) {
  return CallRegistrationEntry(libraryPath, "DllRegisterServer", error);
}

bool CComponentLayer::UnregisterLibrary(const std::string& libraryPath, std::string* error) {
  return CallRegistrationEntry(libraryPath, "DllUnregisterServer", error);
}

std::vector<std::string> CComponentLayer::EnsureRegistered(const std::string& folder,
                                                           const std::vector<std::string>& libraries) {
  std::vector<std::string> problems;
  for (const std::string& name : libraries) {
    std::string error;
    const std::string path = (fs::path(folder) / name).string();
    if (!RegisterLibrary(path, &error)) problems.push_back(error);
  }
  return problems;
}

HRESULT CComponentLayer::RegisterClass(const ComponentClass& cls, const std::string& libraryPath) {
  if (!IsClassId(cls.classId)) return SELFREG_E_CLASS;
  // Entries already right are left alone, so a start writes nothing when nothing moved.
  auto ensure = [&](const std::string& key, const std::string& text) {
    const auto v = m_store.GetValue(key, "");
    // Values are compared with their terminating NUL, which is how they are written below.
    if (v && v->type == REG_SZ && v->data == text + '\0') return true;
    return m_store.CreateKey(key) == ERROR_SUCCESS &&
           m_store.SetValue(key, "", REG_SZ, std::string_view(text.c_str(), text.size() + 1)) == ERROR_SUCCESS;
  };
  const std::string classKey = ClassKey(cls.classId);
  // The && chain stops at the first failed write, so later entries are not touched.
  bool ok = ensure(classKey, cls.description) && ensure(classKey + "\\InprocServer32", libraryPath);
  if (!cls.progId.empty()) {
    ok = ok && ensure(classKey + "\\ProgID", cls.progId) &&
         ensure(std::string(HKEY_CLASSES_ROOT) + "\\" + cls.progId, cls.description) &&
         ensure(std::string(HKEY_CLASSES_ROOT) + "\\" + cls.progId + "\\CLSID", cls.classId);
  }
  return ok ? S_OK : SELFREG_E_CLASS;
}

HRESULT CComponentLayer::UnregisterClass(const ComponentClass& cls, const std::string& libraryPath) {
  if (!IsClassId(cls.classId)) return SELFREG_E_CLASS;
  // Only entries that point at this library: another copy's registration stays.
  if (LibraryOfClass(cls.classId) != libraryPath) return S_OK;
  const std::string classKey = ClassKey(cls.classId);
  // Subkeys are deleted before the class key that holds them. Each deletion's result is ignored
  // and the call reports success.
  for (const std::string& key : {classKey + "\\InprocServer32", classKey + "\\ProgID", classKey}) m_store.DeleteKey(key);
  if (!cls.progId.empty()) {
    const std::string progKey = std::string(HKEY_CLASSES_ROOT) + "\\" + cls.progId;
    m_store.DeleteKey(progKey + "\\CLSID");
    m_store.DeleteKey(progKey);
  }
  return S_OK;
}

// ---- library side

namespace componentlibrary {

namespace {
// The count is atomic because objects may be created and destroyed on any thread.
std::atomic<int> g_living{0};
}

void CObjectCount::Add(int delta) { g_living += delta; }
int CObjectCount::Living() { return g_living; }

std::string PathOfLibraryAt(const void* address) {
  Dl_info info{};
  // dladdr finds the loaded library that contains address, so an address inside a library gives
  // that library's own file.
  if (::dladdr(address, &info) == 0 || !info.dli_fname) return "";
  std::error_code ec;
  const std::string path = fs::weakly_canonical(info.dli_fname, ec).string();
  // The path is canonicalized the same way Load canonicalizes, so the path stored at registration
  // matches later lookups.
  return ec ? std::string(info.dli_fname) : path;
}

HRESULT Register(CComponentRegistrar* registrar, const std::vector<ComponentClass>& classes, const void* anchor) {
  if (!registrar) return E_FAIL;
  const std::string path = PathOfLibraryAt(anchor);
  if (path.empty()) return SELFREG_E_CLASS;
  for (const ComponentClass& cls : classes)
    if (registrar->RegisterClass(cls, path) != S_OK) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT Unregister(CComponentRegistrar* registrar, const std::vector<ComponentClass>& classes, const void* anchor) {
  if (!registrar) return E_FAIL;
  const std::string path = PathOfLibraryAt(anchor);
  // Every class is tried and failures are ignored, so unregistering reports success whenever a
  // registrar is given.
  for (const ComponentClass& cls : classes) registrar->UnregisterClass(cls, path);
  return S_OK;
}

}  // namespace componentlibrary
