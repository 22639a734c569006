#include "PlayerSettings.h"

#include <algorithm>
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

constexpr FieldName kFields[] = {
    {kTitleBar, "titleBar"},       {kSlider1_R, "slider1_R"},     {kSlider1_G, "slider1_G"},
    {kSlider1_B, "slider1_B"},     {kSlider2_R, "slider2_R"},     {kSlider2_G, "slider2_G"},
    {kSlider2_B, "slider2_B"},     {kCheckPlayer, "checkPlayer"}, {kCheckAudio, "checkAudio"},
    {kCheckNotes, "checkNotes"},   {kCheckAuto, "checkAuto"},     {kCheckFullScreen, "checkFullScreen"},
    {kSlideDuration, "slideDuration"},
};

bool TruthValue(const std::string& text) { return text != "false"; }

void Take(PlayerSettings& s, PlayerSettingsField f, const std::string& text) {
  switch (f) {
    case kTitleBar: s.titleBar = text; break;
    case kSlider1_R: s.slider1_R = xml::LeadingInteger(text); break;
    case kSlider1_G: s.slider1_G = xml::LeadingInteger(text); break;
    case kSlider1_B: s.slider1_B = xml::LeadingInteger(text); break;
    case kSlider2_R: s.slider2_R = xml::LeadingInteger(text); break;
    case kSlider2_G: s.slider2_G = xml::LeadingInteger(text); break;
    case kSlider2_B: s.slider2_B = xml::LeadingInteger(text); break;
    case kCheckPlayer: s.checkPlayer = TruthValue(text); break;
    case kCheckAudio: s.checkAudio = TruthValue(text); break;
    case kCheckNotes: s.checkNotes = TruthValue(text); break;
    case kCheckAuto: s.checkAuto = TruthValue(text); break;
    case kCheckFullScreen: s.checkFullScreen = TruthValue(text); break;
    case kSlideDuration: s.slideDuration = text; break;
    default: break;
  }
}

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
  if (!ParseXmlBytes(bytes, doc)) return result;
  result.loaded = true;
  // Read into a copy so the caller's values change only through the rules above.
  PlayerSettings read = settings;
  for (pugi::xml_node child : doc.document_element().children()) {
    if (child.type() != pugi::node_element) continue;
    for (const FieldName& f : kFields) {
      if ((fields & f.field) == 0 || std::strcmp(child.name(), f.name) != 0) continue;
      const pugi::xml_node first = child.first_child();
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
  if (!ReadFileBytes(path, bytes)) return {};
  return ParsePlayerSettings(bytes, settings, fields);
}

std::string ParseSlideDuration(std::string_view bytes) {
  std::string duration = "10";
  pugi::xml_document doc;
  if (!ParseXmlBytes(bytes, doc)) return duration;
  for (pugi::xml_node child : doc.document_element().children())
    if (auto value = xml::NamedValue(child, "slideDuration")) duration = std::move(*value);
  return duration;
}

std::string ReadSlideDuration(const std::string& path) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return "10";
  return ParseSlideDuration(bytes);
}

std::string PlayerSettingsText(const PlayerSettings& s) {
  std::string out = "<interface>";
  AppendElement(out, "titleBar", EscapeXmlText(s.titleBar));
  AppendElement(out, "slider1_R", std::to_string(s.slider1_R));
  AppendElement(out, "slider1_G", std::to_string(s.slider1_G));
  AppendElement(out, "slider1_B", std::to_string(s.slider1_B));
  AppendElement(out, "slider2_R", std::to_string(s.slider2_R));
  AppendElement(out, "slider2_G", std::to_string(s.slider2_G));
  AppendElement(out, "slider2_B", std::to_string(s.slider2_B));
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

std::string PreviewSettingsSuffix(const PlayerSettings& s) {
  std::string text;
  for (int percent : {s.slider1_R, s.slider1_G, s.slider1_B, s.slider2_R, s.slider2_G, s.slider2_B})
    text += ":" + std::to_string(percent);
  for (bool flag : {s.checkPlayer, s.checkAudio, s.checkNotes, s.checkFullScreen}) text += std::string(":") + TrueFalse(flag);
  return text;
}

int PercentToByte(int percent) { return std::clamp(percent, 0, 100) * 255 / 100; }

int ByteToPercent(int byte) { return std::clamp(byte, 0, 255) * 100 / 255; }

std::string PercentagesToHexText(int red, int green, int blue) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", PercentToByte(red), PercentToByte(green),
                PercentToByte(blue));
  return buf;
}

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

ColourPercentages HexTextToPercentages(std::string_view hexText) {
  const auto v = static_cast<std::uint32_t>(HexTextToInt("0x" + std::string(hexText)));
  return {ByteToPercent(static_cast<int>((v >> 16) & 255)), ByteToPercent(static_cast<int>((v >> 8) & 255)),
          ByteToPercent(static_cast<int>(v & 255))};
}

}  // namespace tavelo
