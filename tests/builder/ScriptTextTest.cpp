/*
 * Checks the builder's script-text helpers. EscapeScriptText turns raw text into the body of a
 * single-quoted literal. MendScriptText keeps escapes that are already valid and repairs the rest.
 * ScriptNumber and ScriptNameNumber pass a number through only when it has the accepted shape, and
 * otherwise give the caller's default. Both escaping and mending cut long literals into pieces
 * joined by '+', and no cut falls inside an escape.
 */
#include <gtest/gtest.h>

#include "builder/ScriptText.h"

using namespace builder;

// One input and the text the helper under test must return for it.
struct TextCase {
  const char* in;
  const char* out;
};

// Backslashes are doubled, apostrophes are escaped, and raw LF and CR become \n and \r. Double
// quotes stay as they are, since the literal is single-quoted.
TEST(ScriptText, EscapeInFull) {
  const TextCase cases[] = {
      {"plain", "plain"},
      {"it's", "it\\'s"},
      {"a\\b", "a\\\\b"},
      {"a\nb\r\nc", "a\\nb\\r\\nc"},
      {"\\'", "\\\\\\'"},
      {"\"q\"", "\"q\""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(EscapeScriptText(c.in), c.out) << c.in;
}

TEST(ScriptText, MendAlreadyEscaped) {
  const TextCase cases[] = {
      {"l\\'Ã©tÃ©", "l\\'Ã©tÃ©"},         // escaped apostrophe kept
      {"it's", "it\\'s"},                  // unescaped apostrophe escaped
      {"Images\\\\a.jpg", "Images\\\\a.jpg"},
      {"line\\nbreak\\t", "line\\nbreak\\t"},
      {"raw\nline\r\nend\r", "raw\\nline\\nend\\n"},
      {"tail\\", "tail\\\\"},              // lone trailing backslash doubled
      {"tail\\\\", "tail\\\\"},            // an escaped backslash stays
      {"a\\\nb", "a\\\\\\nb"},             // a backslash before a raw break escapes nothing
      {"\\x00 \\u0000 \\x41", "\\\\x00 \\\\u0000 \\x41"},
      {"\\\\'", "\\\\\\'"},                // escaped backslash, then a bare apostrophe
  };
  for (const TextCase& c : cases) EXPECT_EQ(MendScriptText(c.in), c.out) << c.in;
}

// The accepted shape is an optional minus, digits, an optional fraction and an optional exponent,
// with spaces around the number trimmed. A plus sign, hex, an empty string, NaN or anything
// trailing gives the default.
TEST(ScriptText, NumbersOrTheirDefault) {
  const TextCase cases[] = {
      {"12", "12"}, {"-2", "-2"}, {"12.5", "12.5"}, {" 7 ", "7"}, {"1e3", "1e3"}, {"1E-05", "1E-05"},
      {"", "D"}, {"abc", "D"}, {"12abc", "D"}, {"1'2", "D"}, {"0x10", "D"}, {"-", "D"}, {".", "D"},
      {"1e", "D"}, {"+5", "D"}, {"1 2", "D"}, {"NaN", "D"}, {"1;evil()", "D"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(ScriptNumber(c.in, "D"), c.out) << c.in;
  // ScriptNameNumber takes only unsigned whole numbers: "-2" and "1.5" fall back to "1".
  EXPECT_EQ(ScriptNameNumber("12", "1"), "12");
  EXPECT_EQ(ScriptNameNumber("-2", "1"), "1");
  EXPECT_EQ(ScriptNameNumber("1.5", "1"), "1");
  EXPECT_EQ(ScriptNameNumber("1=evil", "1"), "1");
}

// The apostrophe's escape pair would take the first piece from 15,999 to 16,001 bytes. The cut is
// made after the pair, not between its two bytes.
TEST(ScriptText, LongLiteralsAreSplitIntoPieces) {
  const std::string text = std::string(15999, 'a') + "'" + std::string(20000, 'b');
  const std::string escaped = EscapeScriptText(text);
  // The escape pair is never cut; a piece ends once it holds 16,000 bytes.
  EXPECT_EQ(escaped.substr(15999, 5), "\\''+'");
  std::string joined = escaped;
  for (std::size_t p; (p = joined.find("'+'")) != std::string::npos;) joined.erase(p, 3);
  EXPECT_EQ(joined, std::string(15999, 'a') + "\\'" + std::string(20000, 'b'));
  // 40,000 bytes make pieces of 16,000, 16,000 and 8,000. That gives two joins of three bytes
  // each.
  EXPECT_EQ(MendScriptText(std::string(40000, 'c')).size(), 40000u + 2 * 3);
  // Exactly 16,000 bytes is still one piece, so nothing is added.
  EXPECT_EQ(EscapeScriptText(std::string(16000, 'c')), std::string(16000, 'c'));
}

TEST(ScriptText, APieceNeverEndsInsideAnEscapeSequence) {
  // A split after "\x" would leave "41" to be read as plain digits.
  for (const std::string escape : {"\\x41", "\\u00e9", "\\n", "\\'"}) {
    SCOPED_TRACE(escape);
    const std::string text = std::string(15998, 'a') + escape + "b";
    const std::string mended = MendScriptText(text);
    EXPECT_EQ(mended.substr(15998), escape + "'+'b");
  }
}
