/*
 * Turns the export control's values into the text structure.xml holds. Integer codes become the
 * words of fixed tables, numbers and colours become strings, and free text is escaped and
 * re-encoded so the builder and player can read it back. Most tables are lists of code/word pairs
 * searched by Lookup; the auto shape types and bullet styles are indexed by code instead. Each
 * *Word function returns nullopt for a code it has no word for, and WordOrNumber then writes the
 * number. Text passes through pReplace chains whose order matters and ends in EncodeForDocument;
 * no function keeps state between calls.
 */
#include "StructureValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/CodePage.h"
#include "StructureSchema.h"

namespace tavelo::structure {

namespace {

using Word = std::pair<int, std::string_view>;

// Linear search where the first match wins. A code that is not in the table gives nullopt, which
// the *Word functions pass on unchanged.
template <std::size_t N>
std::optional<std::string_view> Lookup(const Word (&table)[N], int value) {
  for (const Word& w : table)
    if (w.first == value) return w.second;
  return std::nullopt;
}

// The value is taken as unsigned and kept to its low 32 bits, then written with at least two
// upper-case hex digits: 10 gives "0A", 255 gives "FF", and 256 gives "100".
std::string Hex2(long long v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02llX", static_cast<unsigned long long>(v) & 0xFFFFFFFFull);
  return buf;
}

// -2 is the mixed code here and in most tables below. A code between the listed ones has no word,
// so code 6 of kPresetGradients, for example, gives nullopt.
constexpr Word kFillTypes[] = {{1, word::kFillSolid},      {2, "FillPatterned"}, {3, word::kFillGradient}, {4, "FillTextured"},
                               {5, "FillBackground"}, {6, word::kFillPicture},   {-2, "FillMixed"}};
constexpr Word kGradientColorTypes[] = {
    {1, "GradientOneColor"}, {2, "GradientTwoColors"}, {3, "GradientPresetColors"}, {-2, "GradientColorMixed"}};
constexpr Word kGradientStyles[] = {{1, "GradientHorizontal"}, {2, "GradientVertical"},   {3, "GradientDiagonalUp"},
                                    {4, "GradientDiagonalDown"}, {5, "GradientFromCorner"}, {6, "GradientFromTitle"},
                                    {7, "GradientFromCenter"},   {-2, "GradientMixed"}};
constexpr Word kPresetGradients[] = {
    {1, "GradientEarlySunset"}, {2, "GradientLateSunset"}, {3, "GradientNightfall"}, {4, "GradientDaybreak"},
    {5, "GradientHorizon"},     {7, "GradientOcean"},      {8, "GradientCalmWater"}, {9, "GradientFire"},
    {10, "GradientFog"},        {11, "GradientMoss"},      {12, "GradientPeacock"},  {13, "GradientWheat"},
    {14, "GradientParchment"},  {15, "GradientMahogany"},  {16, "GradientRainbow"},  {17, "GradientRainbowII"},
    {18, "GradientGold"},       {19, "GradientGoldII"},    {20, "GradientBrass"},    {21, "GradientChrome"},
    {22, "GradientChromeII"},   {23, "GradientSilver"},    {24, "GradientSapphire"}, {-2, "PresetGradientMixed"}};

// AutoShapeTypeWord indexes this list by code minus one, so the position is the code: Rectangle is
// 1, Parallelogram is 2, and NotPrimitive is 138.
constexpr std::string_view kAutoShapeTypes[] = {
    word::kRectangle, "Parallelogram", "Trapezoid", "Diamond", "RoundedRectangle", "Octagon", "IsoscelesTriangle",
    "RightTriangle", "Oval", "Hexagon", "Cross", "RegularPentagon", "Can", "Cube", "Bevel", "FoldedCorner",
    "SmileyFace", "Donut", "NoSymbol", "BlockArc", "Heart", "LightningBolt", "Sun", "Moon", "Arc",
    "DoubleBracket", "DoubleBrace", "Plaque", "LeftBracket", "RightBracket", "LeftBrace", "RightBrace",
    "RightArrow", "LeftArrow", "UpArrow", "DownArrow", "LeftRightArrow", "UpDownArrow", "QuadArrow",
    "LeftRightUpArrow", "BentArrow", "UTurnArrow", "LeftUpArrow", "BentUpArrow", "CurvedRightArrow",
    "CurvedLeftArrow", "CurvedUpArrow", "CurvedDownArrow", "StripedRightArrow", "NotchedRightArrow", "Pentagon",
    "Chevron", "RightArrowCallout", "LeftArrowCallout", "UpArrowCallout", "DownArrowCallout",
    "LeftRightArrowCallout", "UpDownArrowCallout", "QuadArrowCallout", "CircularArrow", "FlowchartProcess",
    "FlowchartAlternateProcess", "FlowchartDecision", "FlowchartData", "FlowchartPredefinedProcess",
    "FlowchartInternalStorage", "FlowchartDocument", "FlowchartMultidocument", "FlowchartTerminator",
    "FlowchartPreparation", "FlowchartManualInput", "FlowchartManualOperation", "FlowchartConnector",
    "FlowchartOffpageConnector", "FlowchartCard", "FlowchartPunchedTape", "FlowchartSummingJunction",
    "FlowchartOr", "FlowchartCollate", "FlowchartSort", "FlowchartExtract", "FlowchartMerge",
    "FlowchartStoredData", "FlowchartDelay", "FlowchartSequentialAccessStorage", "FlowchartMagneticDisk",
    "FlowchartDirectAccessStorage", "FlowchartDisplay", "Explosion1", "Explosion2", "4pointStar", "5pointStar",
    "8pointStar", "16pointStar", "24pointStar", "32pointStar", "UpRibbon", "DownRibbon", "CurvedUpRibbon",
    "CurvedDownRibbon", "VerticalScroll", "HorizontalScroll", "Wave", "DoubleWave", "RectangularCallout",
    "RoundedRectangularCallout", "OvalCallout", "CloudCallout", "LineCallout1", "LineCallout2", "LineCallout3",
    "LineCallout4", "LineCallout1AccentBar", "LineCallout2AccentBar", "LineCallout3AccentBar",
    "LineCallout4AccentBar", "LineCallout1NoBorder", "LineCallout2NoBorder", "LineCallout3NoBorder",
    "LineCallout4NoBorder", "LineCallout1BorderandAccentBar", "LineCallout2BorderandAccentBar",
    "LineCallout3BorderandAccentBar", "LineCallout4BorderandAccentBar", "ActionButtonCustom", "ActionButtonHome",
    "ActionButtonHelp", "ActionButtonInformation", "ActionButtonBackorPrevious", "ActionButtonForwardorNext",
    "ActionButtonBeginning", "ActionButtonEnd", "ActionButtonReturn", "ActionButtonDocument", "ActionButtonSound",
    "ActionButtonMovie", "Balloon", "NotPrimitive"};
// Fails the build if an entry is added or dropped, which keeps the list in step with the 1 to 138
// range that AutoShapeTypeWord checks.
static_assert(std::size(kAutoShapeTypes) == 138);

constexpr Word kArrowheadLengths[] = {{1, "Short"}, {2, word::kArrowheadMedium}, {3, "Long"}, {-2, "Mixed"}};
constexpr Word kArrowheadWidths[] = {{1, "Narow"}, {2, word::kArrowheadMedium}, {3, "Wide"}, {-2, "Mixed"}};
constexpr Word kArrowheadStyles[] = {{1, word::kArrowheadNone},    {2, "Triangle"}, {3, "Open"},  {4, "Stealth"},
                                     {5, "Diamond"}, {6, "Oval"},     {-2, "Mixed"}};
// Lines and auto shapes use different words for codes 5, 6 and -2. Here they are Dot, DotDot and
// Mixed; the auto shape table below has DashDot, DashDotDot and DashStyleMixed.
constexpr Word kLineDashStyles[] = {{1, word::kDashSolid}, {2, "SquareDot"}, {3, "RoundDot"},  {4, "Dash"},       {5, "Dot"},
                                    {6, "DotDot"}, {7, "LongDash"}, {8, "LongDashDot"}, {-2, "Mixed"}};
constexpr Word kAutoShapeDashStyles[] = {{1, word::kDashSolid},      {2, "SquareDot"}, {3, "RoundDot"},
                                         {4, "Dash"},       {5, "DashDot"},   {6, "DashDotDot"},
                                         {7, "LongDash"},   {8, "LongDashDot"}, {-2, "DashStyleMixed"}};
constexpr Word kLineStyles[] = {{1, word::kLineSingle}, {2, "Thin"}, {3, "Thick"}, {5, "Between"}, {-2, "Mixed"}};
// The mixed code -2 is written as "straight", the same word as code 1.
constexpr Word kConnectorTypes[] = {{1, "straight"}, {2, "elbow"}, {3, "curve"}, {-2, "straight"}};
// These words are lower case and the table has no mixed entry, so any code outside 1 to 4 has no
// word.
constexpr Word kAlignments[] = {{1, word::kAlignLeft}, {2, "center"}, {3, "right"}, {4, "justify"}};
constexpr Word kVideoAnimations[] = {{1, "OnClick"}, {2, "OnTime"}, {-2, "Mixed"}};
constexpr Word kAdvanceModes[] = {{1, "ppAdvanceOnClick"}, {2, word::kAdvanceOnTime}, {-2, "ppAdvanceModeMixed"}};
// This table starts at 0 and, unlike most of the others, has no -2 entry.
constexpr Word kAfterEffects[] = {{0, word::kAfterEffectNothing},
                                  {1, "ppAfterEffectHide"},
                                  {2, "ppAfterEffectDim"},
                                  {3, "ppAfterEffectHideOnClick"}};
// Code 16 is the all-levels word; codes 6 to 15 have no entry and give nullopt.
constexpr Word kTextLevelEffects[] = {{0, word::kAnimateLevelNone},     {1, "ppAnimateByFirstLevel"},
                                      {2, "ppAnimateBySecondLevel"}, {3, "ppAnimateByThirdLevel"},
                                      {4, "ppAnimateByFourthLevel"}, {5, "ppAnimateByFifthLevel"},
                                      {16, "ppAnimateByAllLevels"},  {-2, "ppAnimateLevelMixed"}};
// Each code appears once, so the order of the entries does not change what Lookup finds. The
// static_assert below counts the 66 entries.
constexpr Word kEntryEffects[] = {
    {0, "ppEffectNone"},
    {-2, "ppEffectMixed"},
    {257, "ppEffectCut"},
    {258, "ppEffectCutThroughBlack"},
    {513, "ppEffectRandom"},
    {769, "ppEffectBlindsHorizontal"},
    {770, "ppEffectBlindsVertical"},
    {1025, "ppEffectCheckerboardAcross"},
    {1026, "ppEffectCheckerboardDown"},
    {1281, "ppEffectCoverLeft"},
    {1282, "ppEffectCoverUp"},
    {1283, "ppEffectCoverRight"},
    {1284, "ppEffectCoverDown"},
    {1285, "ppEffectCoverLeftUp"},
    {1286, "ppEffectCoverRightUp"},
    {1287, "ppEffectCoverLeftDown"},
    {1288, "ppEffectCoverRightDown"},
    {1793, "ppEffectFade"},
    {2049, "ppEffectUncoverLeft"},
    {2050, "ppEffectUncoverUp"},
    {2051, "ppEffectUncoverRight"},
    {2052, "ppEffectUncoverDown"},
    {2053, "ppEffectUncoverLeftUp"},
    {2054, "ppEffectUncoverRightUp"},
    {2055, "ppEffectUncoverLeftDown"},
    {2056, "ppEffectUncoverRightDown"},
    {2305, "ppEffectRandomBarsHorizontal"},
    {2306, "ppEffectRandomBarsVertical"},
    {2561, "ppEffectStripsUpLeft"},
    {2562, "ppEffectStripsUpRight"},
    {2563, "ppEffectStripsDownLeft"},
    {2564, "ppEffectStripsDownRight"},
    {2565, "ppEffectStripsLeftUp"},
    {2566, "ppEffectStripsRightUp"},
    {2567, "ppEffectStripsLeftDown"},
    {2568, "ppEffectStripsRightDown"},
    {2817, "ppEffectWipeLeft"},
    {2818, "ppEffectWipeUp"},
    {2819, "ppEffectWipeRight"},
    {2820, "ppEffectWipeDown"},
    {3073, "ppEffectBoxOut"},
    {3074, "ppEffectBoxIn"},
    {3329, word::kEffectFlyFromLeft},
    {3330, "ppEffectFlyFromTop"},
    {3331, "ppEffectFlyFromRight"},
    {3332, "ppEffectFlyFromBottom"},
    {3333, "ppEffectFlyFromTopLeft"},
    {3334, "ppEffectFlyFromTopRight"},
    {3335, "ppEffectFlyFromBottomLeft"},
    {3336, "ppEffectFlyFromBottomRight"},
    {3337, "ppEffectPeekFromLeft"},
    {3338, "ppEffectPeekFromDown"},
    {3339, "ppEffectPeekFromRight"},
    {3340, "ppEffectPeekFromUp"},
    {3341, "ppEffectCrawlFromLeft"},
    {3342, "ppEffectCrawlFromUp"},
    {3343, "ppEffectCrawlFromRight"},
    {3344, "ppEffectCrawlFromDown"},
    {3585, "ppEffectSplitHorizontalOut"},
    {3586, "ppEffectSplitHorizontalIn"},
    {3587, "ppEffectSplitVerticalOut"},
    {3588, "ppEffectSplitVerticalIn"},
    {3841, "ppEffectFlashOnceFast"},
    {3842, "ppEffectFlashOnceMedium"},
    {3843, "ppEffectFlashOnceSlow"},
    {3844, "ppEffectAppear"},
};
static_assert(std::size(kEntryEffects) == 66);

constexpr Word kBulletTypes[] = {{0, "ppBulletNone"},
                                 {1, "ppBulletUnnumbered"},
                                 {2, word::kBulletNumbered},
                                 {3, "ppBulletPicture"},
                                 {-2, "ppBulletMixed"}};
// BulletStyleWord indexes this list from 0, unlike the auto shape list, which starts at 1, so
// ppBulletAlphaLCPeriod is code 0.
constexpr std::string_view kBulletStyles[] = {
    "ppBulletAlphaLCPeriod",       "ppBulletAlphaUCPeriod",         "ppBulletArabicParenRight",
    "ppBulletArabicPeriod",        "ppBulletRomanLCParenBoth",      "ppBulletRomanLCParenRight",
    "ppBulletRomanLCPeriod",       "ppBulletRomanUCPeriod",         "ppBulletAlphaLCParenBoth",
    "ppBulletAlphaLCParenRight",   "ppBulletAlphaUCParenBoth",      "ppBulletAlphaUCParenRight",
    "ppBulletArabicParenBoth",     "ppBulletArabicPlain",           "ppBulletRomanUCParenBoth",
    "ppBulletRomanUCParenRight",   "ppBulletSimpChinPlain",         "ppBulletSimpChinPeriod",
    "ppBulletCircleNumDBPlain",    "ppBulletCircleNumWDWhitePlain", "ppBulletCircleNumWDBlackPlain",
    "ppBulletTradChinPlain",       word::kBulletTradChinPeriod,        "ppBulletArabicAlphaDash",
    "ppBulletArabicAbjadDash",     "ppBulletHebrewAlphaDash",       "ppBulletKanjiKoreanPlain",
    "ppBulletKanjiKoreanPeriod",   "ppBulletArabicDBPlain",         "ppBulletArabicDBPeriod"};
static_assert(std::size(kBulletStyles) == 30);

// Every character outside ASCII becomes the code-page-1252 reading of its UTF-8 bytes ("é" gives
// "Ã©"): the builder turns the text back into code-page bytes, which are then the character's
// UTF-8 bytes again, and the player reads them as UTF-8. The listed characters of both tables follow
// this one rule; so does every other character, from any script. Control characters that XML cannot
// hold are dropped, so that the document stays well-formed.
std::string EncodeAllNonAscii(std::string_view text) {
  // Reserves half again the input's size, because every non-ASCII character grows when it is
  // re-encoded. The string still grows past this when it has to.
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    // DecodeUtf8 moves pos past what it reads. The code point it returns is used only to tell a
    // valid sequence from a stray byte.
    const long cp = tavelo::DecodeUtf8(text, pos);
    const unsigned char first = static_cast<unsigned char>(text[start]);
    // ASCII is copied as it is, except control characters other than tab, newline and carriage
    // return, which are dropped; a form feed (0x0C), for example, vanishes.
    if (first < 0x80) {
      if (first >= 0x20 || first == '\t' || first == '\n' || first == '\r') out += static_cast<char>(first);
      continue;
    }
    if (cp < 0) pos = start + 1;  // a stray byte is read as the code-page character it is
    // The slice from start to pos is exactly the bytes just consumed, or the single stray byte.
    // Those bytes are read as code-page-1252 characters and each is written back in UTF-8.
    out += tavelo::Cp1252ToUtf8(text.substr(start, pos - start));
  }
  return out;
}

}  // namespace

// Every text writer below calls this last, after its escapes. The escapes are pure ASCII, so they
// pass through unchanged.
std::string EncodeForDocument(std::string_view text) { return EncodeAllNonAscii(text); }

// Wraps to 16 bits before printing: 40000 gives "-25536" and 65536 gives "0".
std::string FormatInt16(int value) { return std::to_string(static_cast<std::int16_t>(value)); }

// Writes at most 15 significant digits, in fixed or exponent form as %g would choose, with the
// exponent letter upper-cased. 0.5 gives "0.5" and 1e20 gives "1E+20". The decimal point is '.'
// whatever the locale.
std::string FormatNumber(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
  std::string out(buf, r.ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

// Every comma becomes a point: "2,5" gives "2.5", and "1,000,5" gives "1.000.5".
std::string FormatNumericText(std::string_view text) { return pReplace(text, ",", "."); }

// Writes the shortest text that reads back as the same float, so 0.1f prints as "0.1". The
// exponent letter is upper-cased as in FormatNumber.
std::string FormatSingle(float value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  std::string out(buf, r.ptr);
  for (char& c : out)
    if (c == 'e') c = 'E';
  return out;
}

// Each value is rounded to hundredths, and a string comes back only when at least one of them then
// has a fraction. (10, 20.25, 100, 50) gives "10:20.25:100:50", while (10, 20, 100, 50) gives an
// empty string. That matches ExactBox's rule of appearing only where the box in whole points is
// not the shape's own. A single value out of range also empties the whole result.
std::string FormatExactBox(double x, double y, double w, double h) {
  std::string out;
  bool whole = true;
  for (double v : {x, y, w, h}) {
    // Rounding to hundredths: 20.256 becomes 20.26, while 20.004 becomes 20 and so counts as
    // whole.
    const double r = std::round(v * 100) / 100;
    if (!(std::abs(r) <= 32767)) return std::string();  // the whole-point fields' range, and no NaN
    whole = whole && r == std::round(r);
    if (!out.empty()) out += ':';
    out += FormatSingle(static_cast<float>(r));
  }
  return whole ? std::string() : out;
}

// These give three spellings of a flag: "True"/"False", "true"/"false" and "1"/"0". Each element's
// writer fixes which spelling it gets.
std::string FormatTruth(bool value) { return value ? "True" : "False"; }
std::string FormatVisible(bool value) { return value ? "true" : "false"; }
std::string FormatMovieFlag(bool value) { return value ? "1" : "0"; }

// Splits a colour number whose low byte is red and writes it red first. 255 gives "0xFF0000", and
// 0x123456 gives b = 0x12, g = 0x34, r = 0x56, so "0x563412".
std::string RGBToHex(double c) {
  const auto b = static_cast<long long>(std::trunc(c / 65536));
  const auto g = static_cast<long long>(std::trunc((c - static_cast<double>(b) * 65536) / 256));
  const auto r = static_cast<long long>(c - static_cast<double>(b) * 65536 - static_cast<double>(g) * 256);
  return "0x" + Hex2(r) + Hex2(g) + Hex2(b);
}

// Moves each channel toward black below degree 0.5 (p·2·degree) and toward white from 0.5 up, so 0
// gives black, 0.5 keeps the colour and 1 gives white. Channels are written low byte first, as
// RGBToHex does. For example, a channel of 200 gives 100 ("64") at 0.25; at 0.75 it gives 227.5,
// which nearbyint rounds to 228 ("E4").
std::string OneColorGradientBackColor(double foreOleColour, double degree) {
  const auto c = static_cast<long long>(foreOleColour);
  const long long parts[3] = {c & 255, (c >> 8) & 255, (c >> 16) & 255};
  std::string out = "0x";
  for (long long p : parts) {
    const double v = degree < 0.5 ? static_cast<double>(p) * 2 * degree
                                  : static_cast<double>(p) + (255 - static_cast<double>(p)) * (degree - 0.5) * 2;
    out += Hex2(static_cast<long long>(std::nearbyint(v)));
  }
  return out;
}

// Joins the values with colons, each formatted by FormatNumber: {0.25, 0.5} gives "0.25:0.5", and
// an empty span gives an empty string.
std::string FormatAdjustments(std::span<const double> values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ':';
    out += FormatNumber(values[i]);
  }
  return out;
}

// Plain integers joined by a colon: (1, 0) gives "1:0".
std::string FormatFlip(int horizontal, int vertical) {
  return std::to_string(horizontal) + ":" + std::to_string(vertical);
}

// Replaces from left to right without overlap: after a match the scan jumps past it, so replaced
// text is never searched again. "aaa" with "aa" replaced by "b" gives "ba". An empty find, or a
// text shorter than find, returns the text unchanged.
std::string pReplace(std::string_view expression, std::string_view find, std::string_view replacement) {
  if (find.empty() || expression.size() < find.size()) return std::string(expression);
  std::string out;
  out.reserve(expression.size());
  std::size_t i = 0;
  while (i < expression.size()) {
    // compare clips its count at the text's end, so a partial match at the tail never counts.
    if (expression.compare(i, find.size(), find) == 0) {
      out += replacement;
      i += find.size();
    } else {
      out += expression[i++];
    }
  }
  return out;
}

std::string validPath(std::string_view text) { return pReplace(text, "\\", "\\\\"); }
std::string validString(std::string_view text) { return pReplace(text, "'", "\\'"); }
// Only angle brackets are escaped here; an ampersand is left as it is.
std::string noValidTag(std::string_view text) { return pReplace(pReplace(text, "<", "&lt;"), ">", "&gt;"); }

std::string StringReplace(std::string_view text) {
  // A backslash of the text itself is doubled first: the builder keeps the escapes it finds.
  std::string s = pReplace(text, "\\", "\\\\");
  // This runs after the backslash step, so the backslashes added from here on are not doubled
  // again.
  s = pReplace(s, "\xE2\x80\xA6", "...");  // the code page's 133
  // Vertical tab and carriage return both become the same two-character escape \n.
  s = pReplace(s, "\v", "\\n");
  s = pReplace(s, "\t", "\\t");
  s = pReplace(s, "\r", "\\n");
  // Quotes are escaped after backslashes are doubled, so the added backslash stays single: "it's"
  // gives "it\'s".
  s = pReplace(s, "'", "\\'");
  return EncodeForDocument(s);
}

// Folds typographic quotes, the backtick and both dashes to ASCII. Vertical tabs become carriage
// returns and only tabs are escaped. Unlike StringReplace, it leaves backslashes and single quotes
// as they are.
std::string StringReplaceXML(std::string_view text) {
  std::string s = pReplace(text, "’", "'");
  s = pReplace(s, "`", "'");
  s = pReplace(s, "‘", "'");
  s = pReplace(s, "\v", "\r");
  s = pReplace(s, "“", "\"");
  s = pReplace(s, "”", "\"");
  s = pReplace(s, "–", "-");
  s = pReplace(s, "—", "-");
  s = pReplace(s, "\xE2\x80\xA6", "...");
  s = pReplace(s, "\t", "\\t");
  return EncodeForDocument(s);
}

// Escapes the ampersand first, so the & that &lt; and &gt; bring in is not escaped again: "a<b&c"
// gives "a&lt;b&amp;c".
std::string EncodeForNames(std::string_view text) {
  return StringReplaceXML(noValidTag(pReplace(text, "&", "&amp;")));
}

// Only vertical tabs change here, to carriage returns; quotes, tabs and backslashes go to the
// encoder as they are.
std::string TypedTextXML(std::string_view text) { return EncodeForDocument(pReplace(text, "\v", "\r")); }

// Every tab, vertical tab, carriage return and newline becomes a space before trimming, so breaks
// at the ends are trimmed and breaks inside join words: "\r Intro\tPart " gives "Intro Part".
std::string OneLineTitle(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\t' || c == '\v' || c == '\r' || c == '\n') c = ' ';
  // an indented title's no-break spaces trim as its spaces do
  constexpr std::string_view kNoBreak = "\xC2\xA0";
  std::string_view v(s);
  // Removes one space or no-break space at a time from either end, in any mix, until neither end
  // has one. A title made only of spaces comes back empty.
  while (true) {
    if (v.starts_with(' ')) v.remove_prefix(1);
    else if (v.starts_with(kNoBreak)) v.remove_prefix(kNoBreak.size());
    else if (v.ends_with(' ')) v.remove_suffix(1);
    else if (v.ends_with(kNoBreak)) v.remove_suffix(kNoBreak.size());
    else break;
  }
  return std::string(v);
}

// Each of these returns its table's word for a code, or nullopt when the code has none.
std::optional<std::string_view> FillTypeWord(int v) { return Lookup(kFillTypes, v); }
std::optional<std::string_view> GradientColorTypeWord(int v) { return Lookup(kGradientColorTypes, v); }
std::optional<std::string_view> GradientStyleWord(int v) { return Lookup(kGradientStyles, v); }
std::optional<std::string_view> PresetGradientTypeWord(int v) { return Lookup(kPresetGradients, v); }
// Not a table search: 1 to 138 index the list directly and -2 gives "Mixed"; 0 and every other
// code give nullopt.
std::optional<std::string_view> AutoShapeTypeWord(int v) {
  if (v == -2) return "Mixed";
  if (v >= 1 && v <= 138) return kAutoShapeTypes[v - 1];
  return std::nullopt;
}
std::optional<std::string_view> ArrowheadLengthWord(int v) { return Lookup(kArrowheadLengths, v); }
std::optional<std::string_view> ArrowheadWidthWord(int v) { return Lookup(kArrowheadWidths, v); }
std::optional<std::string_view> ArrowheadStyleWord(int v) { return Lookup(kArrowheadStyles, v); }
std::optional<std::string_view> LineDashStyleWord(int v) { return Lookup(kLineDashStyles, v); }
std::optional<std::string_view> AutoShapeDashStyleWord(int v) { return Lookup(kAutoShapeDashStyles, v); }
std::optional<std::string_view> LineStyleWord(int v) { return Lookup(kLineStyles, v); }
std::optional<std::string_view> ConnectorTypeWord(int v) { return Lookup(kConnectorTypes, v); }
std::optional<std::string_view> ParagraphAlignmentWord(int v) { return Lookup(kAlignments, v); }
std::optional<std::string_view> VideoAnimationWord(int v) { return Lookup(kVideoAnimations, v); }
std::optional<std::string_view> AdvanceModeWord(int v) { return Lookup(kAdvanceModes, v); }
std::optional<std::string_view> AfterEffectWord(int v) { return Lookup(kAfterEffects, v); }
std::optional<std::string_view> TextLevelEffectWord(int v) { return Lookup(kTextLevelEffects, v); }
std::optional<std::string_view> EntryEffectWord(int v) { return Lookup(kEntryEffects, v); }
std::optional<std::string_view> BulletTypeWord(int v) { return Lookup(kBulletTypes, v); }
// Codes start at 0 here, so 0 to 29 index the list; -2 gives "ppBulletStyleMixed".
std::optional<std::string_view> BulletStyleWord(int v) {
  if (v == -2) return "ppBulletStyleMixed";
  if (v >= 0 && v < 30) return kBulletStyles[v];
  return std::nullopt;
}

// Writes the number when there is no word: ParagraphAlignmentWord(7) is nullopt, so "7" is
// written.
std::string WordOrNumber(std::optional<std::string_view> word, int value) {
  return word ? std::string(*word) : std::to_string(value);
}

// Returns bounds when it already fits. Otherwise it returns the widest width, in hundredths of a
// point, whose room fits inside, and never less than 1. For example, bounds 200 with inside 200
// gives room 208, too wide; the search then runs down from 193.14 to 192, whose room is 192 + 4 +
// 4 = 200.
double WrappedBoundsWidth(int bounds, double inside) {
  // An inside of 1 or less, NaN included, or a bounds of 1 or less returns bounds unchanged.
  if (!(inside > 1) || bounds <= 1) return bounds;
  // Room is the width plus its hundredth rounded to a whole point and doubled, plus 4: room(100)
  // is 100 + 2 + 4 = 106.
  const auto room = [](double width) { return width + 2 * static_cast<double>(std::lround(width * 0.01)) + 4; };
  if (room(bounds) <= inside) return bounds;
  // in hundredths of a point, down from the most the frame's width could hold: the room is at least
  // 1.02 w + 3, so a few hundred steps at most, whatever the width
  long fit = std::min(static_cast<long>(bounds) * 100, static_cast<long>(std::floor((inside - 3) / 1.02 * 100)) + 1);
  while (fit > 100 && room(static_cast<double>(fit) / 100) > inside + 1e-9) --fit;
  // The loop stops at 100, and the max keeps the result at 1 point even when the starting value
  // was already below 100. An inside of 2, for example, starts at -98.
  return static_cast<double>(std::max(fit, 100L)) / 100;
}

}  // namespace tavelo::structure
