// Dispatch by identifier, argument checking, references and events of the component layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Component.h"

namespace {

// A small object with one member of each argument shape the components use.
class Sample : public CDispatchObject {
 public:
  // The constructor registers each member under a DISPID, a name and the argument kinds Invoke
  // checks before running the lambda; each lambda gets the argument list itself, so a write to an
  // argument reaches a caller's variable passed by reference.
  Sample() {
    m_dispatch.Add(1, "Append", {ArgKind::Text, ArgKind::Text}, [](DispArgs& a) {
      a[0].TextValue() += a[1].TextValue();
      return CVariant::Text(a[0].TextValue());
    });
    m_dispatch.Add(2, "Twice", {ArgKind::I4}, [](DispArgs& a) { return CVariant::I4(a[0].I4Value() * 2); });
    // Bump declares an I2 argument and increments it in place, so an I2 reference comes back
    // changed (41 becomes 42 below), while an I4 is refused with a type mismatch.
    m_dispatch.Add(3, "Bump", {ArgKind::I2}, [](DispArgs& a) {
      ++a[0].I2Value();
      return CVariant::Bool(true);
    });
    m_dispatch.Add(4, "Fail", {}, [](DispArgs&) -> CVariant { throw std::runtime_error("disk full"); });
    // Raise fires event 7 with a 16-bit number and a text, both by reference to its locals, then
    // copies the text back into its own argument and returns the number, so what the sinks changed
    // reaches the caller; with one rewriting sink, 1 becomes 2 and "go" becomes "go!".
    m_dispatch.Add(5, "Raise", {ArgKind::Text}, [this](DispArgs& a) {
      std::string text = a[0].TextValue();
      int16_t n = 1;
      DispArgs args{CVariant::Ref(n), CVariant::Ref(text)};
      m_events.Fire(7, args);
      a[0].TextValue() = text;
      return CVariant::I2(n);
    });
  }
  CConnectionPoint* Events() override { return &m_events; }
  CConnectionPoint m_events;
};

// Each event is recorded as "tag id:number:text"; rewrite then bumps the number and appends "!",
// and fail throws only after recording, so the test can see whether later sinks are still reached.
struct Recorder : CEventSink {
  std::vector<std::string> seen;
  std::string tag;
  bool rewrite = false;
  bool fail = false;
  void OnEvent(DISPID id, DispArgs& args) override {
    seen.push_back(tag + std::to_string(id) + ":" + std::to_string(args[0].I4Value()) + ":" + args[1].TextValue());
    if (rewrite) {
      ++args[0].I2Value();
      args[1].TextValue() += "!";
    }
    if (fail) throw std::runtime_error("sink failed");
  }
};

// Turns the dispatch error thrown by Invoke into its HRESULT, or S_OK when the call goes through;
// the arguments are taken by value, so each case keeps its own list.
HRESULT ErrorOf(CDispatchObject& object, DISPID id, DispArgs args) {
  try {
    object.Invoke(id, args);
  } catch (const CDispatchException& e) {
    return e.Code();
  }
  return S_OK;
}

}  // namespace

TEST(Dispatch, TextsByReferenceReachTheCallersVariable) {
  Sample s;
  std::string mine = "abc";
  DispArgs args{CVariant::Ref(mine), CVariant::Text("def")};
  EXPECT_EQ(s.Invoke(1, args).AsText(), "abcdef");
  EXPECT_EQ(mine, "abcdef");
  // By value, the caller's text stays as it was.
  DispArgs byValue{CVariant::Text(mine), CVariant::Text("g")};
  EXPECT_EQ(s.Invoke(1, byValue).AsText(), "abcdefg");
  EXPECT_EQ(mine, "abcdef");
  int16_t n = 41;
  DispArgs counter{CVariant::Ref(n)};
  // True comes back as -1, the all-bits-set form of a Boolean variant.
  EXPECT_EQ(s.Invoke(3, counter).BoolValue(), -1);
  EXPECT_EQ(n, 42);
}

TEST(Dispatch, NumbersWidenButDoNotTurnIntoTexts) {
  Sample s;
  int16_t small = 21;
  int32_t wide = 5;
  // Both an I2 value and an I2 reference widen to the I4 that Twice declares, so 21 gives 42
  // either way.
  for (CVariant v : {CVariant::I2(21), CVariant::Ref(small)}) {
    DispArgs a{v};
    EXPECT_EQ(s.Invoke(2, a).I4Value(), 42);
  }
  DispArgs a{CVariant::Ref(wide)};
  EXPECT_EQ(s.Invoke(2, a).I4Value(), 10);
}

TEST(Dispatch, CallsThatCannotBeMadeAreDispatchErrors) {
  Sample s;
  struct Case {
    const char* what;
    DISPID id;
    DispArgs args;
    HRESULT code;
  };
  std::vector<Case> cases;
  cases.push_back({"unknown member", 99, {}, DISP_E_MEMBERNOTFOUND});
  cases.push_back({"too few", 1, {CVariant::Text("a")}, DISP_E_BADPARAMCOUNT});
  cases.push_back({"too many", 2, {CVariant::I4(1), CVariant::I4(2)}, DISP_E_BADPARAMCOUNT});
  cases.push_back({"number for text", 1, {CVariant::I4(1), CVariant::Text("a")}, DISP_E_TYPEMISMATCH});
  cases.push_back({"text for number", 2, {CVariant::Text("2")}, DISP_E_TYPEMISMATCH});
  cases.push_back({"empty for number", 2, {CVariant()}, DISP_E_TYPEMISMATCH});
  cases.push_back({"32-bit for 16-bit", 3, {CVariant::I4(1)}, DISP_E_TYPEMISMATCH});
  cases.push_back({"failure inside", 4, {}, DISP_E_EXCEPTION});
  for (Case& c : cases) EXPECT_EQ(ErrorOf(s, c.id, c.args), c.code) << c.what;
  try {
    DispArgs none;
    s.Invoke(4, none);
  } catch (const CDispatchException& e) {
    EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos);
  }
  // Name lookup ignores case, and an unknown name gives -1 rather than an error.
  EXPECT_EQ(s.GetIDOfName("twice"), 2);
  EXPECT_EQ(s.GetIDOfName("PPTdirectory"), -1);
}

// Sinks are called in the order they were advised: first, failing, second. The failing sink
// throws, yet the second is still reached and the call still returns, and both later sinks see the
// first sink's rewrite.
TEST(Dispatch, EventsReachEverySinkBeforeTheCallReturns) {
  Sample s;
  Recorder first, second, failing;
  first.tag = "first ";
  second.tag = "second ";
  failing.tag = "failing ";
  first.rewrite = true;
  failing.fail = true;
  const uint32_t a = s.Events()->Advise(&first);
  s.Events()->Advise(&failing);
  s.Events()->Advise(&second);
  std::string text = "go";
  DispArgs args{CVariant::Ref(text)};
  // The sinks see the references: the first one's change is what the later ones and the caller see.
  EXPECT_EQ(s.Invoke(5, args).I4Value(), 2);
  EXPECT_EQ(text, "go!");
  EXPECT_EQ(first.seen, std::vector<std::string>{"first 7:1:go"});
  EXPECT_EQ(failing.seen, std::vector<std::string>{"failing 7:2:go!"});
  EXPECT_EQ(second.seen, std::vector<std::string>{"second 7:2:go!"});
  // Unadvise takes the cookie that Advise returned and removes only that sink.
  s.Events()->Unadvise(a);
  text = "again";
  DispArgs more{CVariant::Ref(text)};
  s.Invoke(5, more);
  EXPECT_EQ(first.seen.size(), 1u);
  EXPECT_EQ(second.seen.size(), 2u);
}

// A class id needs its braces and hexadecimal digits only; comparing two ignores letter case.
TEST(ClassIds, Form) {
  EXPECT_TRUE(IsClassId("{A861DD2B-BBCF-4C33-872D-8E957D6D7200}"));
  EXPECT_FALSE(IsClassId("A861DD2B-BBCF-4C33-872D-8E957D6D7200"));
  EXPECT_FALSE(IsClassId("{A861DD2B-BBCF-4C33-872D-8E957D6D720Z}"));
  EXPECT_TRUE(SameClassId("{a861dd2b-bbcf-4c33-872d-8e957d6d7200}", "{A861DD2B-BBCF-4C33-872D-8E957D6D7200}"));
}
