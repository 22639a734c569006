// The player settings file interface.xml: its values, its exact text, and how the program reads it.
#pragma once

#include <string>
#include <string_view>

namespace tavelo {

inline constexpr char kInterfaceFileName[] = "interface.xml";

// What the builder writes into the program folder when the file is missing there (359 bytes; no
// declaration and no slideDuration).
inline constexpr std::string_view kDefaultInterfaceXml =
    "<interface><titleBar>Presentation</titleBar><slider1_R>28</slider1_R><slider1_G>33</slider1_G>"
    "<slider1_B>39</slider1_B><slider2_R>0</slider2_R><slider2_G>0</slider2_G><slider2_B>0</slider2_B>"
    "<checkPlayer>true</checkPlayer><checkAudio>true</checkAudio><checkNotes>true</checkNotes>"
    "<checkAuto>true</checkAuto><checkFullScreen>false</checkFullScreen></interface>";

// A colour component as the settings file holds it: a percentage of full intensity to a tenth, so
// that every byte typed as hex comes back as typed (AA is 66.7, where a whole 66 would be A8). A
// whole number converts implicitly: the track bars and the defaults are whole.
struct Percentage {
  int tenths = 0;
  constexpr Percentage() = default;
  constexpr Percentage(int whole) : tenths(whole * 10) {}
  static constexpr Percentage FromTenths(int tenths) {
    Percentage p;
    p.tenths = tenths;
    return p;
  }
  // The whole percentage a track bar shows: rounded down.
  constexpr int Whole() const { return tenths >= 0 ? tenths / 10 : -((9 - tenths) / 10); }
  // The colour byte, p * 255 / 100 rounded down (0 to 100 per cent).
  int Byte() const;
  // The smallest percentage whose byte is `byte` (0 to 255): one decimal always suffices.
  static Percentage OfByte(int byte);
  // Decimal, with the tenth only when there is one: "28", "66.7", "-7".
  std::string Text() const;
  // Clamped to 0 to 100 per cent, as a track bar holds it.
  Percentage Clamped() const;
  bool operator==(const Percentage&) const = default;
};

// The thirteen settings, with their defaults. The title and the duration are held as the user sees
// them (UTF-8).
struct PlayerSettings {
  std::string titleBar = "Presentation";
  Percentage slider1_R = 28, slider1_G = 33, slider1_B = 39;  // menu colour
  Percentage slider2_R = 0, slider2_G = 0, slider2_B = 0;     // background colour
  bool checkPlayer = true;
  bool checkAudio = true;
  bool checkNotes = true;
  bool checkAuto = true;
  bool checkFullScreen = false;  // presentation only
  std::string slideDuration = "10";

  bool operator==(const PlayerSettings&) const = default;
};

// One bit per element, in the file's order.
enum PlayerSettingsField : unsigned {
  kTitleBar = 1u << 0,
  kSlider1_R = 1u << 1,
  kSlider1_G = 1u << 2,
  kSlider1_B = 1u << 3,
  kSlider2_R = 1u << 4,
  kSlider2_G = 1u << 5,
  kSlider2_B = 1u << 6,
  kCheckPlayer = 1u << 7,
  kCheckAudio = 1u << 8,
  kCheckNotes = 1u << 9,
  kCheckAuto = 1u << 10,
  kCheckFullScreen = 1u << 11,
  kSlideDuration = 1u << 12,
  kAllPlayerSettings = (1u << 13) - 1,
};

struct PlayerSettingsReadResult {
  bool loaded = false;   // the file parsed; when false nothing was changed
  unsigned present = 0;  // PlayerSettingsField bits of the elements found (and taken)
  bool Has(PlayerSettingsField f) const { return (present & f) != 0; }
};

// The dialogs' reading rules: elements recognised by name under the root (whatever its name), the
// later of two wins, an absent element leaves the value, an element's value is the text of its first
// child ("" without one); a truth value is false only for exactly "false"; a percentage is the
// leading number of its text (LeadingPercentage). Only the elements in `fields` are taken, so the
// editing dialog can leave checkAuto alone.
PlayerSettingsReadResult ParsePlayerSettings(std::string_view bytes, PlayerSettings& settings,
                                             unsigned fields = kAllPlayerSettings);
PlayerSettingsReadResult ReadPlayerSettings(const std::string& path, PlayerSettings& settings,
                                            unsigned fields = kAllPlayerSettings);

// The builder's default slide duration: the text of the last slideDuration element that has text
// when it is a duration (IsSlideDuration), else "10" (also when the file is missing or does not
// parse): a text such as "abc" never reaches the slides.
std::string ReadSlideDuration(const std::string& path);
std::string ParseSlideDuration(std::string_view bytes);

// The customisation dialog's text: "<interface>", the thirteen elements in order, "</interface>";
// no declaration, no line breaks. The title and the duration are escaped (EscapeXmlText).
std::string PlayerSettingsText(const PlayerSettings& settings);

// Writes PlayerSettingsText as the whole file; false when it cannot be written.
bool WritePlayerSettings(const std::string& path, const PlayerSettings& settings);

// What a slide duration must be for the settings file and the slides: a number of seconds above 0,
// at most six digits and three decimals ("10", "7.5").
bool IsSlideDuration(std::string_view text);
// What a typed colour must be: six hexadecimal digits.
bool IsHexColour(std::string_view text);

// A percentage at the start of a text: blanks skipped, an optional sign, the digits, and a first
// decimal after a point, as the player reads it; 0 without digits ("42%" is 42, "66.67" is 66.6,
// ".5" is 0.5, "abc" is 0).
Percentage LeadingPercentage(std::string_view text);

// Colour conversions of the customisation dialog.
int PercentToByte(int percent);  // p * 255 / 100, percent clamped to 0..100
int ByteToPercent(int byte);     // b * 100 / 255, byte clamped to 0..255
// What the player's preview takes after the title in its full-settings text: ":" and the six
// percentages, then player, audio, notes and presentation only as "true"/"false".
std::string PreviewSettingsSuffix(const PlayerSettings& settings);
// Three percentages as six upper-case hexadecimal digits of their bytes ("475463" for 28, 33, 39).
std::string PercentagesToHexText(Percentage red, Percentage green, Percentage blue);
// Upper-cases, skips one leading "0X", then adds hexadecimal digits until the first other
// character (32 bits, wrapping).
int HexTextToInt(std::string_view text);
struct ColourPercentages {
  int red = 0, green = 0, blue = 0;
  bool operator==(const ColourPercentages&) const = default;
};
// A typed hex field: "0x" + text through HexTextToInt, each byte back to the whole percentage a
// track bar shows.
ColourPercentages HexTextToPercentages(std::string_view hexText);
// The same bytes as the exact percentages the file keeps (Percentage::OfByte).
struct ExactColour {
  Percentage red, green, blue;
};
ExactColour HexTextToColour(std::string_view hexText);

}  // namespace tavelo
