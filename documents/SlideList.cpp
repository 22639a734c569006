/*
 * Produces and reads the slide list text. Both writers build it from the same pieces: a head, then
 * per slide a begin entry, notes entries and an end entry, with every text passed through
 * EscapeXmlText in the caller's TextForm. ParseSlideList fills a local list and moves it into the
 * caller's only on success, so a failed parse leaves the caller's list as it was. ReadSlideList
 * tells a missing file apart from one that cannot be read or parsed.
 */
#include "SlideList.h"

#include <cstring>
#include <filesystem>

#include "platform/XmlNode.h"

namespace tavelo {

namespace {

// The name goes in unescaped, so only fixed element names are passed; each element ends its own
// line.
std::string Element(const char* name, std::string_view text, TextForm form) {
  std::string out = "<";
  out += name;
  out += '>';
  out += EscapeXmlText(text, form);
  out += "</";
  out += name;
  out += ">\n";
  return out;
}

}  // namespace

std::string NotesWithCrLf(const std::string& notes) {
  std::string out;
  out.reserve(notes.size() + 8);
  for (std::size_t i = 0; i < notes.size(); ++i) {
    // A return goes in only before a line feed that lacks one: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (notes[i] == '\n' && (i == 0 || notes[i - 1] != '\r')) out += '\r';
    out += notes[i];
  }
  return out;
}

std::string SlidesXmlHead() { return std::string(kSlidesXmlDeclaration) + "<Slides>\n"; }

std::string SlidesXmlHeadWithFaces(bool fallbackFaces, std::optional<std::string_view> faces) {
  std::string head = std::string(kSlidesXmlDeclaration) + "<Slides";
  if (fallbackFaces) head += " fonts=\"fallback\"";
  // The faces text is inserted as given, not escaped: true with "A B" gives <Slides
  // fonts="fallback" faces="A B">.
  if (faces) head += " faces=\"" + std::string(*faces) + "\"";
  return head + ">\n";
}

std::string PresentationTitleEntry(std::string_view title, TextForm form) {
  return Element("title", title, form);
}

std::string SlideEntryBegin(std::string_view title, TextForm form) {
  return "<slide>\n" + Element("title", title, form);
}

std::string SlideEntryNotes(std::string_view notes, TextForm form) { return Element("notes", notes, form); }

std::string SlideEntryEnd(std::string_view duration, TextForm form) {
  return Element("sound", duration, form) + "</slide>\n";
}

std::string SlideListText(const SlideList& list) {
  // the page still loads the fallback faces the converter asked for; every face, whatever it named
  std::string out = list.fallbackFaces ? SlidesXmlHeadWithFaces(true, std::nullopt) : SlidesXmlHead();
  out += PresentationTitleEntry(list.title, TextForm::Plain);
  for (const SlideRecord& r : list.slides) {
    out += SlideEntryBegin(r.title, TextForm::Plain);
    // Every record writes exactly one notes element, even when its notes are empty.
    out += SlideEntryNotes(r.notes, TextForm::Plain);
    out += SlideEntryEnd(r.duration, TextForm::Plain);
  }
  out += kDialogSlidesXmlEnd;
  return out;
}

bool WriteSlideList(const std::string& path, const SlideList& list) {
  return WriteFileBytes(path, SlideListText(list));
}

std::string BuilderSlideListText(const std::vector<BuilderSlide>& slides) {
  std::string out = SlidesXmlHead();
  for (const BuilderSlide& s : slides) {
    out += SlideEntryBegin(s.title, TextForm::Builder);
    for (const std::string& n : s.notes) out += SlideEntryNotes(n, TextForm::Builder);
    out += SlideEntryEnd(s.duration, TextForm::Builder);
  }
  out += kBuilderSlidesXmlEnd;
  return out;
}

SlideListStatus ParseSlideList(std::string_view bytes, const std::string& folder, SlideList& list) {
  pugi::xml_document doc;
  if (!ParseXmlBytes(bytes, doc)) return SlideListStatus::NotParsed;
  SlideList read;
  const pugi::xml_node root = doc.document_element();
  read.fallbackFaces = std::string_view(root.attribute("fonts").value()) == "fallback";
  // Only element children of the root count, and the root's own name is not checked; a title
  // outside any slide sets the presentation title, the later one winning.
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::strcmp(child.name(), "slide") == 0) {
      SlideRecord record;
      for (pugi::xml_node value : child.children()) {
        if (auto text = xml::NamedValue(value, "title")) record.title = std::move(*text);
        else if (auto text = xml::NamedValue(value, "notes")) record.notes = std::move(*text);
        else if (auto text = xml::NamedValue(value, "sound")) record.duration = std::move(*text);
      }
      // Converted after the loop, so only the winning notes text is changed.
      record.notes = NotesWithCrLf(record.notes);
      record.folder = folder;
      // Numbered by position among slide elements only: the third slide is "Slide3.swf" whatever
      // other elements sit between.
      record.movie = "Slide" + std::to_string(read.slides.size() + 1) + ".swf";
      read.slides.push_back(std::move(record));
    } else if (auto text = xml::NamedValue(child, "title")) {
      read.title = std::move(*text);
    }
  }
  list = std::move(read);
  return SlideListStatus::Loaded;
}

SlideListStatus ReadSlideList(const std::string& folder, SlideList& list) {
  const std::string path = folder + kSlidesFileName;
  std::error_code ec;
  // The folder is joined without a separator, so it must end with one; an error while testing
  // counts as missing.
  if (!std::filesystem::exists(path, ec)) return SlideListStatus::Missing;
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return SlideListStatus::NotParsed;
  return ParseSlideList(bytes, folder, list);
}

}  // namespace tavelo
