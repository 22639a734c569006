// How values are written into structure.xml: number, flag and colour texts, the text encodings of
// names and script texts, and every enumeration word.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelo::structure {

// Whole-number fields: 16-bit integers in decimal (wrapping as a 16-bit store does).
std::string FormatInt16(int value);
// Other numbers: decimal point whatever the locale, no grouping, up to 15 significant digits.
std::string FormatNumber(double value);
// A single-precision number as its shortest decimal text (720.5, 0.1), decimal point always.
std::string FormatSingle(float value);
// A box's left, top, width and height to a hundredth of a point, as "x:y:w:h"; empty where each
// is a whole number (the whole-number fields then say it all) or one is not a number or lies
// outside the 16-bit range of those fields.
std::string FormatExactBox(double x, double y, double w, double h);
// A numeric text with every "," as "." (so 1,5 becomes 1.5).
std::string FormatNumericText(std::string_view text);
// 16-bit truth values.
std::string FormatTruth(bool value);  // "True" / "False"
// FillVisible and LineVisible of AutoShape.
std::string FormatVisible(bool value);  // "true" / "false"
// PlayOnEntry, Rewind, Stop, Hide, Loop, Pause.
std::string FormatMovieFlag(bool value);  // "1" / "0"
// "0x" + RRGGBB, upper case, red first; the OLE colour has red in its low byte.
std::string RGBToHex(double oleColour);
// BackColor of a one-colour gradient from its fore colour and the gradient degree (0 to 1).
std::string OneColorGradientBackColor(double foreOleColour, double degree);
// Adjustment values joined by ":" (an empty text for none).
std::string FormatAdjustments(std::span<const double> values);
// Flip of AutoShape: the horizontal and vertical tri-state flips joined by ":" ("-1:0").
std::string FormatFlip(int horizontal, int vertical);

// The width of a box of a wrapped text's own bounds (`bounds`, whole points) that gives the player,
// which adds its gutters and a fiftieth more room, no more than the frame's inside width to wrap in,
// to the hundredth of a point: whole points would take up to two points from a line that just fits.
double WrappedBoundsWidth(int bounds, double inside);

// Text encodings (texts are UTF-8).
// Every occurrence of `find` replaced by `replacement`, scanning on after each insertion.
std::string pReplace(std::string_view expression, std::string_view find, std::string_view replacement);
std::string validPath(std::string_view text);    // every "\" doubled
std::string validString(std::string_view text);  // "\" before every "'"
std::string noValidTag(std::string_view text);   // "<" as "&lt;", ">" as "&gt;"
// Every character outside ASCII as the code-page-1252 reading of its UTF-8 bytes ("é" as "Ã©"),
// whatever its script; control characters XML cannot hold dropped.
std::string EncodeForDocument(std::string_view text);
// Script texts (ContentWord): "\" doubled, "…" as "...", line and paragraph breaks as "\n", tab as
// "\t", "'" as "\'", then EncodeForDocument.
std::string StringReplace(std::string_view text);
// Names and notes: quotes and dashes simplified, line breaks as paragraph ends, tab as "\t", no
// apostrophe escape, then EncodeForDocument.
std::string StringReplaceXML(std::string_view text);
// A slide name or notes as stored: "&" as "&amp;", then noValidTag, then StringReplaceXML.
std::string EncodeForNames(std::string_view text);
// Names and notes as typed: quotes, dashes, ellipses and tabs kept, line breaks as paragraph ends,
// then EncodeForDocument.
std::string TypedTextXML(std::string_view text);
// A title for one-line places (the slide list, the control bar): tabs and line breaks as spaces,
// without the spaces at its ends.
std::string OneLineTitle(std::string_view text);

// Enumeration words. Each gives the word of a PowerPoint value, or nothing when it has none.
std::optional<std::string_view> FillTypeWord(int value);
std::optional<std::string_view> GradientColorTypeWord(int value);
std::optional<std::string_view> GradientStyleWord(int value);
std::optional<std::string_view> PresetGradientTypeWord(int value);  // 6 has none
std::optional<std::string_view> AutoShapeTypeWord(int value);
std::optional<std::string_view> ArrowheadLengthWord(int value);
std::optional<std::string_view> ArrowheadWidthWord(int value);
std::optional<std::string_view> ArrowheadStyleWord(int value);
std::optional<std::string_view> LineDashStyleWord(int value);       // DashStyle of Line and Connector
std::optional<std::string_view> AutoShapeDashStyleWord(int value);  // Tickness of AutoShape
std::optional<std::string_view> LineStyleWord(int value);           // 4 has none
std::optional<std::string_view> ConnectorTypeWord(int value);
std::optional<std::string_view> ParagraphAlignmentWord(int value);
std::optional<std::string_view> VideoAnimationWord(int value);
std::optional<std::string_view> AdvanceModeWord(int value);
std::optional<std::string_view> AfterEffectWord(int value);
std::optional<std::string_view> TextLevelEffectWord(int value);
std::optional<std::string_view> EntryEffectWord(int value);
std::optional<std::string_view> BulletTypeWord(int value);
std::optional<std::string_view> BulletStyleWord(int value);
// The word, or the value in decimal where there is none.
std::string WordOrNumber(std::optional<std::string_view> word, int value);

}  // namespace tavelo::structure
