#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace tavelo;

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(CodePage, CharacterTable) {
  struct Case {
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"\x80", "€"},        {"\x85", "…"},       {"\x99", "™"},       {"\x9F", "Ÿ"},
      {"\xE9", "é"},        {"\xF1", "ñ"},       {"\x81", "\xC2\x81"}, {"\x8D", "\xC2\x8D"},
      {"\x8F", "\xC2\x8F"}, {"\x90", "\xC2\x90"}, {"\x9D", "\xC2\x9D"}, {"abc", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.bytes) << c.utf8;
  }
}

TEST(CodePage, CharactersOutsideTheCodePage) {
  EXPECT_EQ(Utf8ToCp1252("a中b"), "a?b");
  EXPECT_EQ(Utf8ToCp1252("a中b", Unmappable::KeepUtf8), "a中b");
  // Malformed UTF-8: one "?" per bad byte, also when keeping.
  EXPECT_EQ(Utf8ToCp1252("x\xC3"), "x?");
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8", Unmappable::KeepUtf8), "??");
  EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");  // a surrogate is not a character
}

TEST(CodePage, MixedTextKeepsUtf8SequencesAndReadsOtherBytesAsCodePage) {
  // "é" as the export control sends it (its UTF-8 bytes), "ñ" and "€" as code-page bytes, a CJK
  // character kept in UTF-8.
  EXPECT_EQ(MixedCp1252ToUtf8("\xC3\xA9 \xF1 \x80 \xE4\xB8\xAD"), "é ñ € 中");
  EXPECT_EQ(MixedCp1252ToUtf8("plain"), "plain");
  EXPECT_EQ(MixedCp1252ToUtf8("\xC3"), "Ã");  // a lone lead byte is a code-page character
}
