// The slide list file slides.xml: its exact text as the builder and the editing dialog write it,
// and the editing dialog's reading rules.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "XmlText.h"

namespace tavelo {

inline constexpr char kSlidesFileName[] = "slides.xml";
inline constexpr std::string_view kSlidesXmlDeclaration = "<?xml version='1.0' encoding='ISO-8859-1' ?>\n";
inline constexpr std::string_view kBuilderSlidesXmlEnd = "</Slides>\n";
inline constexpr std::string_view kDialogSlidesXmlEnd = "</Slides>";

// One slide as the editing dialog holds it. Texts are UTF-8; notes hold line breaks as "\r\n".
struct SlideRecord {
  std::string title;
  std::string notes;
  std::string duration;
  std::string folder;  // with its trailing separator
  std::string movie;   // "Slide<i>.swf"

  bool operator==(const SlideRecord&) const = default;
};

// Notes as a record holds them: every line feed becomes carriage return and line feed (one that
// already has its return keeps it).
std::string NotesWithCrLf(const std::string& notes);

struct SlideList {
  std::string title;  // the presentation title; empty when the file names none
  std::vector<SlideRecord> slides;
  // Whether the converter said the player's page loads its fallback faces from the first slide on.
  // The font files it named are not kept: slides from elsewhere may use other faces.
  bool fallbackFaces = false;
};

// Pieces of the text, shared by both writers. The builder collects its text with these while it
// walks: SlidesXmlHead(), then per slide SlideEntryBegin, any number of SlideEntryNotes and
// SlideEntryEnd, then kBuilderSlidesXmlEnd. Builder texts go in TextForm::Builder, the dialog's in
// TextForm::Plain; both come out escaped so that readers decode the original characters.
std::string SlidesXmlHead();                                                  // declaration, "<Slides>\n"
// The same naming the font files the player's text is drawn with (space-separated names of
// fonts/NAME.ttf; none: every face), with fonts="fallback" when it needs its fallback faces from its first slide on.
std::string SlidesXmlHeadWithFaces(bool fallbackFaces, std::optional<std::string_view> faces);  // "<Slides fonts=.. faces=..>\n"
std::string PresentationTitleEntry(std::string_view title, TextForm form);    // "<title>T</title>\n"
std::string SlideEntryBegin(std::string_view title, TextForm form);           // "<slide>\n<title>t</title>\n"
std::string SlideEntryNotes(std::string_view notes, TextForm form);           // "<notes>n</notes>\n"
std::string SlideEntryEnd(std::string_view duration, TextForm form);          // "<sound>d</sound>\n</slide>\n"

// The editing dialog's whole file: head, the presentation title, one entry per record (exactly one
// notes element each), "</Slides>" without a line feed.
std::string SlideListText(const SlideList& list);
bool WriteSlideList(const std::string& path, const SlideList& list);

// One slide as the builder meets it; for tests and callers that hold the whole list at once.
struct BuilderSlide {
  std::string title;
  std::vector<std::string> notes;  // one per Notes element of the slide
  std::string duration;
};
// The builder's whole file: head, the entries, "</Slides>\n"; texts in TextForm::Builder.
std::string BuilderSlideListText(const std::vector<BuilderSlide>& slides);

enum class SlideListStatus {
  Loaded,
  Missing,    // no slides.xml in the folder: "There are no presentations in this folder."
  NotParsed,  // the file does not parse: nothing is read, no message
};

// Reads folder + "slides.xml" (folder with its trailing separator). Only a Loaded result changes
// `list`: the title and a new list of records (movie "Slide<i>.swf" by position among the slide
// elements, folder = the given folder); within a slide the later title, notes or sound wins, an
// element without text sets nothing, and every line feed in the notes becomes "\r\n".
SlideListStatus ReadSlideList(const std::string& folder, SlideList& list);
SlideListStatus ParseSlideList(std::string_view bytes, const std::string& folder, SlideList& list);

}  // namespace tavelo
