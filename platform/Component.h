// The component layer: objects created by class identifier from shared libraries found through
// the key store, called by dispatch identifier with variant arguments, raising events to the
// sinks connected to them before the raising call returns.
//
// A component library exports four entries (see ComponentLibrary.h): DllRegisterServer and
// DllUnregisterServer write and remove its own key-store entries through the registrar they are
// given, DllGetClassObject creates one of its objects, DllCanUnloadNow answers 0 when no object
// of the library is alive.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class CKeyStore;

using DISPID = int32_t;
using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
inline constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// A dispatch call that failed: unknown member, wrong argument count or type, or a failure inside
// the component. Wrappers catch it; it crosses from component libraries into their host, so its
// type is one for every module.
class __attribute__((visibility("default"))) CDispatchException : public std::runtime_error {
 public:
  CDispatchException(HRESULT code, const std::string& text) : std::runtime_error(text), m_code(code) {}
  HRESULT Code() const { return m_code; }

 private:
  HRESULT m_code;
};

// Argument and result values. Texts and 16-bit integers may travel by reference: the callee then
// reads and rewrites the caller's own variable.
enum class VarType { Empty, I2, I4, Bool, Text, I2Ref, I4Ref, TextRef };

class CVariant {
 public:
  CVariant() = default;
  static CVariant I2(int16_t v) { return CVariant(Value(std::in_place_index<1>, v)); }
  static CVariant I4(int32_t v) { return CVariant(Value(std::in_place_index<2>, v)); }
  // Truth values are -1 and 0.
  static CVariant Bool(bool v) { return CVariant(Value(std::in_place_index<3>, static_cast<int16_t>(v ? -1 : 0))); }
  static CVariant Text(std::string v) { return CVariant(Value(std::in_place_index<4>, std::move(v))); }
  static CVariant Ref(int16_t& v) { return CVariant(Value(std::in_place_index<5>, &v)); }
  static CVariant Ref(int32_t& v) { return CVariant(Value(std::in_place_index<6>, &v)); }
  static CVariant Ref(std::string& v) { return CVariant(Value(std::in_place_index<7>, &v)); }

  VarType Type() const { return static_cast<VarType>(m_value.index()); }
  bool IsEmpty() const { return Type() == VarType::Empty; }

  // The value as the callee sees it; a reference reaches the caller's variable. A variant of
  // another kind is a type mismatch (the dispatch table checks kinds before any handler runs).
  std::string& TextValue();
  int16_t& I2Value();
  int32_t I4Value() const;  // I2, I4 and truth values, by value or reference
  int16_t BoolValue() const;
  // A copy for results, whatever the kind (empty text for anything but text).
  std::string AsText() const;

 private:
  using Value = std::variant<std::monostate, int16_t, int32_t, int16_t, std::string, int16_t*, int32_t*, std::string*>;
  explicit CVariant(Value v) : m_value(std::move(v)) {}
  Value m_value;
};

using DispArgs = std::vector<CVariant>;

// What a member accepts in one argument place.
enum class ArgKind { Text, I2, I4 };

// Dispatch identifiers to members: checks the argument count and kinds, then runs the handler;
// anything a handler throws becomes a dispatch error.
class CDispatchTable {
 public:
  using Handler = std::function<CVariant(DispArgs&)>;
  void Add(DISPID id, std::string name, std::vector<ArgKind> kinds, Handler handler);
  CVariant Invoke(DISPID id, DispArgs& args) const;
  // The member's identifier by name (without regard to case); -1 when unknown.
  DISPID IdOfName(std::string_view name) const;

 private:
  struct Member {
    std::string name;
    std::vector<ArgKind> kinds;
    Handler handler;
  };
  std::map<DISPID, Member> m_members;
};

// An event sink: the host's handler of a component's events.
class CEventSink {
 public:
  virtual ~CEventSink() = default;
  virtual void OnEvent(DISPID id, DispArgs& args) = 0;
};

// The component's side of its event interface.
class CConnectionPoint {
 public:
  uint32_t Advise(CEventSink* sink);
  void Unadvise(uint32_t cookie);
  // Calls every connected sink in turn, before returning. A sink's failure is its own: it is
  // dropped and the next sink is called.
  void Fire(DISPID id, DispArgs& args);

 private:
  std::map<uint32_t, CEventSink*> m_sinks;
  uint32_t m_next = 1;
};

// A component object as its host sees it.
class CDispatchObject {
 public:
  virtual ~CDispatchObject() = default;
  virtual CVariant Invoke(DISPID id, DispArgs& args) { return m_dispatch.Invoke(id, args); }
  DISPID GetIDOfName(std::string_view name) const { return m_dispatch.IdOfName(name); }
  // The event interface; null when the object raises none.
  virtual CConnectionPoint* Events() { return nullptr; }

 protected:
  CDispatchTable m_dispatch;
};

// One class a library registers.
struct ComponentClass {
  std::string classId;      // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string progId;       // may be empty
  std::string description;
};

// Where a library's register entries write.
class CComponentRegistrar {
 public:
  virtual ~CComponentRegistrar() = default;
  virtual HRESULT RegisterClass(const ComponentClass& cls, const std::string& libraryPath) = 0;
  virtual HRESULT UnregisterClass(const ComponentClass& cls, const std::string& libraryPath) = 0;
};

// The layer: a host creates objects through it; components create their own children through it.
class CComponentLayer : public CComponentRegistrar {
 public:
  explicit CComponentLayer(CKeyStore& store);
  ~CComponentLayer() override;

  // By class identifier or programmatic identifier. Null with a reason when it cannot be created.
  virtual std::unique_ptr<CDispatchObject> CreateObject(const std::string& classOrProgId, std::string* error = nullptr);

  std::string ClassIdOfProgId(const std::string& progId);
  // The library registered for a class; empty when none.
  std::string LibraryOfClass(const std::string& classId);

  // Loads the library and has it register (or unregister) itself.
  bool RegisterLibrary(const std::string& libraryPath, std::string* error = nullptr);
  bool UnregisterLibrary(const std::string& libraryPath, std::string* error = nullptr);
  // Registers each named library of the folder whose classes are unregistered or registered from
  // another place; answers the reasons of those that could not be registered.
  std::vector<std::string> EnsureRegistered(const std::string& folder, const std::vector<std::string>& libraries);

  HRESULT RegisterClass(const ComponentClass& cls, const std::string& libraryPath) override;
  HRESULT UnregisterClass(const ComponentClass& cls, const std::string& libraryPath) override;

  CKeyStore& Store() { return m_store; }

  // The host's message loop, run once whenever a component lets pending messages through (the
  // host repaints and shows progress in the middle of a long call). Nothing by default.
  std::function<void()> messagePump;
  void PumpMessages() {
    if (messagePump) messagePump();
  }

 private:
  void* Load(const std::string& libraryPath, std::string* error);
  bool CallRegistrationEntry(const std::string& libraryPath, const char* entryName, std::string* error);

  CKeyStore& m_store;
  std::map<std::string, void*> m_libraries;  // loaded once, kept for the process's life
};

// Class identifiers compared without regard to case and braces.
bool SameClassId(std::string_view a, std::string_view b);
bool IsClassId(std::string_view text);
