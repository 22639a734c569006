// Action records: one table of (bytes, record) walked in both directions, the reader's dispatch
// by code, and malformed runs that must neither read past a record nor lose its bytes.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/ConsoleCapture.h"
#include "swf/FlashAction.h"
#include "swf/FlashActionRecords.h"

namespace {

using testfiles::ConsoleCapture;

using Bytes = std::vector<uint8_t>;

// Turns a byte vector into a string so it can feed a stream or be compared with one.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Each byte becomes two upper-case hex digits and a space, so a mismatch shows up readably in the
// test output. Four chars hold the two digits, the space and the terminating zero.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buffer[4];
  for (unsigned char c : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02X ", c);
    out += buffer;
  }
  return out;
}

std::string Written(FlashActionRecord& record) {
  std::ostringstream out;
  record.Write(out);
  return out.str();
}

// Owns what a parse created.
struct Parsed {
  // ordered is the top-level run, in stream order, as parsed. owned is what the destructor
  // deletes.
  std::vector<FlashActionRecord*> ordered, owned;
  bool ok = false;
  ~Parsed() {
    for (FlashActionRecord* a : owned) delete a;
  }
  // Only the top-level records are written here; a body record is written by the With or
  // DefineFunction that holds it.
  std::string WrittenBack() const {
    std::ostringstream out;
    for (FlashActionRecord* a : ordered) a->Write(out);
    return out.str();
  }
};

// One row serves both directions. make builds the record whose output must equal bytes. bytes, in
// turn, must parse into a record of make's exact class. check is optional (nullptr) and inspects
// the parsed fields.
struct ActionCase {
  std::string name;
  Bytes bytes;  // spelled out from the format, not from our writer
  std::function<std::unique_ptr<FlashActionRecord>()> make;
  std::function<void(const FlashActionRecord&)> check;
};

// The arguments are captured by value, so every call of the returned function builds a fresh
// record. Both parameterized tests call make.
template <typename T, typename... Args>
std::function<std::unique_ptr<FlashActionRecord>()> Made(Args... args) {
  return [=]() -> std::unique_ptr<FlashActionRecord> { return std::make_unique<T>(args...); };
}

std::vector<ActionCase> AllActionCases() {
  std::vector<ActionCase> cases;
  // Codes below 0x80 are a single byte with no length field.
  cases.push_back({"Stop", {0x07}, Made<FlashActionStop>(), nullptr});
  cases.push_back({"InitObject", {0x43}, Made<FlashActionInitObject>(), nullptr});
  // Codes from 0x80 up always carry a two-byte little-endian length, even when it is zero.
  cases.push_back({"Call has a zero length", {0x9E, 0x00, 0x00}, Made<FlashActionCall>(), nullptr});
  // The length is 0x0002 and the frame is 0x0005, both little-endian.
  cases.push_back({"GotoFrame 5", {0x81, 0x02, 0x00, 0x05, 0x00}, Made<FlashActionGotoFrame>(uint16_t(5)),
                   [](const FlashActionRecord& r) { EXPECT_EQ(dynamic_cast<const FlashActionGotoFrame&>(r).frame, 5); }});
  cases.push_back({"GetURL with an empty target", {0x83, 0x05, 0x00, 'a', 'b', 'c', 0x00, 0x00},
                   Made<FlashActionGetURL>(std::string("abc"), std::string()), [](const FlashActionRecord& r) {
                     auto& a = dynamic_cast<const FlashActionGetURL&>(r);
                     EXPECT_EQ(a.url, "abc");
                     EXPECT_EQ(a.target, "");
                   }});
  cases.push_back({"StoreRegister 3", {0x87, 0x01, 0x00, 0x03}, Made<FlashActionStoreRegister>(uint8_t(3)), nullptr});
  // Length 6 is the two-byte count plus "a\0" and "b\0". GetStringBytes gives 4, the strings with
  // their zero bytes.
  cases.push_back({"ConstantPool of two strings", {0x88, 0x06, 0x00, 0x02, 0x00, 'a', 0x00, 'b', 0x00},
                   [] { return std::unique_ptr<FlashActionRecord>(new FlashActionConstantPool{"a", "b"}); },
                   [](const FlashActionRecord& r) {
                     auto& a = dynamic_cast<const FlashActionConstantPool&>(r);
                     EXPECT_EQ(a.strings, (std::vector<std::string>{"a", "b"}));
                     EXPECT_EQ(a.GetStringBytes(), 4u);
                   }});
  cases.push_back({"WaitForFrame 2 skip 1", {0x8A, 0x03, 0x00, 0x02, 0x00, 0x01},
                   Made<FlashActionWaitForFrame>(uint16_t(2), uint8_t(1)), nullptr});
  cases.push_back({"SetTarget", {0x8B, 0x02, 0x00, 't', 0x00}, Made<FlashActionSetTarget>(std::string("t")), nullptr});
  cases.push_back({"GoToLabel", {0x8C, 0x03, 0x00, 'a', 'b', 0x00}, Made<FlashActionGoToLabel>(std::string("ab")), nullptr});
  cases.push_back({"WaitForFrame2", {0x8D, 0x01, 0x00, 0x04}, Made<FlashActionWaitForFrame2>(uint8_t(4)), nullptr});
  cases.push_back({"Push of a string", {0x96, 0x04, 0x00, 0x00, 'A', 'B', 0x00},
                   Made<FlashActionPush>(uint8_t(0), Bytes{'A', 'B', 0x00}), [](const FlashActionRecord& r) {
                     auto& a = dynamic_cast<const FlashActionPush&>(r);
                     EXPECT_EQ(a.type, 0);
                     ASSERT_EQ(a.GetDataLength(), 3);
                     EXPECT_EQ(a.GetData()[1], 'B');
                   }});
  // 0xFB 0xFF, read little-endian as an int16, is 0xFFFB, which is -5.
  cases.push_back({"Jump back 5", {0x99, 0x02, 0x00, 0xFB, 0xFF}, Made<FlashActionJump>(int16_t(-5)),
                   [](const FlashActionRecord& r) { EXPECT_EQ(dynamic_cast<const FlashActionJump&>(r).branchOffset, -5); }});
  cases.push_back({"GetURL2", {0x9A, 0x01, 0x00, 0x40}, Made<FlashActionGetURL2>(uint8_t(0x40)), nullptr});
  cases.push_back({"If 10", {0x9D, 0x02, 0x00, 0x0A, 0x00}, Made<FlashActionIf>(int16_t(10)), nullptr});
  cases.push_back({"GotoFrame2", {0x9F, 0x01, 0x00, 0x01}, Made<FlashActionGotoFrame2>(uint8_t(1)), nullptr});
  // The body follows the record; its size is the last field of the payload.
  static FlashActionStop stop;
  // The payload's length of 2 covers only the body size field, which is 1. The body's Stop byte
  // follows outside the payload.
  cases.push_back({"With of one Stop", {0x94, 0x02, 0x00, 0x01, 0x00, 0x07},
                   [] {
                     auto with = std::make_unique<FlashActionWith>();
                     with->AddAction(&stop);
                     return std::unique_ptr<FlashActionRecord>(std::move(with));
                   },
                   [](const FlashActionRecord& r) {
                     auto& a = dynamic_cast<const FlashActionWith&>(r);
                     ASSERT_EQ(a.GetBody().size(), 1u);
                     EXPECT_EQ(a.GetBody()[0]->GetActionCode(), 0x07);
                   }});
  // Length 6 is "f\0" (2), a parameter count of 0 (2) and a body size of 1 (2). The Stop of the
  // body follows the record.
  cases.push_back({"DefineFunction f() { stop }", {0x9B, 0x06, 0x00, 'f', 0x00, 0x00, 0x00, 0x01, 0x00, 0x07},
                   [] {
                     auto f = std::make_unique<FlashActionDefineFunction>("f", std::initializer_list<std::string>{});
                     f->AddAction(&stop);
                     return std::unique_ptr<FlashActionRecord>(std::move(f));
                   },
                   [](const FlashActionRecord& r) {
                     auto& a = dynamic_cast<const FlashActionDefineFunction&>(r);
                     EXPECT_EQ(a.name, "f");
                     EXPECT_TRUE(a.parameters.empty());
                     ASSERT_EQ(a.GetBody().size(), 1u);
                   }});
  // Length 10 is "g\0" (2), a count of 2 (2), "x\0" and "y\0" (4) and a body size of 0 (2).
  cases.push_back({"DefineFunction g(x, y) with an empty body",
                   {0x9B, 0x0A, 0x00, 'g', 0x00, 0x02, 0x00, 'x', 0x00, 'y', 0x00, 0x00, 0x00},
                   [] {
                     return std::unique_ptr<FlashActionRecord>(new FlashActionDefineFunction("g", {"x", "y"}));
                   },
                   [](const FlashActionRecord& r) {
                     auto& a = dynamic_cast<const FlashActionDefineFunction&>(r);
                     EXPECT_EQ(a.parameters, (std::vector<std::string>{"x", "y"}));
                     EXPECT_TRUE(a.GetBody().empty());
                   }});
  // Code 0xF0 has no class, so it stays a base record with its raw payload. The payload is static
  // so the pointer given to SetRawData outlives each call.
  cases.push_back({"action without class is kept whole", {0xF0, 0x01, 0x00, 0xAA}, [] {
                     static const uint8_t payload[] = {0xAA};
                     auto r = std::make_unique<FlashActionRecord>();
                     r->SetActionCode(0xF0);
                     r->SetLength(1);
                     r->SetRawData(payload);
                     return r;
                   },
                   nullptr});
  // 0x80 is at the length-carrying threshold but has no class; it is written as the code with a
  // zero length.
  cases.push_back({"code 0x80 without class", {0x80, 0x00, 0x00}, [] {
                     auto r = std::make_unique<FlashActionRecord>();
                     r->SetActionCode(0x80);
                     return r;
                   },
                   nullptr});
  return cases;
}

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

class ActionCases : public ::testing::TestWithParam<ActionCase> {};

TEST_P(ActionCases, RecordWritesTheBytes) {
  const ActionCase& c = GetParam();
  auto record = c.make();
  EXPECT_EQ(Hex(Written(*record)), Hex(Str(c.bytes)));
}

TEST_P(ActionCases, BytesParseIntoTheRecordAndWriteBackUnchanged) {
  const ActionCase& c = GetParam();
  // An ActionEnd and a 0xAB sentinel are appended. Finding the sentinel next proves the reader
  // consumed exactly the record and the ActionEnd.
  std::istringstream in(Str(c.bytes) + std::string("\x00\xAB", 2));
  Parsed p;
  p.ok = FlashActionReader().ParseActionsUntilEnd(in, p.ordered, p.owned);
  ASSERT_TRUE(p.ok);
  ASSERT_EQ(p.ordered.size(), 1u);
  // owned must equal ordered even for With and DefineFunction, so their body records are not
  // listed in owned.
  EXPECT_EQ(p.owned, p.ordered);
  const FlashActionRecord& read = *p.ordered[0];
  auto expected = c.make();
  // The class must match exactly, not just be some subclass of the base.
  EXPECT_EQ(typeid(read), typeid(*expected));
  // Well-formed bytes must be decoded into fields, never kept as read.
  if (auto* payload = dynamic_cast<const FlashActionPayloadRecord*>(&read)) {
    EXPECT_FALSE(payload->IsKeptAsRead());
  }
  if (c.check) c.check(read);
  EXPECT_EQ(Hex(p.WrittenBack()), Hex(Str(c.bytes)));
  EXPECT_EQ(in.get(), 0xAB) << "the parse stops right after ActionEnd";
}

// Test names may hold only letters, digits and underscores, so anything else becomes '_':
// "GotoFrame 5" becomes "GotoFrame_5".
INSTANTIATE_TEST_SUITE_P(Swf, ActionCases, ::testing::ValuesIn(AllActionCases()), [](const auto& info) {
  std::string n;
  for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

// Checks both directions: a default-built T reports code, and CreateAction(code) returns exactly a
// T.
template <typename T>
void ExpectCodeCreatesClass(uint8_t code) {
  SCOPED_TRACE(typeid(T).name());
  T made;
  EXPECT_EQ(made.GetActionCode(), code);
  auto created = FlashActionReader::CreateAction(code);
  EXPECT_EQ(typeid(*created), typeid(T));
}

TEST(ActionReader, EveryActionCodeCreatesItsClass) {
  int classes = 0;
// Each entry in the two action lists counts once. The total must be 88, so adding or dropping a
// class changes the count the test demands.
#define CHECK_PLAIN(name, code) ExpectCodeCreatesClass<name>(code), ++classes;
  TAVELO_SWF_PLAIN_ACTIONS(CHECK_PLAIN)
#undef CHECK_PLAIN
#define CHECK_PAYLOAD(name) ExpectCodeCreatesClass<name>(name::kCode), ++classes;
  TAVELO_SWF_PAYLOAD_ACTIONS(CHECK_PAYLOAD)
#undef CHECK_PAYLOAD
  EXPECT_EQ(classes, 88);
  // These codes, below and above 0x80, have no class and must come back as the base record.
  for (uint8_t code : {0x00, 0x01, 0x16, 0x80, 0x8E, 0xF0, 0xFF}) {
    auto created = FlashActionReader::CreateAction(code);
    EXPECT_EQ(typeid(*created), typeid(FlashActionRecord)) << int(code);
  }
}

TEST(ActionReader, ListUntilEndAndBlocks) {
  {
    // A Stop, then GotoFrame 5, then ActionEnd. The trailing 0x33 must be left unread.
    std::istringstream in(std::string("\x07\x81\x02\x00\x05\x00\x00\x33", 8));
    Parsed p;
    EXPECT_TRUE(FlashActionReader().ParseActionsUntilEnd(in, p.ordered, p.owned));
    ASSERT_EQ(p.ordered.size(), 2u);
    EXPECT_EQ(typeid(*p.ordered[0]), typeid(FlashActionStop));
    EXPECT_EQ(dynamic_cast<FlashActionGotoFrame&>(*p.ordered[1]).frame, 5);
    EXPECT_EQ(in.get(), 0x33);
  }
  {
    // A lone ActionEnd succeeds with an empty list.
    std::istringstream in(std::string("\x00", 1));
    Parsed p;
    EXPECT_TRUE(FlashActionReader().ParseActionsUntilEnd(in, p.ordered, p.owned));
    EXPECT_TRUE(p.ordered.empty());
  }
  {
    // A zero code inside a block is a record, not the end.
    std::istringstream in(std::string("\x07\x00\x06", 3));
    Parsed p;
    // With a block size of 3, the three one-byte records are all read. Here the zero code does not
    // end the run.
    EXPECT_TRUE(FlashActionReader().ParseActionBlock(in, p.ordered, p.owned, 3));
    ASSERT_EQ(p.ordered.size(), 3u);
    EXPECT_EQ(p.ordered[1]->GetActionCode(), 0);
    EXPECT_EQ(p.WrittenBack(), std::string("\x07\x00\x06", 3));
  }
  {
    // The last record runs past the block: read whole, and the excess is reported.
    std::istringstream in(std::string("\x81\x02\x00\x05\x00\x33", 6));
    Parsed p;
    ConsoleCapture console;
    // The block says 3 bytes, but the GotoFrame takes 5. It is read whole, 3 - 5 = -2 is reported,
    // and the call still succeeds.
    EXPECT_TRUE(FlashActionReader().ParseActionBlock(in, p.ordered, p.owned, 3));
    EXPECT_EQ(console.Text(), "ActionBlock Size Discrepancy: -2\n");
    ASSERT_EQ(p.ordered.size(), 1u);
    EXPECT_EQ(in.get(), 0x33);
  }
}

// Malformed records: a record never reads past its own length, and what does not fit its class is
// kept as it was read, so the bytes come back unchanged and the run goes on in step.
struct MalformedCase {
  std::string name;
  Bytes bytes;
  size_t records;  // parsed before ActionEnd
  bool keptAsRead;  // the first record
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class MalformedRecords : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRecords, AreKeptAsReadAndTheRunStaysInStep) {
  const MalformedCase& c = GetParam();
  // A Stop and an ActionEnd are appended. The Stop parses as the last record only if the malformed
  // record consumed exactly its own length.
  std::istringstream in(Str(c.bytes) + std::string("\x07\x00", 2));
  Parsed p;
  ASSERT_TRUE(FlashActionReader().ParseActionsUntilEnd(in, p.ordered, p.owned));
  ASSERT_EQ(p.ordered.size(), c.records + 1);
  EXPECT_EQ(typeid(*p.ordered.back()), typeid(FlashActionStop)) << "the record after it is read in step";
  auto* first = dynamic_cast<FlashActionPayloadRecord*>(p.ordered[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->IsKeptAsRead(), c.keptAsRead);
  // The ActionEnd gets no record, so only the Stop is added to the expected bytes.
  EXPECT_EQ(Hex(p.WrittenBack()), Hex(Str(c.bytes) + "\x07"));
}

// In With_of_length_3, the payload 01 00 00 does not match a two-byte body size, so it is kept as
// read, and the following 0x06 parses as a second record. A Push holding only a type byte is the
// one case decoded normally.
INSTANTIATE_TEST_SUITE_P(Swf, MalformedRecords,
                         ::testing::Values(
                             MalformedCase{"Push_of_length_0", {0x96, 0x00, 0x00}, 1, true},
                             MalformedCase{"ConstantPool_shorter_than_its_count", {0x88, 0x04, 0x00, 0x05, 0x00, 'a', 0x00}, 1, true},
                             MalformedCase{"ConstantPool_count_65535_and_nothing_else", {0x88, 0x02, 0x00, 0xFF, 0xFF}, 1, true},
                             MalformedCase{"GetURL_without_zero_bytes", {0x83, 0x02, 0x00, 'a', 'b'}, 1, true},
                             MalformedCase{"GotoFrame_with_a_byte_left_over", {0x81, 0x03, 0x00, 0x05, 0x00, 0x09}, 1, true},
                             MalformedCase{"GotoFrame_of_length_0", {0x81, 0x00, 0x00}, 1, true},
                             MalformedCase{"DefineFunction_with_more_parameters_than_bytes",
                                           {0x9B, 0x05, 0x00, 'f', 0x00, 0xFF, 0xFF, 0x00}, 1, true},
                             // A With that does not fit: its body bytes are read as the records they are.
                             MalformedCase{"With_of_length_3", {0x94, 0x03, 0x00, 0x01, 0x00, 0x00, 0x06}, 2, true},
                             MalformedCase{"Push_of_one_type_byte", {0x96, 0x01, 0x00, 0x02}, 1, false}),
                         [](const auto& info) { return info.param.name; });

// Each input ends mid-run, so the parse must fail and leave the stream failed. The count includes
// the record being read when the input ran out: in "length cut short", the Stop and the cut Push
// make 2.
TEST(ActionReader, StopsWhereTheInputEnds) {
  struct Cut {
    const char* name;
    std::string bytes;
    size_t records;
  };
  for (const Cut& c : std::vector<Cut>{
           {"no ActionEnd", std::string("\x07\x07", 2), 2},
           {"payload cut short", std::string("\x81\x02\x00\x05", 4), 1},
           {"length cut short", std::string("\x07\x96\x04", 3), 2},
           {"payload of 65535 bytes announced", std::string("\x96\xFF\xFF\x00", 4), 1},
           {"function body beyond the input", std::string("\x9B\x05\x00\x00\x00\x00\x10\x00\x07", 9), 1},
           {"with body beyond the input", std::string("\x94\x02\x00\xFF\xFF\x07\x07", 7), 1},
       }) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.bytes);
    Parsed p;
    EXPECT_FALSE(FlashActionReader().ParseActionsUntilEnd(in, p.ordered, p.owned));
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(p.ordered.size(), c.records);
  }
}

TEST(ActionReader, DeepNestingEndsTheParseInsteadOfTheStack) {
  // Withs nested ten thousand deep, each claiming the rest as its body.
  const int depth = 10000;
  std::string bytes;
  for (int i = 0; i < depth; ++i) {
    // Each With is 5 bytes, the code, its length and its body size. Its body claims every later
    // With plus the final Stop: at i = 0 that is 9999 * 5 + 1 = 49996 bytes.
    const int rest = (depth - i - 1) * 5 + 1;
    const int size = rest > 0xFFFF ? 0xFFFF : rest;
    bytes += std::string("\x94\x02\x00", 3) + char(size & 0xFF) + char(size >> 8);
  }
  bytes += "\x07";
  std::istringstream in(bytes + std::string("\x00", 1));
  Parsed p;
  // The parse gives up instead of recursing ten thousand times, and only the outermost With
  // reaches ordered.
  EXPECT_FALSE(FlashActionReader().ParseActionsUntilEnd(in, p.ordered, p.owned));
  EXPECT_EQ(p.ordered.size(), 1u);

  // A hundred deep is read.
  std::string hundred;
  // 99 Withs, each covering all that follow. The innermost covers just the Stop, (99 - 98 - 1) * 5
  // + 1 = 1.
  for (int i = 0; i < 99; ++i) {
    const int size = (99 - i - 1) * 5 + 1;
    hundred += std::string("\x94\x02\x00", 3) + char(size & 0xFF) + char(size >> 8);
  }
  hundred += "\x07";
  std::istringstream in2(hundred + std::string("\x00", 1));
  Parsed q;
  EXPECT_TRUE(FlashActionReader().ParseActionsUntilEnd(in2, q.ordered, q.owned));
  EXPECT_EQ(q.WrittenBack(), hundred);
}

// The header 0x07 0x03 is 0x0307, which is 12 << 6 | 7. The 7 is the six given bytes plus the
// ActionEnd the tag appends.
TEST(DoActionTag, MadeFromEncodedBytesWritesThemUnchanged) {
  const Bytes encoded = {0x96, 0x02, 0x00, 0x08, 0x00, 0x07};
  FlashTagDoAction tag(encoded);
  std::ostringstream out;
  tag.Write(out);
  EXPECT_EQ(Hex(out.str()), Hex(std::string("\x07\x03", 2) + Str(encoded) + std::string("\x00", 1)));
}

TEST(DoActionTag, ReadStaysInsideItsBody) {
  struct Body {
    const char* name;
    std::string bytes;
    uint32_t length;
    size_t actions;
    bool fails;
  };
  // The body length comes from the header, not the bytes. In "no ActionEnd", length 2 reads 0x07
  // and 0x06 as two actions and leaves 0x40 unread.
  for (const Body& b : std::vector<Body>{
           {"ActionEnd ends it", std::string("\x07\x00\x40\x00", 4), 2, 1, false},
           {"no ActionEnd: the body's end ends it", std::string("\x07\x06\x40\x00", 4), 2, 2, false},
           {"an empty body reads nothing", std::string("\x07\x00", 2), 0, 0, false},
           {"a body cut short", std::string("\x07", 1), 5, 1, true},
       }) {
    SCOPED_TRACE(b.name);
    std::istringstream in(b.bytes);
    FlashTagDoAction tag;
    SetTagHeader(tag, 12, b.length);
    tag.Read(in);
    EXPECT_EQ(tag.GetActions().size(), b.actions);
    EXPECT_EQ(in.fail(), b.fails);
    if (!b.fails) {
      // After a read that does not fail, the stream must sit exactly at the end of the body.
      EXPECT_EQ(in.tellg(), std::streampos(b.length));
    }
  }
}

// 70000 bytes cannot fit the 16-bit length field. The write must fail the stream without emitting
// even the code byte.
TEST(ActionWriters, PayloadsTooLargeForTheLengthFieldFailTheStream) {
  FlashActionPush push(0, Bytes(70000, 1));
  std::ostringstream out;
  push.Write(out);
  EXPECT_TRUE(out.fail());
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
