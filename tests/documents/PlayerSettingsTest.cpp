/*
 * Tests the player interface settings. The default text and the dialog text are compared byte for
 * byte with golden files, and writing then reading gives back equal values. A case table covers
 * the reader's tolerance for odd input, alongside the field mask, the slide-duration fallback,
 * conversions between percentages and hex colours, validation of duration and colour text, and XML
 * escaping. ParsePlayerSettings writes only the fields it finds into a settings value the caller
 * supplies, so each case starts from known values to show what was kept.
 */
#include "documents/PlayerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "documents/XmlText.h"

using namespace tavelo;

TEST(PlayerSettings, DefaultTextIsTheBuildersExactBytes) {
  // The length is pinned as well, so a change of even one byte fails here before the golden
  // comparison.
  EXPECT_EQ(kDefaultInterfaceXml.size(), 359u);
  EXPECT_EQ(std::string(kDefaultInterfaceXml), testfiles::Golden("default_interface.xml"));
}

TEST(PlayerSettings, DialogTextIsExact) {
  PlayerSettings s;
  s.titleBar = "My Talk";
  s.slider1_R = 50, s.slider1_G = 25, s.slider1_B = 75;
  s.slider2_R = 10, s.slider2_G = 20, s.slider2_B = 30;
  s.checkAudio = false;
  s.checkAuto = false;
  s.slideDuration = "7";
  EXPECT_EQ(PlayerSettingsText(s), testfiles::Golden("dialog_interface.xml"));
  // The defaults with a duration are the builder's text plus the duration.
  std::string expected(kDefaultInterfaceXml);
  // The duration is inserted 12 characters from the end, which is the length of a closing
  // </interface>. The default text itself carries no duration.
  expected.insert(expected.size() - 12, "<slideDuration>10</slideDuration>");
  EXPECT_EQ(PlayerSettingsText(PlayerSettings{}), expected);
}

TEST(PlayerSettings, WriteThenReadGivesTheSameValues) {
  const std::string dir = testfiles::FreshFolder("settings_roundtrip");
  PlayerSettings s;
  // The title mixes markup characters, non-ASCII characters and a literal "&amp;", so the round
  // trip shows that escaping and decoding undo each other.
  s.titleBar = "Tom & Jerry <live> café € 中 &amp;";
  s.slider1_R = 100, s.slider2_B = 1;
  s.checkPlayer = false, s.checkNotes = false, s.checkFullScreen = true;
  s.slideDuration = "12";
  ASSERT_TRUE(WritePlayerSettings(dir + "interface.xml", s));
  PlayerSettings back;
  // back starts with a different title, so equality proves the read replaced it. present equal to
  // kAllPlayerSettings means every field was found in the file.
  back.titleBar = "other";
  const PlayerSettingsReadResult r = ReadPlayerSettings(dir + "interface.xml", back);
  EXPECT_TRUE(r.loaded);
  EXPECT_EQ(r.present, unsigned(kAllPlayerSettings));
  EXPECT_EQ(back, s);
  EXPECT_EQ(ReadSlideDuration(dir + "interface.xml"), "12");
}

TEST(PlayerSettings, TitleIsEscapedAndAscii) {
  PlayerSettings s;
  s.titleBar = "A<B>&C é";
  const std::string text = PlayerSettingsText(s);
  // é is written as the numeric reference &#233;, and the loop checks that every byte of the text
  // is ASCII.
  EXPECT_NE(text.find("<titleBar>A&lt;B&gt;&amp;C &#233;</titleBar>"), std::string::npos);
  for (unsigned char c : text) EXPECT_LT(c, 0x80);
}

// One row: a file text and what the reader makes of a given start.
struct ReadCase {
  const char* name;
  const char* text;
  bool loaded;
  void (*check)(const PlayerSettings&);
};

// Truth values: only the exact text "false" is false, so "False" and empty elements read as true.
// Percentages take a leading sign and digits after spaces and ignore what follows; no digits gives
// 0, and an absent element keeps its start value. Bytes that are not UTF-8 are read as a
// single-byte code page in which 0xE9 is é and 0x80 is €. Text that is not well-formed loads
// nothing and changes no field.
TEST(PlayerSettings, ReadingRules) {
  const ReadCase cases[] = {
      {"builder default keeps the duration", kDefaultInterfaceXml.data(), true,
       [](const PlayerSettings& s) {
         EXPECT_EQ(s.slideDuration, "start");
         EXPECT_EQ(s.titleBar, "Presentation");
         EXPECT_EQ(s.slider1_B, 39);
       }},
      {"False is true", "<interface><checkNotes>False</checkNotes></interface>", true,
       [](const PlayerSettings& s) { EXPECT_TRUE(s.checkNotes); }},
      {"empty truth value is true", "<interface><checkNotes/><checkPlayer></checkPlayer></interface>", true,
       [](const PlayerSettings& s) {
         EXPECT_TRUE(s.checkNotes);
         EXPECT_TRUE(s.checkPlayer);
       }},
      {"exactly false", "<interface><checkAuto>false</checkAuto></interface>", true,
       [](const PlayerSettings& s) { EXPECT_FALSE(s.checkAuto); }},
      {"percentages", "<interface><slider1_R>abc</slider1_R><slider1_G> 42%</slider1_G><slider1_B>-7x</slider1_B>"
                      "<slider2_R>+9</slider2_R><slider2_G></slider2_G></interface>",
       true,
       [](const PlayerSettings& s) {
         EXPECT_EQ(s.slider1_R, 0);
         EXPECT_EQ(s.slider1_G, 42);
         EXPECT_EQ(s.slider1_B, -7);
         EXPECT_EQ(s.slider2_R, 9);
         EXPECT_EQ(s.slider2_G, 0);
         EXPECT_EQ(s.slider2_B, 55);  // absent: kept
       }},
      {"later duplicate wins", "<interface><titleBar>one</titleBar><titleBar>two</titleBar></interface>", true,
       [](const PlayerSettings& s) { EXPECT_EQ(s.titleBar, "two"); }},
      {"empty element gives empty text", "<interface><titleBar/><slideDuration></slideDuration></interface>", true,
       [](const PlayerSettings& s) {
         EXPECT_EQ(s.titleBar, "");
         EXPECT_EQ(s.slideDuration, "");
       }},
      {"root name and unknown elements ignored", "<other><x>1</x><slider2_B>3</slider2_B></other>", true,
       [](const PlayerSettings& s) { EXPECT_EQ(s.slider2_B, 3); }},
      {"entities decoded", "<interface><titleBar>Q&amp;A &#233;&lt;</titleBar></interface>", true,
       [](const PlayerSettings& s) { EXPECT_EQ(s.titleBar, "Q&A é<"); }},
      {"code-page bytes", "<interface><titleBar>caf\xE9 \x80</titleBar></interface>", true,
       [](const PlayerSettings& s) { EXPECT_EQ(s.titleBar, "café €"); }},
      {"a bare ampersand is read as it stands", "<interface><titleBar>a&b</titleBar></interface>", true,
       [](const PlayerSettings& s) { EXPECT_EQ(s.titleBar, "a&b"); }},
      {"not well-formed", "<interface><titleBar>a<b</titleBar></interface>", false,
       [](const PlayerSettings& s) { EXPECT_EQ(s.titleBar, "start"); }},
      {"unclosed", "<interface><titleBar>x</titleBar>", false,
       [](const PlayerSettings& s) { EXPECT_EQ(s.titleBar, "start"); }},
      {"empty file", "", false, [](const PlayerSettings& s) { EXPECT_EQ(s.slider2_B, 55); }},
  };
  // Each case starts from the markers "start" and 55, so a kept value can be told apart from one
  // that was read.
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerSettings s;
    s.titleBar = "start";
    s.slideDuration = "start";
    s.slider2_B = 55;
    const PlayerSettingsReadResult r = ParsePlayerSettings(c.text, s);
    EXPECT_EQ(r.loaded, c.loaded);
    c.check(s);
  }
}

TEST(PlayerSettings, FieldMaskLeavesOtherValues) {
  PlayerSettings s;
  s.checkAuto = true;
  const auto r = ParsePlayerSettings("<interface><checkAuto>false</checkAuto><checkAudio>false</checkAudio></interface>",
                                     s, kAllPlayerSettings & ~kCheckAuto);
  EXPECT_TRUE(s.checkAuto);
  EXPECT_FALSE(s.checkAudio);
  EXPECT_FALSE(r.Has(kCheckAuto));
  EXPECT_TRUE(r.Has(kCheckAudio));
}

TEST(PlayerSettings, BuildersSlideDuration) {
  // The default text has no duration, so the fallback "10" comes back. An empty element also falls
  // back, but a later empty element does not erase an earlier "4". Unclosed text and a missing
  // file both give "10".
  EXPECT_EQ(ParseSlideDuration(kDefaultInterfaceXml), "10");
  EXPECT_EQ(ParseSlideDuration("<interface><slideDuration>5</slideDuration></interface>"), "5");
  EXPECT_EQ(ParseSlideDuration("<interface><slideDuration/></interface>"), "10");
  EXPECT_EQ(ParseSlideDuration("<interface><slideDuration>4</slideDuration><slideDuration/></interface>"), "4");
  EXPECT_EQ(ParseSlideDuration("<interface><slideDuration>5"), "10");
  EXPECT_EQ(ReadSlideDuration("/nonexistent/interface.xml"), "10");
  // A folder at the name reads as a missing file.
  const std::string dir = testfiles::FreshFolder("settings_folder_at_name");
  // A folder standing at the file's name is read as a missing file.
  std::filesystem::create_directory(dir + "interface.xml");
  EXPECT_EQ(ReadSlideDuration(dir + "interface.xml"), "10");
  PlayerSettings s;
  EXPECT_FALSE(ReadPlayerSettings(dir + "interface.xml", s).loaded);
}

TEST(PlayerSettings, ColourConversions) {
  // Percent to byte drops the fraction: 28% is 71.4, giving 71 (0x47), and 50% is 127.5, giving
  // 127 (0x7F).
  EXPECT_EQ(PercentagesToHexText(28, 33, 39), "475463");
  EXPECT_EQ(PercentagesToHexText(0, 0, 0), "000000");
  EXPECT_EQ(PercentagesToHexText(50, 100, 0), "7FFF00");
  EXPECT_EQ(PercentagesToHexText(250, -3, 0), "FF0000");  // out of range: clamped as a track bar does
  // Byte to percent drops the fraction too: 0x47 is 71/2.55 = 27.8, giving 27. A round trip can
  // therefore lose 1, which the loop at the end bounds.
  EXPECT_EQ(HexTextToPercentages("475463"), (ColourPercentages{27, 32, 38}));
  EXPECT_EQ(HexTextToPercentages("7F0000"), (ColourPercentages{49, 0, 0}));
  EXPECT_EQ(HexTextToPercentages("0x7F0000"), (ColourPercentages{0, 0, 0}));  // scan stops at the second X
  // "ff" is 0x0000FF, so only blue is set, at 100%.
  EXPECT_EQ(HexTextToPercentages("ff"), (ColourPercentages{0, 0, 100}));
  EXPECT_EQ(HexTextToInt(""), 0);
  EXPECT_EQ(HexTextToInt("G1"), 0);
  // A leading 0x is accepted and the scan stops at the first non-hex character, Z.
  EXPECT_EQ(HexTextToInt("0x1fZ9"), 0x1F);
  // Nine digits keep only the low 32 bits: 0x123456789 becomes 0x23456789.
  EXPECT_EQ(HexTextToInt("123456789"), 0x23456789);  // 32 bits, wrapping
  for (int p = 0; p <= 100; ++p) EXPECT_LE(std::abs(ByteToPercent(PercentToByte(p)) - p), 1);
}

// Every byte typed as hex survives the file: its percentage to a tenth converts back to it, and
// the whole percentages of the track bars keep the bytes they always had.
TEST(PlayerSettings, PercentagesKeepEveryByte) {
  // Percentage holds tenths of a percent. OfByte picks the tenth whose Byte() returns the same
  // byte, and its Text() parses back to an equal value, so hex typed by hand survives the file.
  for (int byte = 0; byte <= 255; ++byte) {
    const Percentage p = Percentage::OfByte(byte);
    EXPECT_EQ(p.Byte(), byte) << byte;
    EXPECT_EQ(LeadingPercentage(p.Text()), p) << p.Text();
  }
  for (int whole = 0; whole <= 100; ++whole) EXPECT_EQ(Percentage(whole).Byte(), PercentToByte(whole));
  // 0xAA is 170, and 170/2.55 = 66.67, shown to one decimal as "66.7".
  EXPECT_EQ(Percentage::OfByte(0xAA).Text(), "66.7");
  EXPECT_EQ(Percentage(28).Text(), "28");
  EXPECT_EQ(Percentage::FromTenths(-7).Text(), "-0.7");
  // -7 tenths is -0.7, and Whole() gives -1, so whole parts are rounded down, not toward zero.
  EXPECT_EQ(Percentage::FromTenths(-7).Whole(), -1);
  // 1234 tenths is 123.4%, clamped to 100.
  EXPECT_EQ(Percentage::FromTenths(1234).Clamped(), Percentage(100));
  EXPECT_EQ(PercentagesToHexText(Percentage::OfByte(0xAA), Percentage::OfByte(0x22), 0), "AA2200");
  const ExactColour typed = HexTextToColour("6A1B9A");
  // A colour read from hex keeps its tenths, so converting it back yields the same six digits.
  EXPECT_EQ(PercentagesToHexText(typed.red, typed.green, typed.blue), "6A1B9A");
  struct Case {
    const char* text;
    int tenths;
  } cases[] = {{"42", 420}, {" 42%", 420}, {"66.67", 666}, {"+9.5x", 95}, {"-7", -70}, {"7.", 70},
               {".5", 5},   {"abc", 0},    {"", 0},         {"99999999999", 1000000}};
  // Digits after the first decimal are dropped, not rounded ("66.67" gives 666). A bare leading or
  // trailing dot is accepted. A huge number is capped at 1000000 tenths.
  for (const Case& c : cases) EXPECT_EQ(LeadingPercentage(c.text).tenths, c.tenths) << c.text;
}

TEST(PlayerSettings, WhatADurationAndAColourMayBe) {
  // A valid duration is plain digits with an optional dot and one to three decimals, at most six
  // whole digits, and a value above zero; leading zeros are allowed, but signs, spaces, exponents,
  // commas and a bare dot are not.
  for (const char* good : {"10", "7.5", "0.25", "999999", "1.125", "007"}) EXPECT_TRUE(IsSlideDuration(good)) << good;
  for (const char* bad : {"", "abc", "0", "0.000", "-5", "+5", "1e3", "10 s", " 10", "1,5", "5.", ".5", "1234567",
                          "1.2345", "5</slideDuration>"})
    EXPECT_FALSE(IsSlideDuration(bad)) << bad;
  // A valid colour is exactly six hex digits in either case, with no prefix or gaps.
  for (const char* good : {"475463", "aa2200", "FfFfFf"}) EXPECT_TRUE(IsHexColour(good)) << good;
  for (const char* bad : {"", "ZZZ", "12345", "1234567", "#12345", "0x1234", "12 456"})
    EXPECT_FALSE(IsHexColour(bad)) << bad;
  // The builder takes no duration the slides cannot play.
  EXPECT_EQ(ParseSlideDuration("<interface><slideDuration>abc</slideDuration></interface>"), "10");
  EXPECT_EQ(ParseSlideDuration("<interface><slideDuration>7.5</slideDuration></interface>"), "7.5");
}

// Plain escapes every ampersand. Builder keeps well-formed references and escapes the rest,
// including unknown names and &#0;. Non-ASCII characters become decimal references, and bytes that
// are not valid UTF-8 are read by code page (0xF1 is ñ, 0x80 is €). Control characters other than
// tab, CR and LF are dropped.
TEST(XmlText, Escaping) {
  struct Case {
    const char* in;
    TextForm form;
    const char* out;
  } cases[] = {
      {"a<b>&c", TextForm::Plain, "a&lt;b&gt;&amp;c"},
      {"Q&amp;A", TextForm::Plain, "Q&amp;amp;A"},
      {"Q&amp;A &lt;x&gt; &#233; &#x4E2D; & &bogus; &#0;", TextForm::Builder,
       "Q&amp;A &lt;x&gt; &#233; &#x4E2D; &amp; &amp;bogus; &amp;#0;"},
      {"R&D <b>", TextForm::Builder, "R&amp;D &lt;b&gt;"},
      {"é€中", TextForm::Plain, "&#233;&#8364;&#20013;"},
      {"\xC3\xA9\xF1\x80", TextForm::Builder, "&#233;&#241;&#8364;"},
      {"tab\tcr\rlf\n bell\x07 vt\x0B", TextForm::Plain, "tab\tcr\rlf\n bell vt"},
      // the longest reference kept is 12 characters up to its ";"
      {"&#x0010FFFF; &#0000000065; &#00000000065;", TextForm::Builder,
       "&#x0010FFFF; &#0000000065; &amp;#00000000065;"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeXmlText(c.in, c.form), c.out) << c.in;
}

TEST(XmlText, ManyAmpersandsAreEscapedInLinearTime) {
  // Each "&" once looked to the end of the text for a ";": 4 MB of them took minutes, and 16 MB
  // would take sixteen times as long, far beyond the test's time under CTest. Escaped in one pass,
  // they take a few seconds at most.
  const std::string text = std::string(16000000, '&') + ";";
  const std::string escaped = EscapeXmlText(text, TextForm::Builder);
  // Each "&" becomes the five characters "&amp;", and the final ";" stays as it is, because "&;"
  // is no reference.
  EXPECT_EQ(escaped.size(), 16000000u * 5 + 1);
}
