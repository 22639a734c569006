/*
 * Keeps a text frame as paragraphs of styled runs and serves reads from a flat, cached,
 * per-code-point copy in which a "\r" separates paragraphs and positions are 1-based. Edits go the
 * other way. Explode turns the frame into one editable character per position plus an end
 * sentinel, ReplaceText or RestyleText changes that list, and Rebuild regroups it into paragraphs
 * and runs. Rebuild then calls TextChanged so that the next FlatOf flattens again; any other code
 * that changes frame.paragraphs must do the same.
 */
#include "TextModel.h"

#include <algorithm>

namespace tavelo::office::detail {

namespace {
// Function-local statics give frames with no runs or no paragraphs an address that stays valid for
// the whole program.
const RunData& DefaultRun() {
  static const RunData run;
  return run;
}
const ParagraphFormatData& DefaultFormat() {
  static const ParagraphFormatData format;
  return format;
}

// This reads a UTF-8 lead byte: 0xC3 gives 2 and 0xE2 gives 3, while a lone continuation byte such
// as 0xA9 counts as 1.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;  // a stray byte stands for itself
}
}  // namespace

// The code copies only as many continuation bytes as are actually present, so a cut sequence ends
// early. For example "\xC3" followed by "A" yields "\xC3" and then "A", while "\xC3\xA9" yields a
// single two-byte point.
std::vector<std::string> CodePoints(std::string_view text) {
  std::vector<std::string> points;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = static_cast<std::size_t>(SequenceLength(static_cast<unsigned char>(text[i])));
    std::size_t k = 1;
    while (k < n && i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80) ++k;
    points.emplace_back(text.substr(i, k));
    i += k;
  }
  return points;
}

// Two paragraphs "ab" and "c" flatten to a, b, \r, c with paragraphStart {0, 3}, and the mark
// takes the last run and the index of the paragraph it ends. An empty frame still gets one
// paragraph, starting at 0 with the default format.
FlatText Flatten(const TextFrameData& frame) {
  FlatText flat;
  int count = static_cast<int>(frame.paragraphs.size());
  if (count == 0) {
    flat.paragraphStart.push_back(0);
    flat.paragraphFormat.push_back(&DefaultFormat());
    return flat;
  }
  for (int p = 0; p < count; ++p) {
    const ParagraphData& paragraph = frame.paragraphs[static_cast<std::size_t>(p)];
    flat.paragraphStart.push_back(flat.Length());
    flat.paragraphFormat.push_back(&paragraph.format);
    const RunData* last = paragraph.runs.empty() ? &DefaultRun() : &paragraph.runs.back();
    for (const RunData& run : paragraph.runs)
      for (auto& point : CodePoints(run.text)) flat.chars.push_back({std::move(point), &run, p});
    if (p + 1 < count) flat.chars.push_back({"\r", last, p});
  }
  return flat;
}

// The flat copy is built only when the cache is empty, and builds counts how many times that has
// happened.
std::shared_ptr<const FlatText> FlatOf(const TextFrameData& frame) {
  FlatTextCache& cache = frame.flat;
  if (!cache.text) {
    cache.text = std::make_shared<const FlatText>(Flatten(frame));
    ++cache.builds;
  }
  return cache.text;
}

void TextChanged(TextFrameData& frame) { frame.flat.text.reset(); }

// Takes a 1-based position. With "ab\rc", pos 3 lands on the mark and so in paragraph 0, while pos
// 5 is past the end and gives the last paragraph, as does any position in empty text.
int FlatText::ParagraphAt(int pos) const {
  int index = std::clamp(pos - 1, 0, Length());
  if (index >= Length()) return static_cast<int>(paragraphStart.size()) - 1;
  return chars[static_cast<std::size_t>(index)].paragraph;
}

// Returns a 0-based exclusive end that includes the paragraph's mark, so paragraph 0 of "ab\rc"
// ends at 3.
int FlatText::ParagraphEnd(int paragraph) const {
  if (paragraph + 1 < static_cast<int>(paragraphStart.size()))
    return paragraphStart[static_cast<std::size_t>(paragraph) + 1];
  return Length();
}

std::pair<int, int> FlatText::ParagraphsOf(int start, int length) const {
  int first = ParagraphAt(start);
  if (length <= 0) return {first, first};
  return {first, ParagraphAt(start + length - 1)};
}

// The result always holds at least one run. It gives one entry per character, with repeats kept;
// for a zero length it gives the run at the clamped start, and for a range wholly outside the text
// it gives the last character's run.
std::vector<const RunData*> FlatText::RunsOf(int start, int length) const {
  std::vector<const RunData*> runs;
  if (chars.empty()) {
    runs.push_back(&DefaultRun());
    return runs;
  }
  if (length <= 0) {
    int index = std::clamp(start - 1, 0, Length() - 1);
    runs.push_back(chars[static_cast<std::size_t>(index)].run);
    return runs;
  }
  for (int i = start - 1; i < start - 1 + length && i < Length(); ++i)
    if (i >= 0) runs.push_back(chars[static_cast<std::size_t>(i)].run);
  if (runs.empty()) runs.push_back(chars.back().run);
  return runs;
}

// Positions before 1 or past the end are skipped, so the result can be shorter than length.
std::string FlatText::TextOf(int start, int length) const {
  std::string text;
  for (int i = start - 1; i < start - 1 + length && i < Length(); ++i)
    if (i >= 0) text += chars[static_cast<std::size_t>(i)].ch;
  return text;
}

namespace {
// One character with its format, for edits; the last one stands for the text's end and carries
// the last paragraph's format.
struct Editable {
  // This is empty only for the end sentinel that Explode appends.
  std::string ch;
  RunData style;
  ParagraphFormatData format;
};

// Dropping the text leaves only the font and actions, which is what Rebuild compares when it
// merges characters into runs.
RunData StyleOf(const RunData& run) {
  RunData style = run;
  style.text.clear();
  return style;
}

std::vector<Editable> Explode(const TextFrameData& frame) {
  const std::shared_ptr<const FlatText> flat = FlatOf(frame);
  std::vector<Editable> chars;
  chars.reserve(flat->chars.size() + 1);
  for (const TextChar& c : flat->chars)
    chars.push_back({c.ch, StyleOf(*c.run), *flat->paragraphFormat[static_cast<std::size_t>(c.paragraph)]});
  const ParagraphData* last = frame.paragraphs.empty() ? nullptr : &frame.paragraphs.back();
  // The sentinel carries the last paragraph's last run style and format, or defaults if there is
  // none, so an edit at the very end or in empty text still has a model.
  chars.push_back({"", last && !last->runs.empty() ? StyleOf(last->runs.back()) : RunData{},
                   last ? last->format : ParagraphFormatData{}});
  return chars;
}

// Paragraphs end at each mark and at the end; a paragraph takes its format from where it ends, and
// characters of one format make one run.
void Rebuild(TextFrameData& frame, const std::vector<Editable>& chars) {
  std::vector<ParagraphData> paragraphs;
  ParagraphData current;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Editable& c = chars[i];
    // The sentinel counts as a terminator so that the last paragraph closes, and marks never go
    // into run text.
    bool terminator = c.ch == "\r" || i + 1 == chars.size();
    if (!terminator) {
      // Neighbouring characters with equal font and actions join one run, so "a" and "b" in the
      // same font become a single run "ab".
      if (current.runs.empty() || !(current.runs.back().font == c.style.font) ||
          current.runs.back().actions != c.style.actions) {
        current.runs.push_back(c.style);
      }
      current.runs.back().text += c.ch;
      continue;
    }
    current.format = c.format;
    // An empty paragraph keeps one run in its terminator's style, so the next Explode still sees
    // that style for the paragraph.
    if (current.runs.empty()) current.runs.push_back(c.style);
    paragraphs.push_back(std::move(current));
    current = ParagraphData{};
  }
  frame.paragraphs = std::move(paragraphs);
  TextChanged(frame);
}
}  // namespace

void ReplaceText(TextFrameData& frame, int start, int length, std::string_view text) {
  std::vector<Editable> chars = Explode(frame);
  int size = static_cast<int>(chars.size()) - 1;  // without the end
  // In "ab\rc" (size 4), start 2 and length 1 with text "xy" give from 1 and count 1, with model
  // 'b', and the result is "axy\rc". A "\r" inside the new text splits the paragraph on Rebuild.
  int from = std::clamp(start - 1, 0, size);
  int count = std::clamp(length, 0, size - from);
  // New text takes the format of the first character it replaces, else of the one before it.
  const Editable& model = from < size ? chars[static_cast<std::size_t>(from)]
                          : from > 0  ? chars[static_cast<std::size_t>(from) - 1]
                                      : chars.back();
  std::vector<Editable> inserted;
  for (auto& point : CodePoints(text)) inserted.push_back({std::move(point), model.style, model.format});
  chars.erase(chars.begin() + from, chars.begin() + from + count);
  chars.insert(chars.begin() + from, inserted.begin(), inserted.end());
  Rebuild(frame, chars);
}

void RestyleText(TextFrameData& frame, int start, int length, const std::function<void(RunData&)>& change) {
  std::vector<Editable> chars = Explode(frame);
  int size = static_cast<int>(chars.size()) - 1;
  int from = std::clamp(start - 1, 0, size);
  // The sentinel is never restyled. A mark inside the range is restyled, but Rebuild keeps no
  // style for marks.
  int to = std::clamp(start - 1 + length, from, size);
  for (int i = from; i < to; ++i) change(chars[static_cast<std::size_t>(i)].style);
  Rebuild(frame, chars);
}

// Gives a rough size in which each character is half its font size wide and each line is 1.2 times
// its tallest size, with "\r" or "\v" ending a line. For example, four 10-point characters on one
// line give width 20 and height 12.
std::pair<float, float> EstimateBounds(const FlatText& flat, int start, int length) {
  float width = 0, height = 0, lineWidth = 0, lineHeight = 0;
  auto endLine = [&] {
    width = std::max(width, lineWidth);
    height += lineHeight;
    lineWidth = 0;
    lineHeight = 0;
  };
  for (int i = std::max(start - 1, 0); i < start - 1 + length && i < flat.Length(); ++i) {
    const TextChar& c = flat.chars[static_cast<std::size_t>(i)];
    float size = c.run->font.size;
    lineHeight = std::max(lineHeight, size * 1.2f);
    if (c.ch == "\r" || c.ch == "\v") {
      endLine();
      continue;
    }
    lineWidth += size * 0.5f;
  }
  // An empty range still measures one line, using the height of the run at start.
  if (lineHeight == 0) lineHeight = flat.RunsOf(start, 0).front()->font.size * 1.2f;
  endLine();
  return {width, height};
}

}  // namespace tavelo::office::detail
