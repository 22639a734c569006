// A text frame's paragraphs seen as one run of characters, as text ranges address them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DeckData.h"

namespace tavelo::office::detail {

struct TextChar {
  std::string ch;         // one code point; "\r" for a paragraph mark
  const RunData* run;     // its format (a mark takes its paragraph's last run)
  int paragraph;          // from 0
};

struct FlatText {
  std::vector<TextChar> chars;
  std::vector<int> paragraphStart;  // index of each paragraph's first character
  std::vector<const ParagraphFormatData*> paragraphFormat;

  int Length() const { return static_cast<int>(chars.size()); }
  // The paragraph holding position pos (from 1); Length() + 1 is in the last paragraph.
  int ParagraphAt(int pos) const;
  // Index one past the paragraph's mark (or the text's end for the last paragraph).
  int ParagraphEnd(int paragraph) const;
  // The paragraphs a range touches: [first, last]; an empty range touches the one it stands in.
  std::pair<int, int> ParagraphsOf(int start, int length) const;
  // The characters' format source for a range: its characters, or the one it stands before.
  std::vector<const RunData*> RunsOf(int start, int length) const;
  std::string TextOf(int start, int length) const;
};

FlatText Flatten(const TextFrameData& frame);
// The frame's text flattened once and kept in the frame until TextChanged: every member of a text
// range reads it, so a frame of n characters walked character by character costs O(n), not O(n^2).
std::shared_ptr<const FlatText> FlatOf(const TextFrameData& frame);
// Called after every write to the frame's paragraphs (ReplaceText and RestyleText call it).
void TextChanged(TextFrameData& frame);
std::vector<std::string> CodePoints(std::string_view text);
// Replaces length characters from start (from 1) by text; "\r" in text starts a paragraph.
void ReplaceText(TextFrameData& frame, int start, int length, std::string_view text);
// Changes the format of length characters from start.
void RestyleText(TextFrameData& frame, int start, int length, const std::function<void(RunData&)>& change);
// Width and height the program would lay the range out in, when it does not say itself.
std::pair<float, float> EstimateBounds(const FlatText& flat, int start, int length);

}  // namespace tavelo::office::detail
