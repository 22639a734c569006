// The object model: text frames, text ranges, paragraph and bullet formats, fonts, the actions of
// a text range and rulers with their tab stops.
#include "ObjectModel.h"

#include <algorithm>

#include "ModelMembers.h"
#include "TextModel.h"

namespace tavelo::office {

using detail::Handle;
using namespace members;

namespace {

// Text ranges count what they were asked for.
enum Unit { kWhole = 0, kCharacters = 1, kParagraphs = 2 };

// The whole-range defaults of a text range (start and length of -1) resolved inside its parent.
struct Span {
  // 1-based position of the first character in the frame's text.
  int start;
  // Number of characters, 0 for an empty range.
  int length;
};

// Colour access for a range's text or, when bullet is set, for its paragraphs' bullets. The span
// is fixed when Font.Color is called and is not clamped again here.
struct TextColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  int start, length;
  bool bullet;
  TextColorSlot(std::shared_ptr<ShapeData> s, int st, int len, bool b)
      : shape(std::move(s)), start(st), length(len), bullet(b) {}
  OleColor Get() const override {
    // With no text frame, reads yield 0 and writes do nothing.
    if (!shape->textFrame) return 0;
    const auto flat = detail::FlatOf(*shape->textFrame);
    if (bullet) {
      // Only the first paragraph's bullet colour is reported; differing colours are not reported
      // as mixed.
      auto [first, last] = flat->ParagraphsOf(start, length);
      (void)last;
      return flat->paragraphFormat[static_cast<std::size_t>(first)]->bullet.font.color;
    }
    // Reads the colour of the first run in the span.
    return flat->RunsOf(start, length).front()->font.color;
  }
  void Set(OleColor color) const override {
    if (!shape->textFrame) return;
    TextFrameData& frame = *shape->textFrame;
    if (bullet) {
      const auto flat = detail::FlatOf(frame);
      auto [first, last] = flat->ParagraphsOf(start, length);
      // Writes through the frame's paragraphs at the indices the flat view returned, then calls
      // TextChanged after the edit.
      for (int p = first; p <= last; ++p)
        frame.paragraphs[static_cast<std::size_t>(p)].format.bullet.font.color = color;
      detail::TextChanged(frame);
      return;
    }
    // RestyleText applies the colour to the runs covering the span.
    detail::RestyleText(frame, start, length, [color](RunData& run) { run.font.color = color; });
  }
};

}  // namespace

// ---- TextFrame ----

float TextFrame::MarginLeft() const {
  Enter(h_, "TextFrame.MarginLeft");
  return FrameOf(h_, "TextFrame.MarginLeft").marginLeft;
}
float TextFrame::MarginRight() const {
  Enter(h_, "TextFrame.MarginRight");
  return FrameOf(h_, "TextFrame.MarginRight").marginRight;
}
float TextFrame::MarginTop() const {
  Enter(h_, "TextFrame.MarginTop");
  return FrameOf(h_, "TextFrame.MarginTop").marginTop;
}
float TextFrame::MarginBottom() const {
  Enter(h_, "TextFrame.MarginBottom");
  return FrameOf(h_, "TextFrame.MarginBottom").marginBottom;
}
int TextFrame::HorizontalAnchor() const {
  Enter(h_, "TextFrame.HorizontalAnchor");
  return FrameOf(h_, "TextFrame.HorizontalAnchor").horizontalAnchor;
}
int TextFrame::VerticalAnchor() const {
  Enter(h_, "TextFrame.VerticalAnchor");
  return FrameOf(h_, "TextFrame.VerticalAnchor").verticalAnchor;
}
int TextFrame::WordWrap() const {
  Enter(h_, "TextFrame.WordWrap");
  return FrameOf(h_, "TextFrame.WordWrap").wordWrap;
}
float TextFrame::Rotation() const {
  Enter(h_, "TextFrame.Rotation");
  return FrameOf(h_, "TextFrame.Rotation").rotation;
}
int TextFrame::HasText() const {
  Enter(h_, "TextFrame.HasText");
  // HasText depends on the flattened text length alone.
  return detail::FlatOf(FrameOf(h_, "TextFrame.HasText"))->Length() > 0 ? msoTrue : msoFalse;
}
office::TextRange TextFrame::TextRange() const {
  Enter(h_, "TextFrame.TextRange");
  Handle h = Part(h_);
  // The range covers the whole text, from 1 to its length, and kWhole makes Count report 1.
  h.start = 1;
  h.length = detail::FlatOf(FrameOf(h_, "TextFrame.TextRange"))->Length();
  h.unit = kWhole;
  return Make<office::TextRange>(std::move(h));
}
office::Ruler TextFrame::Ruler() const {
  Enter(h_, "TextFrame.Ruler");
  FrameOf(h_, "TextFrame.Ruler");
  return Make<office::Ruler>(Part(h_));
}

// ---- TextRange ----

namespace {
// A range handle's span, kept inside the text as it stands now.
Span Clamp(const Handle& h, const detail::FlatText& flat) {
  // Keeps a stored span inside text that may have shrunk since it was made. With 10 characters,
  // start 15 length 5 becomes start 11 length 0, and start 3 length 20 becomes start 3 length 8.
  int start = std::clamp(h.start, 1, flat.Length() + 1);
  int length = std::clamp(h.length, 0, flat.Length() + 1 - start);
  return {start, length};
}

Handle SubRange(const Handle& base, int start, int length, int unit) {
  // The sub-handle refers to the same shape and frame, with its own span and unit.
  Handle h = Part(base);
  h.start = start;
  h.length = length;
  h.unit = unit;
  return h;
}

// Returns the value all runs share, or mixed as soon as one run differs. The first run sets the
// reference value, so the list must not be empty. T only needs ==.
template <class T, class Get>
T Shared(const std::vector<const RunData*>& runs, Get get, T mixed) {
  T value = get(*runs.front());
  for (const RunData* run : runs)
    if (!(get(*run) == value)) return mixed;
  return value;
}

// Same idea over the inclusive paragraph range first..second, reading each paragraph's format.
template <class T, class Get>
T SharedFormat(const detail::FlatText& flat, std::pair<int, int> paragraphs, Get get, T mixed) {
  T value = get(*flat.paragraphFormat[static_cast<std::size_t>(paragraphs.first)]);
  for (int p = paragraphs.first; p <= paragraphs.second; ++p)
    if (!(get(*flat.paragraphFormat[static_cast<std::size_t>(p)]) == value)) return mixed;
  return value;
}
}  // namespace

std::string TextRange::Text() const {
  Enter(h_, "TextRange.Text");
  const auto flat = detail::FlatOf(FrameOf(h_, "TextRange.Text"));
  // Text is read through the clamped span, so a stale range never reads past the end.
  Span span = Clamp(h_, *flat);
  return flat->TextOf(span.start, span.length);
}
void TextRange::SetText(const std::string& text) {
  Enter(h_, "TextRange.Text");
  TextFrameData& frame = FrameOf(h_, "TextRange.Text");
  const auto flat = detail::FlatOf(frame);
  Span span = Clamp(h_, *flat);
  // Only what changes is replaced, so the characters kept keep their format.
  std::vector<std::string> now = detail::CodePoints(text);
  // Old and new text are compared code point by code point, so multi-byte characters are never
  // split.
  int keepFront = 0, keepBack = 0;
  int oldLength = span.length, newLength = static_cast<int>(now.size());
  auto oldAt = [&](int i) -> const std::string& { return flat->chars[static_cast<std::size_t>(span.start - 1 + i)].ch; };
  // Example: old "Hello world" and new "Hello there" match six characters at the front and none at
  // the back. Only "world" (5 characters at start + 6) is replaced, by "there".
  while (keepFront < oldLength && keepFront < newLength && oldAt(keepFront) == now[static_cast<std::size_t>(keepFront)])
    ++keepFront;
  // The back match is limited to what the front match left in both texts, so the two never
  // overlap. Going from "aa" to "aaa" keeps 2 at the front and 0 at the back, and inserts one "a".
  while (keepBack < oldLength - keepFront && keepBack < newLength - keepFront &&
         oldAt(oldLength - 1 - keepBack) == now[static_cast<std::size_t>(newLength - 1 - keepBack)])
    ++keepBack;
  std::string middle;
  for (int i = keepFront; i < newLength - keepBack; ++i) middle += now[static_cast<std::size_t>(i)];
  // Spaces added after the text's last line break stand on the empty line the program already
  // counts in the text's bounds: the bounds stay as laid out.
  const bool spacesOnLastLine = keepFront == oldLength && span.start + oldLength - 1 == flat->Length() &&
                                oldLength > 0 && oldAt(oldLength - 1) == "\v" && !middle.empty() &&
                                middle.find_first_not_of(' ') == std::string::npos;
  detail::ReplaceText(frame, span.start + keepFront, oldLength - keepFront - keepBack, middle);
  // The handle now covers the new text from the clamped start, so later reads see what was
  // written.
  h_.length = newLength;
  h_.start = span.start;
  // The early return applies only when the new text is the old text plus spaces, the range reaches
  // the end of the text and the old text ends in "\v". Otherwise the cached bounds are dropped,
  // and BoundWidth and BoundHeight fall back to the estimate.
  if (spacesOnLastLine) return;
  // The program lays the new text out again.
  frame.boundWidth.reset();
  frame.boundHeight.reset();
}
int TextRange::Start() const {
  Enter(h_, "TextRange.Start");
  // Start and Length report the clamped span, not the stored one.
  return Clamp(h_, *detail::FlatOf(FrameOf(h_, "TextRange.Start"))).start;
}
int TextRange::Length() const {
  Enter(h_, "TextRange.Length");
  return Clamp(h_, *detail::FlatOf(FrameOf(h_, "TextRange.Length"))).length;
}
int TextRange::Count() const {
  Enter(h_, "TextRange.Count");
  const auto flat = detail::FlatOf(FrameOf(h_, "TextRange.Count"));
  Span span = Clamp(h_, *flat);
  // Counts follow the unit the range was made with. Characters give its length, paragraphs give
  // the number of paragraphs it touches, and a whole range gives 1.
  if (h_.unit == kCharacters) return span.length;
  if (h_.unit == kParagraphs) {
    auto [first, last] = flat->ParagraphsOf(span.start, span.length);
    return last - first + 1;
  }
  return 1;
}
office::TextRange TextRange::Characters(int start, int length) const {
  Enter(h_, "TextRange.Characters");
  const auto flat = detail::FlatOf(FrameOf(h_, "TextRange.Characters"));
  Span span = Clamp(h_, *flat);
  // Positions are relative to this range and 1-based. Start -1 returns the whole range, counted as
  // characters.
  if (start == -1) return Make<office::TextRange>(SubRange(h_, span.start, span.length, kCharacters));
  if (start < 1 || length < -1) Fail("TextRange.Characters", "the value is out of range");
  // Example: for a range at start 5 with length 10, Characters(3, 4) gives from 3 and count min(4,
  // 8) = 4, so the absolute start is 7. Characters(20, 5) gives from 11 and count 0, an empty
  // range at the range's end. Length -1 takes the rest.
  int from = std::min(start, span.length + 1);
  int count = length == -1 ? span.length + 1 - from : std::min(length, span.length + 1 - from);
  return Make<office::TextRange>(SubRange(h_, span.start + from - 1, count, kCharacters));
}
office::TextRange TextRange::Paragraphs(int start, int length) const {
  Enter(h_, "TextRange.Paragraphs");
  const auto flat = detail::FlatOf(FrameOf(h_, "TextRange.Paragraphs"));
  Span span = Clamp(h_, *flat);
  auto [first, last] = flat->ParagraphsOf(span.start, span.length);
  int count = last - first + 1;
  int end = span.start + span.length;  // one past the range
  if (start == -1) return Make<office::TextRange>(SubRange(h_, span.start, span.length, kParagraphs));
  if (start < 1 || length < -1) Fail("TextRange.Paragraphs", "the value is out of range");
  // Asking past the last paragraph yields an empty range at the range's end rather than a failure.
  if (start > count) return Make<office::TextRange>(SubRange(h_, end, 0, kParagraphs));
  int p = first + start - 1;
  // paragraphStart is 0-based, hence the +1. The range's own start wins when the first paragraph
  // begins before the range.
  int from = std::max(flat->paragraphStart[static_cast<std::size_t>(p)] + 1, span.start);
  if (length == 0) return Make<office::TextRange>(SubRange(h_, from, 0, kParagraphs));
  // Length -1 runs to the range's last paragraph; otherwise the count is capped at that paragraph.
  int lastWanted = length == -1 ? last : std::min(last, p + length - 1);
  // The end is capped at the range's end, so a range cut mid-paragraph stays cut. max(0, …) keeps
  // the length from going negative.
  int to = std::min(flat->ParagraphEnd(lastWanted) + 1, end);  // one past, counting from 1
  return Make<office::TextRange>(SubRange(h_, from, std::max(0, to - from), kParagraphs));
}
office::ParagraphFormat TextRange::ParagraphFormat() const {
  Enter(h_, "TextRange.ParagraphFormat");
  FrameOf(h_, "TextRange.ParagraphFormat");
  // The stored, unclamped span is passed on, and it is clamped when a value is read.
  return Make<office::ParagraphFormat>(SubRange(h_, h_.start, h_.length, h_.unit));
}
office::Font TextRange::Font() const {
  Enter(h_, "TextRange.Font");
  FrameOf(h_, "TextRange.Font");
  return Make<office::Font>(SubRange(h_, h_.start, h_.length, h_.unit));
}
int TextRange::IndentLevel() const {
  Enter(h_, "TextRange.IndentLevel");
  const auto flat = detail::FlatOf(FrameOf(h_, "TextRange.IndentLevel"));
  Span span = Clamp(h_, *flat);
  // -2 marks differing indent levels.
  return SharedFormat(*flat, flat->ParagraphsOf(span.start, span.length),
                      [](const ParagraphFormatData& f) { return f.indentLevel; }, -2);
}
float TextRange::BoundLeft() const {
  Enter(h_, "TextRange.BoundLeft");
  // Derived from the shape's position and margin only, whatever the range.
  return h_.shape->left + FrameOf(h_, "TextRange.BoundLeft").marginLeft;
}
float TextRange::BoundTop() const {
  Enter(h_, "TextRange.BoundTop");
  return h_.shape->top + FrameOf(h_, "TextRange.BoundTop").marginTop;
}
float TextRange::BoundWidth() const {
  Enter(h_, "TextRange.BoundWidth");
  const TextFrameData& frame = FrameOf(h_, "TextRange.BoundWidth");
  const auto flat = detail::FlatOf(frame);
  Span span = Clamp(h_, *flat);
  // The cached width is used only for a range covering the whole text. Any other span, or a
  // missing cache, is estimated from the flattened text.
  if (frame.boundWidth && span.start == 1 && span.length == flat->Length()) return *frame.boundWidth;
  return detail::EstimateBounds(*flat, span.start, span.length).first;
}
float TextRange::BoundHeight() const {
  Enter(h_, "TextRange.BoundHeight");
  const TextFrameData& frame = FrameOf(h_, "TextRange.BoundHeight");
  const auto flat = detail::FlatOf(frame);
  Span span = Clamp(h_, *flat);
  // Same rule as BoundWidth, for the height.
  if (frame.boundHeight && span.start == 1 && span.length == flat->Length()) return *frame.boundHeight;
  return detail::EstimateBounds(*flat, span.start, span.length).second;
}
office::ActionSettings TextRange::ActionSettings() const {
  Enter(h_, "TextRange.ActionSettings");
  FrameOf(h_, "TextRange.ActionSettings");
  return Make<office::ActionSettings>(SubRange(h_, h_.start, h_.length, h_.unit));
}

// ---- ParagraphFormat and bullets ----

namespace {
template <class T, class Get>
T ParagraphValue(const Handle& h, std::string_view member, Get get, T mixed) {
  // Reads a paragraph-format field across all paragraphs the clamped span touches, giving mixed
  // when they differ.
  const auto flat = detail::FlatOf(FrameOf(h, member));
  Span span = Clamp(h, *flat);
  return SharedFormat(*flat, flat->ParagraphsOf(span.start, span.length), get, mixed);
}
}  // namespace

int ParagraphFormat::Alignment() const {
  Enter(h_, "ParagraphFormat.Alignment");
  return ParagraphValue(h_, "ParagraphFormat.Alignment", [](const ParagraphFormatData& f) { return f.alignment; },
                        ppAlignmentMixed);
}
float ParagraphFormat::SpaceBefore() const {
  Enter(h_, "ParagraphFormat.SpaceBefore");
  // -2.0 marks differing values for these float fields.
  return ParagraphValue(h_, "ParagraphFormat.SpaceBefore",
                        [](const ParagraphFormatData& f) { return f.spaceBefore; }, -2.0f);
}
float ParagraphFormat::SpaceWithin() const {
  Enter(h_, "ParagraphFormat.SpaceWithin");
  return ParagraphValue(h_, "ParagraphFormat.SpaceWithin",
                        [](const ParagraphFormatData& f) { return f.spaceWithin; }, -2.0f);
}
float ParagraphFormat::SpaceAfter() const {
  Enter(h_, "ParagraphFormat.SpaceAfter");
  return ParagraphValue(h_, "ParagraphFormat.SpaceAfter",
                        [](const ParagraphFormatData& f) { return f.spaceAfter; }, -2.0f);
}
int ParagraphFormat::TextDirection() const {
  Enter(h_, "ParagraphFormat.TextDirection");
  return ParagraphValue(h_, "ParagraphFormat.TextDirection", [](const ParagraphFormatData& f) { return f.textDirection; },
                        ppDirectionMixed);
}
office::BulletFormat ParagraphFormat::Bullet() const {
  Enter(h_, "ParagraphFormat.Bullet");
  return Make<office::BulletFormat>(SubRange(h_, h_.start, h_.length, h_.unit));
}

int BulletFormat::Visible() const {
  Enter(h_, "BulletFormat.Visible");
  return ParagraphValue(h_, "BulletFormat.Visible", [](const ParagraphFormatData& f) { return f.bullet.visible; },
                        msoTriStateMixed);
}
int BulletFormat::Type() const {
  Enter(h_, "BulletFormat.Type");
  return ParagraphValue(h_, "BulletFormat.Type", [](const ParagraphFormatData& f) { return f.bullet.type; },
                        ppBulletMixed);
}
int BulletFormat::Style() const {
  Enter(h_, "BulletFormat.Style");
  return ParagraphValue(h_, "BulletFormat.Style", [](const ParagraphFormatData& f) { return f.bullet.style; },
                        ppBulletStyleMixed);
}
int BulletFormat::Character() const {
  Enter(h_, "BulletFormat.Character");
  return ParagraphValue(h_, "BulletFormat.Character",
                        [](const ParagraphFormatData& f) { return f.bullet.character; }, -2);
}
float BulletFormat::RelativeSize() const {
  Enter(h_, "BulletFormat.RelativeSize");
  return ParagraphValue(h_, "BulletFormat.RelativeSize",
                        [](const ParagraphFormatData& f) { return f.bullet.relativeSize; }, -2.0f);
}
int BulletFormat::StartValue() const {
  Enter(h_, "BulletFormat.StartValue");
  return ParagraphValue(h_, "BulletFormat.StartValue",
                        [](const ParagraphFormatData& f) { return f.bullet.startValue; }, -2);
}
office::Font BulletFormat::Font() const {
  Enter(h_, "BulletFormat.Font");
  Handle h = SubRange(h_, h_.start, h_.length, h_.unit);
  // The flag makes Font read the paragraphs' bullet font instead of the runs' font, and Font.Color
  // passes it to the colour slot as the bullet switch.
  h.flag = true;
  return Make<office::Font>(std::move(h));
}

// ---- Font ----

namespace {
template <class T, class Get>
T FontValue(const Handle& h, std::string_view member, Get get, T mixed) {
  const auto flat = detail::FlatOf(FrameOf(h, member));
  Span span = Clamp(h, *flat);
  // Bullet fonts are compared per paragraph, text fonts per run.
  if (h.flag)
    return SharedFormat(*flat, flat->ParagraphsOf(span.start, span.length),
                        [&](const ParagraphFormatData& f) { return get(f.bullet.font); }, mixed);
  return Shared(flat->RunsOf(span.start, span.length), [&](const RunData& r) { return get(r.font); }, mixed);
}
}  // namespace

std::string Font::Name() const {
  Enter(h_, "Font.Name");
  // Differing names come back as an empty string.
  return FontValue(h_, "Font.Name", [](const FontData& f) { return f.name; }, std::string());
}
float Font::Size() const {
  Enter(h_, "Font.Size");
  return FontValue(h_, "Font.Size", [](const FontData& f) { return f.size; }, -2.0f);
}
int Font::Bold() const {
  Enter(h_, "Font.Bold");
  return FontValue(h_, "Font.Bold", [](const FontData& f) { return f.bold; }, msoTriStateMixed);
}
int Font::Italic() const {
  Enter(h_, "Font.Italic");
  return FontValue(h_, "Font.Italic", [](const FontData& f) { return f.italic; }, msoTriStateMixed);
}
int Font::Underline() const {
  Enter(h_, "Font.Underline");
  return FontValue(h_, "Font.Underline", [](const FontData& f) { return f.underline; }, msoTriStateMixed);
}
office::ColorFormat Font::Color() const {
  Enter(h_, "Font.Color");
  const auto flat = detail::FlatOf(FrameOf(h_, "Font.Color"));
  // The span is clamped now and fixed into the slot, so the slot does not follow later changes to
  // the range's extent.
  Span span = Clamp(h_, *flat);
  return MakeColor(h_, std::make_shared<TextColorSlot>(h_.shape, span.start, span.length, h_.flag));
}

// ---- Actions ----

int ActionSettings::Count() const {
  Enter(h_, "ActionSettings.Count");
  // There are always two settings. Item accepts 1 or 2, which is used as an index into each run's
  // actions.
  return 2;
}
office::ActionSetting ActionSettings::Item(int index) const {
  Enter(h_, "ActionSettings.Item");
  CheckIndex("ActionSettings.Item", index, 2);
  Handle h = SubRange(h_, h_.start, h_.length, h_.unit);
  h.index = index;
  return Make<office::ActionSetting>(std::move(h));
}

namespace {
ActionData ActionOf(const Handle& h, std::string_view member) {
  const auto flat = detail::FlatOf(FrameOf(h, member));
  Span span = Clamp(h, *flat);
  auto runs = flat->RunsOf(span.start, span.length);
  std::size_t which = static_cast<std::size_t>(h.index) - 1;
  // The whole ActionData of the first run is taken, and only its action field is merged: it
  // becomes ppActionMixed when any run differs. Address and subAddress therefore come from the
  // first run.
  ActionData action = runs.front()->actions[which];
  for (const RunData* run : runs)
    if (run->actions[which].action != action.action) action.action = ppActionMixed;
  return action;
}
}  // namespace

int ActionSetting::Action() const {
  Enter(h_, "ActionSetting.Action");
  return ActionOf(h_, "ActionSetting.Action").action;
}
office::Hyperlink ActionSetting::Hyperlink() const {
  Enter(h_, "ActionSetting.Hyperlink");
  return Make<office::Hyperlink>(SubRange(h_, h_.start, h_.length, h_.unit));
}
std::string Hyperlink::Address() const {
  Enter(h_, "Hyperlink.Address");
  Handle h = h_;
  // A handle with no action index (0) reads the mouse-click action.
  if (h.index == 0) h.index = ppMouseClick;
  return ActionOf(h, "Hyperlink.Address").address;
}
std::string Hyperlink::SubAddress() const {
  Enter(h_, "Hyperlink.SubAddress");
  Handle h = h_;
  if (h.index == 0) h.index = ppMouseClick;
  return ActionOf(h, "Hyperlink.SubAddress").subAddress;
}

// ---- Ruler ----

office::RulerLevels Ruler::Levels() const {
  Enter(h_, "Ruler.Levels");
  return Make<office::RulerLevels>(Part(h_));
}
office::TabStops Ruler::TabStops() const {
  Enter(h_, "Ruler.TabStops");
  return Make<office::TabStops>(Part(h_));
}
int RulerLevels::Count() const {
  Enter(h_, "RulerLevels.Count");
  return static_cast<int>(FrameOf(h_, "RulerLevels.Count").ruler.levels.size());
}
office::RulerLevel RulerLevels::Item(int index) const {
  Enter(h_, "RulerLevels.Item");
  CheckIndex("RulerLevels.Item", index, static_cast<int>(FrameOf(h_, "RulerLevels.Item").ruler.levels.size()));
  Handle h = Part(h_);
  h.index = index;
  return Make<office::RulerLevel>(std::move(h));
}
float RulerLevel::FirstMargin() const {
  Enter(h_, "RulerLevel.FirstMargin");
  // The level index was validated by RulerLevels.Item and is not checked again, unlike tab stops.
  return FrameOf(h_, "RulerLevel.FirstMargin").ruler.levels[static_cast<std::size_t>(h_.index) - 1].firstMargin;
}
float RulerLevel::LeftMargin() const {
  Enter(h_, "RulerLevel.LeftMargin");
  return FrameOf(h_, "RulerLevel.LeftMargin").ruler.levels[static_cast<std::size_t>(h_.index) - 1].leftMargin;
}
int TabStops::Count() const {
  Enter(h_, "TabStops.Count");
  return static_cast<int>(FrameOf(h_, "TabStops.Count").ruler.tabStops.size());
}
office::TabStop TabStops::Item(int index) const {
  Enter(h_, "TabStops.Item");
  CheckIndex("TabStops.Item", index, static_cast<int>(FrameOf(h_, "TabStops.Item").ruler.tabStops.size()));
  Handle h = Part(h_);
  h.index = index;
  return Make<office::TabStop>(std::move(h));
}
float TabStops::DefaultSpacing() const {
  Enter(h_, "TabStops.DefaultSpacing");
  return FrameOf(h_, "TabStops.DefaultSpacing").ruler.defaultSpacing;
}

namespace {
const TabStopData& TabOf(const Handle& h, std::string_view member) {
  const auto& stops = FrameOf(h, member).ruler.tabStops;
  CheckIndex(member, h.index, static_cast<int>(stops.size()));  // a tab stop removed since
  return stops[static_cast<std::size_t>(h.index) - 1];
}
}  // namespace

int TabStop::Type() const {
  Enter(h_, "TabStop.Type");
  return TabOf(h_, "TabStop.Type").type;
}
float TabStop::Position() const {
  Enter(h_, "TabStop.Position");
  return TabOf(h_, "TabStop.Position").position;
}

}  // namespace tavelo::office
