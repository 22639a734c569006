// Byte-exact cases: each is the bytes plus the record they mean; writing the record gives the
// bytes and reading the bytes gives the record back.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashHeader.h"
#include "swf/FlashPrimitives.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
std::string FromBytes(const Bytes& b) { return std::string(b.begin(), b.end()); }

template <typename Writer>
Bytes Written(Writer write) {
  std::ostringstream out;
  write(out);
  return ToBytes(out.str());
}

struct ByteCase {
  std::string name;
  Bytes bytes;
  std::function<void(std::ostream&)> write;
  // Reads from the bytes and checks the record; also told how many bytes the reader must consume.
  std::function<void(std::istream&)> readAndCheck;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::vector<ByteCase> Cases() {
  std::vector<ByteCase> cases;
  const Bytes rect9 = {0x78, 0x00, 0x07, 0x08, 0x00, 0x00, 0x15, 0x18, 0x00};

  cases.push_back({"rect 0 0 14400 10800", rect9, [](std::ostream& o) { o << FlashRect(0, 0, 14400, 10800); },
                   [](std::istream& i) {
                     FlashRect r;
                     i >> r;
                     EXPECT_TRUE(r.SameBounds(FlashRect(0, 0, 14400, 10800)));
                   }});
  cases.push_back({"rect with a 20-bit coordinate read whole", Written([](std::ostream& o) { o << FlashRect(-1, 0, 300000, 2); }),
                   [](std::ostream& o) { o << FlashRect(-1, 0, 300000, 2); },
                   [](std::istream& i) {
                     FlashRect r;
                     i >> r;
                     EXPECT_EQ(r.x1, -1);
                     EXPECT_EQ(r.x2, 300000);
                     EXPECT_EQ(r.y2, 2);
                   }});
  cases.push_back({"default matrix", {0x02, 0x00}, [](std::ostream& o) { o << FlashMatrix(); },
                   [](std::istream& i) {
                     FlashMatrix m;
                     m.translateX = 9;
                     i >> m;
                     EXPECT_EQ(m, FlashMatrix());
                   }});
  {
    FlashMatrix full(1, FlashFixed::FromDouble(1.5), FlashFixed::FromDouble(-0.25), 1, FlashFixed::FromDouble(0.5),
                     FlashFixed::FromDouble(-2.0), -300, 4000);
    cases.push_back({"matrix with scale, rotation and negative translation",
                     Written([full](std::ostream& o) { o << full; }), [full](std::ostream& o) { o << full; },
                     [full](std::istream& i) {
                       FlashMatrix m;
                       i >> m;
                       EXPECT_EQ(m, full);
                     }});
  }
  cases.push_back({"colour transform v1, add terms only", Written([](std::ostream& o) {
                     FlashColorTransform c(1, FlashRGBA(10, -10, 0), 0, FlashRGBA());
                     o << c;
                   }),
                   [](std::ostream& o) { o << FlashColorTransform(1, FlashRGBA(10, -10, 0), 0, FlashRGBA()); },
                   [](std::istream& i) {
                     FlashColorTransform c;
                     i >> c;
                     EXPECT_EQ(c.hasAdd, 1);
                     EXPECT_EQ(c.hasMult, 0);
                     EXPECT_EQ(c.add.r, 10);
                     EXPECT_EQ(c.add.g, -10);
                     EXPECT_EQ(c.add.b, 0);
                     EXPECT_EQ(c.add.alpha, 0);
                   }});
  cases.push_back({"rgb colour", {0xFF, 0x80, 0x00}, [](std::ostream& o) { o << FlashRGBA(300, 128, 0); },
                   [](std::istream& i) {
                     FlashRGBA c;
                     i >> c;
                     EXPECT_EQ(c, FlashRGBA(255, 128, 0));
                   }});
  cases.push_back({"rgba colour", {0x01, 0x02, 0x03, 0x04}, [](std::ostream& o) { o << FlashRGBA(1, 2, 3, 4); },
                   [](std::istream& i) {
                     FlashRGBA c;
                     c.alpha = 1;
                     i >> c;
                     EXPECT_EQ(c, FlashRGBA(1, 2, 3, 4));
                   }});
  cases.push_back({"fixed 16.16 of -1.5", {0xFE, 0xFF, 0x00, 0x80},
                   [](std::ostream& o) { o << FlashFixed::FromDouble(-1.5); },
                   [](std::istream& i) {
                     FlashFixed f;
                     i >> f;
                     EXPECT_EQ(f.upper, 0xFFFE);
                     EXPECT_EQ(f.lower, 0x8000);
                   }});
  cases.push_back({"header version 5, rate 15.8",
                   Concat({{0x46, 0x57, 0x53, 0x05, 0xFD, 0x03, 0x00, 0x00}, rect9, {0xCC, 0x0F, 0x01, 0x00}}),
                   [](std::ostream& o) { o << FlashHeader(5, 1000, 14400, 10800, 15.8, 1); },
                   [](std::istream& i) {
                     FlashHeader h;
                     i >> h;
                     EXPECT_EQ(h.GetVersion(), 5);
                     EXPECT_EQ(h.GetFileLength(), 1021u);
                     EXPECT_TRUE(h.GetFrameSize().SameBounds(FlashRect(0, 0, 14400, 10800)));
                     EXPECT_EQ(h.GetFrameRate(), FlashFixed8(15, 204));
                     EXPECT_EQ(h.GetFrameCount(), 1);
                     EXPECT_FALSE(h.IsCompressed());
                   }});
  cases.push_back({"header rate 12.0", Concat({{0x46, 0x57, 0x53, 0x05, 0x15, 0x00, 0x00, 0x00}, rect9, {0x00, 0x0C, 0x01, 0x00}}),
                   [](std::ostream& o) { o << FlashHeader(5, 0, 14400, 10800, 12.0, 1); },
                   [](std::istream& i) {
                     FlashHeader h;
                     i >> h;
                     EXPECT_EQ(h.GetFrameRate(), FlashFixed8(12, 0));
                     EXPECT_EQ(h.GetFileLength(), 21u);
                   }});

  struct TagHeaderCase {
    uint16_t code;
    uint32_t length;
    Bytes bytes;
  };
  for (const auto& t : std::vector<TagHeaderCase>{{12, 62, {0x3E, 0x03}},
                                                  {12, 63, {0x3F, 0x03, 0x3F, 0x00, 0x00, 0x00}},
                                                  {1, 0, {0x40, 0x00}},
                                                  {0, 0, {0x00, 0x00}},
                                                  {1023, 70000, {0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}}}) {
    cases.push_back({"tag header " + std::to_string(t.code) + "/" + std::to_string(t.length), t.bytes,
                     [t](std::ostream& o) { WriteTagHeader(o, FlashTagHeader(t.code, t.length)); },
                     [t](std::istream& i) {
                       FlashTagHeader h;
                       ReadTagHeader(i, h);
                       EXPECT_EQ(h.GetTagID(), t.code);
                       EXPECT_EQ(h.GetTagLength(), t.length);
                     }});
  }

  cases.push_back({"End", {0x00, 0x00}, [](std::ostream& o) { FlashTagEnd().Write(o); }, [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     EXPECT_EQ(h.GetTagID(), 0);
                   }});
  cases.push_back({"ShowFrame", {0x40, 0x00}, [](std::ostream& o) { FlashTagShowFrame().Write(o); },
                   [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     EXPECT_EQ(h.GetTagID(), 1);
                   }});
  cases.push_back({"background 255 128 0", {0x43, 0x02, 0xFF, 0x80, 0x00},
                   [](std::ostream& o) { FlashTagBackgroundColor(255, 128, 0).Write(o); },
                   [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     FlashTagBackgroundColor t;
                     t.Read(i);
                     EXPECT_EQ(h.GetTagID(), 9);
                     EXPECT_EQ(t.r, 255);
                     EXPECT_EQ(t.g, 128);
                     EXPECT_EQ(t.b, 0);
                   }});
  cases.push_back({"black background", {0x43, 0x02, 0x00, 0x00, 0x00},
                   [](std::ostream& o) { FlashTagBackgroundColor(0, 0, 0).Write(o); }, [](std::istream& i) {
                     i.ignore(2);
                     FlashTagBackgroundColor t(1, 1, 1);
                     t.Read(i);
                     EXPECT_EQ(t.r + t.g + t.b, 0);
                   }});
  cases.push_back({"FreeCharacter", {0xC2, 0x00, 0x34, 0x12},
                   [](std::ostream& o) {
                     FreeCharacter t;
                     t.characterId = 0x1234;
                     t.Write(o);
                   },
                   [](std::istream& i) {
                     i.ignore(2);
                     FreeCharacter t;
                     t.Read(i);
                     EXPECT_EQ(t.characterId, 0x1234);
                   }});
  cases.push_back({"Protect without text", {0x00, 0x06}, [](std::ostream& o) { FlashTagProtect().Write(o); },
                   [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     FlashTagProtect t;
                     SetTagHeader(t, h.GetTagID(), h.GetTagLength());
                     t.Read(i);
                     EXPECT_EQ(t.hasText, 0);
                   }});
  cases.push_back({"EnableDebugger with text", {0x83, 0x0E, 'a', 'b', 0x00},
                   [](std::ostream& o) {
                     FlashTagEnableDebugger t;
                     t.hasText = 1;
                     t.text = "ab";
                     o << t;
                   },
                   [](std::istream& i) {
                     i.ignore(2);
                     FlashTagEnableDebugger t;
                     ReadEnableDebugger(i, t, 3);
                     EXPECT_EQ(t.text, "ab");
                     EXPECT_EQ(t.hasText, 1);
                   }});
  cases.push_back({"ExportAssets one entry", {0x08, 0x0E, 0x01, 0x00, 0x05, 0x00, 'a', 'b', 'c', 0x00},
                   [](std::ostream& o) {
                     FlashTagExportAssets t;
                     t.AddAsset("abc", 5);
                     t.Write(o);
                   },
                   [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     FlashTagExportAssets t;
                     SetTagHeader(t, h.GetTagID(), h.GetTagLength());
                     t.Read(i);
                     ASSERT_EQ(t.Names().size(), 1u);
                     EXPECT_EQ(t.Names()[0], "abc");
                     EXPECT_EQ(t.Ids()[0], 5);
                   }});
  cases.push_back({"DefineBitsPtr", {0xC4, 0xFF, 0x78, 0x56, 0x34, 0x12},
                   [](std::ostream& o) { o << FlashTagDefineBitsPtr{0x12345678}; },
                   [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     FlashTagDefineBitsPtr t;
                     i >> t;
                     EXPECT_EQ(h.GetTagID(), 1023);
                     EXPECT_EQ(t.pointer, 0x12345678u);
                   }});
  cases.push_back({"empty DoAction", {0x01, 0x03, 0x00}, [](std::ostream& o) { FlashTagDoAction().Write(o); },
                   [](std::istream& i) {
                     FlashTagHeader h;
                     ReadTagHeader(i, h);
                     FlashTagDoAction t;
                     SetTagHeader(t, h.GetTagID(), h.GetTagLength());
                     t.Read(i);
                     EXPECT_EQ(h.GetTagID(), 12);
                     EXPECT_TRUE(t.GetActions().empty());
                   }});
  cases.push_back({"base action with payload", {0x96, 0x03, 0x00, 0x00, 0x41, 0x00},
                   [](std::ostream& o) {
                     static const uint8_t payload[] = {0x00, 0x41, 0x00};
                     FlashActionRecord r;
                     r.SetActionCode(0x96);
                     r.SetLength(3);
                     r.SetRawData(payload);
                     r.Write(o);
                   },
                   [](std::istream& i) {
                     FlashActionRecord r;
                     r.Read(i);
                     EXPECT_EQ(r.GetActionCode(), 0x96);
                     ASSERT_EQ(r.GetLength(), 3);
                     EXPECT_EQ(r.GetRawData()[1], 0x41);
                   }});
  cases.push_back({"base action without length", {0x07}, [](std::ostream& o) {
                     FlashActionRecord r;
                     r.SetActionCode(0x07);
                     r.Write(o);
                   },
                   [](std::istream& i) {
                     FlashActionRecord r;
                     r.Read(i);
                     EXPECT_EQ(r.GetActionCode(), 0x07);
                     EXPECT_EQ(r.GetLength(), 0);
                   }});
  cases.push_back({"action 0x80 with zero length", {0x80, 0x00, 0x00}, [](std::ostream& o) {
                     FlashActionRecord r;
                     r.SetActionCode(0x80);
                     r.Write(o);
                   },
                   [](std::istream& i) {
                     FlashActionRecord r;
                     r.Read(i);
                     EXPECT_EQ(r.GetActionCode(), 0x80);
                     EXPECT_EQ(r.GetLength(), 0);
                   }});
  return cases;
}

void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

class ByteCases : public ::testing::TestWithParam<ByteCase> {};

TEST_P(ByteCases, WriteGivesTheBytes) {
  const ByteCase& c = GetParam();
  EXPECT_EQ(Written(c.write), c.bytes);
}

TEST_P(ByteCases, ReadGivesTheRecordAndConsumesExactlyTheBytes) {
  const ByteCase& c = GetParam();
  std::istringstream in(FromBytes(c.bytes) + "\xAB");
  c.readAndCheck(in);
  ASSERT_TRUE(in.good());
  EXPECT_EQ(in.get(), 0xAB) << "reader stopped at the wrong byte";
}

INSTANTIATE_TEST_SUITE_P(Swf, ByteCases, ::testing::ValuesIn(Cases()), [](const auto& info) {
  std::string n;
  for (char c : info.param.name) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

TEST(FlashHeaderSize, FileLengthIsHeaderSizePlusBody) {
  for (auto [w, h] : std::vector<std::pair<int, int>>{{14400, 1000}, {19200, 10800}, {20, 20}, {1000000, 5}}) {
    std::ostringstream out;
    FlashHeader header(5, 77, w, h, 12.0, 1);
    header.Write(out);
    const std::string bytes = out.str();
    ASSERT_GE(bytes.size(), 8u);
    uint32_t length = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8 | uint8_t(bytes[6]) << 16 | uint32_t(uint8_t(bytes[7])) << 24;
    EXPECT_EQ(length, bytes.size() + 77) << w << "x" << h;
  }
  FlashHeader h19200(5, 0, 19200, 10800, 12.0, 1);
  EXPECT_EQ(h19200.GetFrameSize().FieldBits(), 16u);
  EXPECT_EQ(h19200.HeaderSize(), 21u);
}

TEST(DoActionTag, HeaderFormDependsOnActionBytes) {
  for (uint16_t payload : {58, 59}) {  // 3 + payload action bytes, +1 for ActionEnd: 62 and 63
    std::vector<uint8_t> data(payload, 0x41);
    FlashActionRecord record;
    record.SetActionCode(0x96);
    record.SetLength(payload);
    record.SetRawData(data.data());
    FlashTagDoAction tag;
    tag.AddAction(&record);
    std::ostringstream out;
    tag.Write(out);
    const std::string bytes = out.str();
    const size_t actionBytes = 3 + payload;
    if (actionBytes == 61) {
      EXPECT_EQ(bytes.substr(0, 2), std::string("\x3E\x03", 2));
      EXPECT_EQ(bytes.size(), 2 + actionBytes + 1);
    } else {
      EXPECT_EQ(bytes.substr(0, 6), std::string("\x3F\x03\x3F\x00\x00\x00", 6));
      EXPECT_EQ(bytes.size(), 6 + actionBytes + 1);
    }
    EXPECT_EQ(bytes.back(), '\0');
  }
}

TEST(DoActionTag, ReadsActionsBackAndKeepsCallersRecords) {
  static const uint8_t payload[] = {0x05, 0x00};
  auto* mine = new FlashActionRecord();
  mine->SetActionCode(0x81);
  mine->SetLength(2);
  mine->SetRawData(payload);
  std::string bytes;
  {
    FlashTagDoAction tag;
    tag.AddAction(mine);
    std::ostringstream out;
    tag.Write(out);
    bytes = out.str();
  }
  EXPECT_EQ(mine->GetActionCode(), 0x81);  // the tag did not delete it
  delete mine;

  std::istringstream in(bytes);
  FlashTagHeader h;
  ReadTagHeader(in, h);
  FlashTagDoAction read;
  SetTagHeader(read, h.GetTagID(), h.GetTagLength());
  read.Read(in);
  ASSERT_EQ(read.GetActions().size(), 1u);
  EXPECT_EQ(read.GetActions()[0]->GetActionCode(), 0x81);
  EXPECT_EQ(read.GetActions()[0]->GetRawData()[0], 0x05);
  EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(bytes.size()));
}

TEST(FrameLabel, AnchorIsOptionalAndBoundedByTheBody) {
  // "hello" without anchor, then the same with anchor.
  for (bool anchor : {false, true}) {
    std::string body = std::string("hello") + '\0' + (anchor ? "\x01" : "");
    std::istringstream in(body + "\x01");
    FlashTagLabelFrame tag;
    SetTagHeader(tag, 43, static_cast<uint32_t>(body.size()));
    tag.Read(in);
    EXPECT_EQ(tag.GetLabel(), "hello");
    EXPECT_EQ(tag.IsAnchor(), anchor);
    std::ostringstream out;
    tag.Write(out);
    EXPECT_EQ(out.str().substr(0, 2), anchor ? std::string("\xC7\x0A") : std::string("\xC6\x0A"));
    EXPECT_EQ(out.str().substr(2), body);
  }
}

TEST(BitTools, StreamWriterAndReader) {
  std::ostringstream out;
  {
    FlashBitStreamWriter w(out);
    for (int i = 0; i < 8; ++i) w.WriteBits(1, 1);
    EXPECT_EQ(out.str(), "\xFF");
    w.PadToByte();
    EXPECT_EQ(out.str().size(), 1u);
    w.WriteBits(5, 3);
    w.PadToByte();
    EXPECT_EQ(out.str(), std::string("\xFF\xA0"));
    w.WriteBits(1, 1);
  }
  EXPECT_EQ(out.str(), std::string("\xFF\xA0\x80"));  // pending bits written on destruction

  std::istringstream in(std::string("\x7F\xFF\x33", 3));
  FlashBitReader r(in);
  uint32_t a = 0, b = 0;
  r.ReadBits(a, 5);
  r.ReadBits(b, 11);
  r.Finish();
  EXPECT_EQ(a, 15u);
  EXPECT_EQ(b, 2047u);
  EXPECT_EQ(in.get(), 0x33);
}

TEST(BitTools, Helpers) {
  EXPECT_EQ(UnsignedBitCount(int32_t(0)), 0u);
  EXPECT_EQ(SignedBitCount(int32_t(0)), 1u);
  EXPECT_EQ(UnsignedBitCount(int32_t(14400)), 14u);
  EXPECT_EQ(UnsignedBitCount(int32_t(-5)), 0u);
  EXPECT_EQ(FlashRect(-100, 0, 0, 0).FieldBits(), 8u);
  EXPECT_EQ(GetBitField(uint8_t(0xF0), 4, 8), 0x87);
  EXPECT_EQ(SignExtend(uint32_t(0x1F), 5), -1);
  EXPECT_EQ(SignExtend(uint16_t(0x0F), 5), 15);
  EXPECT_EQ(BitSlice(uint32_t(0xFFFF), 4, 8), 0xF0u);
  EXPECT_EQ(FlashFixed8::FromDouble(15.8), FlashFixed8(15, 204));
}

// Truncated or lying input: readers stop cleanly at the end of what there is.
TEST(HostileInput, TruncatedAndLyingInputFailsCleanly) {
  const std::vector<std::string> inputs = {
      std::string("\x80", 1),                          // rectangle n=16 with no fields
      std::string("\x96\xFF\xFF\x00", 4),               // action claims 65535 bytes
      std::string("FWS\x05\xff\xff\xff\xff", 8),       // header without rectangle
  };
  {
    std::istringstream in(inputs[0]);
    FlashRect r;
    in >> r;
    EXPECT_FALSE(in.good());
  }
  {
    std::istringstream in(inputs[1]);
    FlashActionRecord r;
    r.Read(in);
    EXPECT_FALSE(in.good());
    EXPECT_EQ(r.GetRawData(), nullptr);
  }
  {
    std::istringstream in(inputs[2]);
    FlashHeader h;
    in >> h;
    EXPECT_FALSE(in.good());
  }
  {
    // ExportAssets claims 65535 entries in a body of 5 bytes.
    std::istringstream in(std::string("\xFF\xFF\x01\x00\x41", 5));
    FlashTagExportAssets t;
    SetTagHeader(t, 56, 5);
    t.Read(in);
    EXPECT_FALSE(in.good());
    EXPECT_TRUE(t.Names().empty());
  }
  {
    // A label without its terminator inside the body.
    std::istringstream in("abcdefgh");
    FlashTagLabelFrame t;
    SetTagHeader(t, 43, 3);
    t.Read(in);
    EXPECT_FALSE(in.good());
  }
  {
    // DoAction without ActionEnd stops at the end of its body.
    std::istringstream in(std::string("\x07\x07\x07\x07", 4));
    FlashTagDoAction t;
    SetTagHeader(t, 12, 2);
    t.Read(in);
    EXPECT_EQ(t.GetActions().size(), 2u);
  }
}

TEST(CharacterIds, EachHolderDrawsTheNextId) {
  FlashCharacterIdHolder a;
  FlashCharacterIdHolder b;
  EXPECT_EQ(static_cast<uint16_t>(a.GetCharacterId() + 1), b.GetCharacterId());
}

}  // namespace
