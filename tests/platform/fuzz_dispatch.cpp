// libFuzzer target: dispatch calls built from any bytes (member, argument count and kinds, values,
// by value or by reference) against members of every argument shape the components have, and
// events carrying such arguments to a sink that reads them as the host does. Every call either
// answers or raises a dispatch error; references stay the caller's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace {

class Target : public CDispatchObject {
 public:
  Target() {
    auto touchAll = [](DispArgs& a) {
      std::string out;
      for (CVariant& v : a) {
        if (v.Type() == VarType::Text || v.Type() == VarType::TextRef) {
          v.TextValue() += "+";
          out += v.TextValue();
        } else {
          out += std::to_string(v.I4Value());
        }
      }
      return CVariant::Text(out);
    };
    m_dispatch.Add(0x60030000, "one", {ArgKind::Text}, touchAll);
    m_dispatch.Add(0x60030002, "none", {}, touchAll);
    m_dispatch.Add(0x60030012, "three", {ArgKind::Text, ArgKind::Text, ArgKind::Text}, touchAll);
    m_dispatch.Add(32, "textAndNumber", {ArgKind::Text, ArgKind::I4}, touchAll);
    m_dispatch.Add(36, "two", {ArgKind::Text, ArgKind::Text}, touchAll);
    m_dispatch.Add(40, "small", {ArgKind::I2}, [](DispArgs& a) {
      ++a[0].I2Value();
      return CVariant::I2(a[0].I2Value());
    });
    m_dispatch.Add(41, "throws", {ArgKind::I4}, [](DispArgs& a) -> CVariant {
      if (a[0].I4Value() % 2) throw std::runtime_error("odd");
      return CVariant();
    });
  }
  CConnectionPoint* Events() override { return &m_events; }
  CConnectionPoint m_events;
};

// Reads an OnStatusChange or OnTotalSlides the way the host's handlers do.
struct HostSink : CEventSink {
  int64_t seen = 0;
  void OnEvent(DISPID id, DispArgs& args) override {
    if (id == 1 && args.size() == 3) seen += int64_t{args[0].I4Value()} + args[1].I4Value() + static_cast<int64_t>(args[2].TextValue().size());
    if (id == 2 && args.size() == 1) seen += args[0].I4Value();
  }
};

struct Reader {
  const uint8_t* p;
  size_t n;
  uint8_t Byte() {
    if (!n) return 0;
    --n;
    return *p++;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  static const DISPID ids[] = {0x60030000, 0x60030002, 0x60030012, 32, 36, 40, 41, 1, 2, -1};
  const DISPID id = ids[in.Byte() % (sizeof ids / sizeof ids[0])];
  const size_t count = in.Byte() % 5;
  // Storage the references point into; reserved so that it never moves.
  std::vector<std::string> texts;
  std::vector<int16_t> smalls;
  std::vector<int32_t> wides;
  texts.reserve(count);
  smalls.reserve(count);
  wides.reserve(count);
  DispArgs args;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t kind = in.Byte() % 8;
    const int32_t number = static_cast<int32_t>(in.Byte() | in.Byte() << 8 | in.Byte() << 16 | in.Byte() << 24);
    std::string text;
    for (size_t len = in.Byte() % 32; len; --len) text += static_cast<char>(in.Byte());
    switch (kind) {
      case 0: args.push_back(CVariant()); break;
      case 1: args.push_back(CVariant::I2(static_cast<int16_t>(number))); break;
      case 2: args.push_back(CVariant::I4(number)); break;
      case 3: args.push_back(CVariant::Bool(number & 1)); break;
      case 4: args.push_back(CVariant::Text(text)); break;
      case 5: smalls.push_back(static_cast<int16_t>(number)); args.push_back(CVariant::Ref(smalls.back())); break;
      case 6: wides.push_back(number); args.push_back(CVariant::Ref(wides.back())); break;
      default: texts.push_back(text); args.push_back(CVariant::Ref(texts.back())); break;
    }
  }
  Target target;
  HostSink sink;
  target.Events()->Advise(&sink);
  try {
    target.Invoke(id, args);
  } catch (const CDispatchException& e) {
    if (e.Code() == S_OK) __builtin_trap();
  }
  target.Events()->Fire(id, args);  // a sink's failure stays inside Fire
  for (CVariant& v : args) (void)v.AsText();
  return 0;
}
