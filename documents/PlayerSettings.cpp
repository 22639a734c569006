/*
 * Reads and writes the player's settings file, a root element with one child element per setting,
 * and converts colour values between percentages, bytes and six-digit hex text. Parsing matches
 * each child against the field table, limited by a bitmask of wanted fields, fills a copy of the
 * caller's settings and reports which fields were seen. Writing emits every field in one fixed
 * order under the same names, so written files read back. Percentage keeps tenths of a percent,
 * and its text and byte forms derive from them.
 */
#include "PlayerSettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/XmlNode.h"
#include "XmlText.h"

namespace tavelo {

namespace {

struct FieldName {
  PlayerSettingsField field;
  const char* name;
};

// Each field is one bit of the fields and present masks; the name is the child element that
// carries it.
constexpr FieldName kFields[] = {
    {kTitleBar, "titleBar"},       {kSlider1_R, "slider1_R"},     {kSlider1_G, "slider1_G"},
    {kSlider1_B, "slider1_B"},     {kSlider2_R, "slider2_R"},     {kSlider2_G, "slider2_G"},
    {kSlider2_B, "slider2_B"},     {kCheckPlayer, "checkPlayer"}, {kCheckAudio, "checkAudio"},
    {kCheckNotes, "checkNotes"},   {kCheckAuto, "checkAuto"},     {kCheckFullScreen, "checkFullScreen"},
    {kSlideDuration, "slideDuration"},
};

// Only the exact text "false" is false; empty text, "False" or "0" all read as true.
bool TruthValue(const std::string& text) { return text != "false"; }

// Slider fields go through LeadingPercentage, so any text after the number is dropped; the two
// text fields are stored as read.
void Take(PlayerSettings& s, PlayerSettingsField f, const std::string& text) {
  switch (f) {
    case kTitleBar: s.titleBar = text; break;
    case kSlider1_R: s.slider1_R = LeadingPercentage(text); break;
    case kSlider1_G: s.slider1_G = LeadingPercentage(text); break;
    case kSlider1_B: s.slider1_B = LeadingPercentage(text); break;
    case kSlider2_R: s.slider2_R = LeadingPercentage(text); break;
    case kSlider2_G: s.slider2_G = LeadingPercentage(text); break;
    case kSlider2_B: s.slider2_B = LeadingPercentage(text); break;
    case kCheckPlayer: s.checkPlayer = TruthValue(text); break;
    case kCheckAudio: s.checkAudio = TruthValue(text); break;
    case kCheckNotes: s.checkNotes = TruthValue(text); break;
    case kCheckAuto: s.checkAuto = TruthValue(text); break;
    case kCheckFullScreen: s.checkFullScreen = TruthValue(text); break;
    case kSlideDuration: s.slideDuration = text; break;
    default: break;
  }
}

// Writes the value as given, so callers escape the free-text fields; numbers and true/false need
// no escaping.
void AppendElement(std::string& out, const char* name, const std::string& value) {
  out += '<';
  out += name;
  out += '>';
  out += value;
  out += "</";
  out += name;
  out += '>';
}

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

}  // namespace

PlayerSettingsReadResult ParsePlayerSettings(std::string_view bytes, PlayerSettings& settings,
                                             unsigned fields) {
  PlayerSettingsReadResult result;
  pugi::xml_document doc;
  // Unparsable bytes leave loaded false, nothing present and the settings untouched.
  if (!ParseXmlBytes(bytes, doc)) return result;
  result.loaded = true;
  // Read into a copy so the caller's values change only through the rules above.
  PlayerSettings read = settings;
  for (pugi::xml_node child : doc.document_element().children()) {
    if (child.type() != pugi::node_element) continue;
    for (const FieldName& f : kFields) {
      // A wanted name may appear more than once; each occurrence is applied in order, so the last
      // one stands.
      if ((fields & f.field) == 0 || std::strcmp(child.name(), f.name) != 0) continue;
      const pugi::xml_node first = child.first_child();
      // Only the first child node's text is taken; an empty element gives empty text, which sets a
      // slider to 0 and a check to true.
      Take(read, f.field, first ? xml::NodeText(first) : std::string());
      result.present |= f.field;
    }
  }
  settings = read;
  return result;
}

PlayerSettingsReadResult ReadPlayerSettings(const std::string& path, PlayerSettings& settings,
                                            unsigned fields) {
  std::string bytes;
  // An unreadable file answers the same as unparsable bytes: nothing loaded and the settings
  // unchanged.
  if (!ReadFileBytes(path, bytes)) return {};
  return ParsePlayerSettings(bytes, settings, fields);
}

std::string ParseSlideDuration(std::string_view bytes) {
  std::string duration = "10";
  pugi::xml_document doc;
  if (!ParseXmlBytes(bytes, doc)) return duration;
  // Any number of slideDuration children may appear; the last one wins before validation.
  for (pugi::xml_node child : doc.document_element().children())
    if (auto value = xml::NamedValue(child, "slideDuration")) duration = std::move(*value);
  // What the slides cannot take (a hand-edited "abc") leaves them the default.
  return IsSlideDuration(duration) ? duration : "10";
}

std::string ReadSlideDuration(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return "10";
  return ParseSlideDuration(bytes);
}

std::string PlayerSettingsText(const PlayerSettings& s) {
  std::string out = "<interface>";
  AppendElement(out, "titleBar", EscapeXmlText(s.titleBar));
  AppendElement(out, "slider1_R", s.slider1_R.Text());
  AppendElement(out, "slider1_G", s.slider1_G.Text());
  AppendElement(out, "slider1_B", s.slider1_B.Text());
  AppendElement(out, "slider2_R", s.slider2_R.Text());
  AppendElement(out, "slider2_G", s.slider2_G.Text());
  AppendElement(out, "slider2_B", s.slider2_B.Text());
  AppendElement(out, "checkPlayer", TrueFalse(s.checkPlayer));
  AppendElement(out, "checkAudio", TrueFalse(s.checkAudio));
  AppendElement(out, "checkNotes", TrueFalse(s.checkNotes));
  AppendElement(out, "checkAuto", TrueFalse(s.checkAuto));
  AppendElement(out, "checkFullScreen", TrueFalse(s.checkFullScreen));
  AppendElement(out, "slideDuration", EscapeXmlText(s.slideDuration));
  out += "</interface>";
  return out;
}

bool WritePlayerSettings(const std::string& path, const PlayerSettings& settings) {
  return WriteFileBytes(path, PlayerSettingsText(settings));
}

// Six slider percentages, then four flags, each after a colon, as in
// ":100:0:50.5:0:0:0:true:false:true:false"; checkAuto and the two texts are left out.
std::string PreviewSettingsSuffix(const PlayerSettings& s) {
  std::string text;
  for (Percentage percent : {s.slider1_R, s.slider1_G, s.slider1_B, s.slider2_R, s.slider2_G, s.slider2_B})
    text += ":" + percent.Text();
  for (bool flag : {s.checkPlayer, s.checkAudio, s.checkNotes, s.checkFullScreen}) text += std::string(":") + TrueFalse(flag);
  return text;
}

// Integer division truncates, so 50 percent gives 127, not 128.
int PercentToByte(int percent) { return std::clamp(percent, 0, 100) * 255 / 100; }

int ByteToPercent(int byte) { return std::clamp(byte, 0, 255) * 100 / 255; }

// 505 tenths give 505*255/1000 = 128; tenths out of range are clamped first, so the byte stays
// within 0 to 255.
int Percentage::Byte() const { return std::clamp(tenths, 0, 1000) * 255 / 1000; }

// ceil(b * 1000 / 255) tenths: at or above b's share, and less than a quarter byte above it.
Percentage Percentage::OfByte(int byte) { return FromTenths((std::clamp(byte, 0, 255) * 1000 + 254) / 255); }

// 505 tenths give "50.5", 1000 give "100" and -5 give "-0.5"; the "-0" case keeps the sign that is
// lost when the whole part is zero.
std::string Percentage::Text() const {
  const int whole = tenths / 10, tenth = std::abs(tenths % 10);
  std::string text = tenths < 0 && whole == 0 ? "-0" : std::to_string(whole);
  if (tenth != 0) text += "." + std::to_string(tenth);
  return text;
}

Percentage Percentage::Clamped() const { return FromTenths(std::clamp(tenths, 0, 1000)); }

// Up to six whole digits, optionally a point and one to three more, and at least one non-zero
// digit: "0.5" and "120" pass, while "0", "5.", ".5" and "1234567" fail.
bool IsSlideDuration(std::string_view text) {
  const size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  const auto digits = [](std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || whole.size() > 6 || !digits(whole)) return false;
  if (point != std::string_view::npos && (fraction.empty() || fraction.size() > 3 || !digits(fraction))) return false;
  return text.find_first_of("123456789") != std::string_view::npos;
}

// Exactly six hex digits of either case, with no 0x prefix.
bool IsHexColour(std::string_view text) {
  return text.size() == 6 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// Reads a leading number with at most one decimal into tenths and ignores what follows: " 50.57%"
// gives 505, "abc" gives 0 and ".5" gives 5.
Percentage LeadingPercentage(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int tenths = 0;
  // Far beyond 100 the value only clamps later, so the digits stop mattering.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) tenths = std::min(tenths * 10 + (text[i] - '0'), 100000);
  // Until here the variable holds whole percent; this turns it into tenths, and the cap of 100000
  // keeps the product within int.
  tenths *= 10;
  if (i + 1 < text.size() && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9') tenths += text[i + 1] - '0';
  return Percentage::FromTenths(negative ? -tenths : tenths);
}

std::string PercentagesToHexText(Percentage red, Percentage green, Percentage blue) {
  char buf[8];
  // Each Byte is clamped to 0..255, so every component prints as exactly two uppercase digits and
  // the buffer of 8 holds all six plus the terminator.
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", red.Byte(), green.Byte(), blue.Byte());
  return buf;
}

// Accepts an optional 0x or 0X prefix and stops at the first non-hex character, so "0xFFx" gives
// 255 and empty text gives 0.
int HexTextToInt(std::string_view text) {
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    value = value * 16 + digit;
  }
  return static_cast<int>(value);
}

namespace {
std::array<int, 3> HexTextBytes(std::string_view hexText) {
  // The bare digits get a 0x prefix here, so text that already has one stops at its second x and
  // gives 0, 0, 0; "FF8000" gives 255, 128 and 0.
  const auto v = static_cast<std::uint32_t>(HexTextToInt("0x" + std::string(hexText)));
  return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}
}  // namespace

ColourPercentages HexTextToPercentages(std::string_view hexText) {
  const std::array<int, 3> b = HexTextBytes(hexText);
  return {ByteToPercent(b[0]), ByteToPercent(b[1]), ByteToPercent(b[2])};
}

ExactColour HexTextToColour(std::string_view hexText) {
  const std::array<int, 3> b = HexTextBytes(hexText);
  // Tenths rounded up: byte 128 gives 502 tenths, and Byte() of that gives 128 again.
  return {Percentage::OfByte(b[0]), Percentage::OfByte(b[1]), Percentage::OfByte(b[2])};
}

}  // namespace tavelo
