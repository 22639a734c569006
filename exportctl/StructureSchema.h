// The element tree of structure.xml: element names and the order of every element's children.
#pragma once

#include <span>
#include <string_view>

namespace tavelo::structure {

// Element and attribute names, spelled as the document spells them.
inline constexpr char kSlides[] = "Slides";
inline constexpr char kPageSetup[] = "PageSetup";
inline constexpr char kSlideWidth[] = "SlideWidth";
inline constexpr char kSlideHeight[] = "SlideHeight";
inline constexpr char kSlideMaster[] = "SlideMaster";
inline constexpr char kTitleMaster[] = "TitleMaster";
inline constexpr char kNoSlideMaster[] = "NoSlideMaster";
inline constexpr char kNoTitleMaster[] = "NoTitleMaster";
inline constexpr char kSlide[] = "Slide";
inline constexpr char kName[] = "Name";
inline constexpr char kBackground[] = "Background";
inline constexpr char kBackgroundStyle[] = "BackgroundStyle";
inline constexpr char kDisplayMaster[] = "DisplayMaster";
inline constexpr char kNotes[] = "Notes";
inline constexpr char kObject[] = "Object";
inline constexpr char kText[] = "Text";
inline constexpr char kRuler[] = "Ruler";
inline constexpr char kTabStopLeft[] = "TabStopLeft";
inline constexpr char kDefaultSpacing[] = "DefaultSpacing";
inline constexpr char kParagraph[] = "Paragraph";
inline constexpr char kContent[] = "Content";
inline constexpr char kWord[] = "Word";
inline constexpr char kBullet[] = "Bullet";
inline constexpr char kImage[] = "Image";
inline constexpr char kSound[] = "Sound";
inline constexpr char kVideo[] = "Video";
inline constexpr char kAutoShape[] = "AutoShape";
inline constexpr char kLine[] = "Line";
inline constexpr char kConnector[] = "Connector";
inline constexpr char kAnimation[] = "Animation";
inline constexpr char kPageNumber[] = "PageNumber";
inline constexpr char kType[] = "Type";
inline constexpr char kBackgroundColor[] = "BackgroundColor";
inline constexpr char kSrcElement[] = "src";     // child of a fill description
inline constexpr char kSrcAttribute[] = "src";   // on Image, Sound, Video
inline constexpr char kNameAttribute[] = "name";  // on Object

// Fixed positions the writers address (0-based child index).
inline constexpr int kRulerIndex = 6;               // Ruler within Text
inline constexpr int kFirstParagraphIndex = 7;      // Paragraph N (from 1) is child N + 6 of Text
inline constexpr int kContentIndex = 6;             // Content within Paragraph
inline constexpr int kBulletIndex = 7;              // Bullet within Paragraph
inline constexpr int kBackgroundStyleIndex = 7;     // BackgroundStyle within AutoShape
inline constexpr int kSlideBackgroundIndex = 1;     // Background within Slide
// Position of the first Slide under Slides (PageSetup is 0).
inline constexpr int kFirstSlideIndexNormal = 3;
constexpr int FirstSlideIndexTemplate(int templateCount) { return 2 * templateCount + 1; }

// A child that one writer creates along with its element.
struct ChildSpec {
  std::string_view name;
  bool container = false;  // created empty; other writers fill it (Content, BackgroundStyle, Background)
};

// What the one writer of an element appends: its attribute (empty when none) and its children in
// order. Children appended later by other writers (Ruler and Paragraphs of Text, TabStopLeft and
// DefaultSpacing of Ruler, Bullet of Paragraph, Objects of Slide) are not in this list.
struct ElementSpec {
  std::string_view name;
  std::string_view attribute;
  std::span<const ChildSpec> children;
};

// The spec of an element written as one record, or nullptr for other names. Covers PageSetup,
// Slide, Text, Ruler, Paragraph, Word, Bullet, Image, Sound, Video, AutoShape, Line, Connector,
// Animation and PageNumber.
const ElementSpec* FindElementSpec(std::string_view name);

// The ten margins of a Ruler ("FirstMargin1", "LeftMargin1", ... "LeftMargin5").
std::span<const ChildSpec> RulerMargins();

}  // namespace tavelo::structure
