// The element tree of structure.xml: its names, its value words and the order of every element's
// children.
#pragma once

#include <span>
#include <string_view>

namespace tavelo::structure {

// The vocabulary of structure.xml, shared by the export control's writers and the builder's walker:
// element names, value children and the words both sides compare, spelled as the document spells
// them. Write and read through these names only, so the two sides cannot drift apart.

// Elements: the document, its masters and slides, and what a slide holds.
inline constexpr char kSlides[] = "Slides";
inline constexpr char kPageSetup[] = "PageSetup";
inline constexpr char kSlideMaster[] = "SlideMaster";
inline constexpr char kTitleMaster[] = "TitleMaster";
inline constexpr char kNoSlideMaster[] = "NoSlideMaster";
inline constexpr char kNoTitleMaster[] = "NoTitleMaster";
inline constexpr char kSlide[] = "Slide";
inline constexpr char kBackground[] = "Background";
inline constexpr char kBackgroundStyle[] = "BackgroundStyle";
inline constexpr char kDisplayMaster[] = "DisplayMaster";
inline constexpr char kNotes[] = "Notes";
inline constexpr char kObject[] = "Object";
inline constexpr char kAnimation[] = "Animation";
inline constexpr char kText[] = "Text";
inline constexpr char kRuler[] = "Ruler";
inline constexpr char kParagraph[] = "Paragraph";
inline constexpr char kContent[] = "Content";
inline constexpr char kWord[] = "Word";
inline constexpr char kBullet[] = "Bullet";
inline constexpr char kImage[] = "Image";
inline constexpr char kSound[] = "Sound";
inline constexpr char kVideo[] = "Video";
inline constexpr char kFlash[] = "Flash";  // read by the walker; the writers have no Flash element yet
inline constexpr char kAutoShape[] = "AutoShape";
inline constexpr char kLine[] = "Line";
inline constexpr char kConnector[] = "Connector";
inline constexpr char kPageNumber[] = "PageNumber";
// The name the walker's page-number handler answers to; the writer's PageNumber is not it.
inline constexpr char kPageNumberTemp[] = "PageNumber-temp";

// Attributes.
inline constexpr char kSrcAttribute[] = "src";    // on Image, Sound, Video
inline constexpr char kNameAttribute[] = "name";  // on Object

// Value children (elements whose text is one value).
inline constexpr char kSlideWidth[] = "SlideWidth";
inline constexpr char kSlideHeight[] = "SlideHeight";
inline constexpr char kName[] = "Name";
inline constexpr char kPosX[] = "PosX";
inline constexpr char kPosY[] = "PosY";
inline constexpr char kWidth[] = "Width";
inline constexpr char kHeight[] = "Height";
inline constexpr char kRotation[] = "Rotation";
inline constexpr char kType[] = "Type";
// Fill descriptions (Background, BackgroundStyle).
inline constexpr char kBackgroundColor[] = "BackgroundColor";
inline constexpr char kSrcElement[] = "src";
inline constexpr char kGradientColorType[] = "GradientColorType";
inline constexpr char kForeColor[] = "ForeColor";
inline constexpr char kBackColor[] = "BackColor";
inline constexpr char kGradientStyle[] = "GradientStyle";
inline constexpr char kGradientVariant[] = "GradientVariant";
inline constexpr char kPresetGradientType[] = "PresetGradientType";
// Text frames.
inline constexpr char kSpaceWithin[] = "SpaceWithin";
inline constexpr char kFirstMarginPrefix[] = "FirstMargin";  // + level 1 to 5, as in these:
inline constexpr char kLeftMarginPrefix[] = "LeftMargin";
inline constexpr char kFirstMargin1[] = "FirstMargin1";
inline constexpr char kLeftMargin1[] = "LeftMargin1";
inline constexpr char kFirstMargin2[] = "FirstMargin2";
inline constexpr char kLeftMargin2[] = "LeftMargin2";
inline constexpr char kFirstMargin3[] = "FirstMargin3";
inline constexpr char kLeftMargin3[] = "LeftMargin3";
inline constexpr char kFirstMargin4[] = "FirstMargin4";
inline constexpr char kLeftMargin4[] = "LeftMargin4";
inline constexpr char kFirstMargin5[] = "FirstMargin5";
inline constexpr char kLeftMargin5[] = "LeftMargin5";
inline constexpr char kTabStopLeft[] = "TabStopLeft";
inline constexpr char kDefaultSpacing[] = "DefaultSpacing";
inline constexpr char kNumber[] = "Number";
inline constexpr char kIndent[] = "Indent";
inline constexpr char kAlignment[] = "Alignment";
inline constexpr char kSpaceBefore[] = "SpaceBefore";
inline constexpr char kSpaceAfter[] = "SpaceAfter";
// only on a paragraph that runs right to left, right after its Content
inline constexpr char kTextDirection[] = "TextDirection";
// only on a Text whose Width is its frame's width inside the margins: that width in points with
// its fraction, which decides where the lines break; right after SpaceWithin
inline constexpr char kExactWidth[] = "ExactWidth";
// only on a Text whose box is its text's own bounds and whose frame sets the text from its top or
// its bottom (the middle says nothing): where the player places its own lines in the box; after
// ExactWidth
inline constexpr char kVerticalAnchor[] = "VerticalAnchor";
inline constexpr char kFont[] = "Font";
inline constexpr char kSize[] = "Size";
inline constexpr char kBold[] = "Bold";
inline constexpr char kItalic[] = "Italic";
inline constexpr char kUnderline[] = "Underline";
inline constexpr char kColor[] = "Color";
inline constexpr char kHyperlink[] = "Hyperlink";
inline constexpr char kContentWord[] = "ContentWord";
inline constexpr char kBulletType[] = "BulletType";
inline constexpr char kBulletStyle[] = "BulletStyle";
inline constexpr char kBulletCharacter[] = "BulletCharacter";
inline constexpr char kBulletRelativeSize[] = "BulletRelativeSize";
inline constexpr char kBulletStartValue[] = "BulletStartValue";
inline constexpr char kBulletFont[] = "BulletFont";
inline constexpr char kBulletColor[] = "BulletColor";
// Videos.
inline constexpr char kPlayOnEntry[] = "PlayOnEntry";
inline constexpr char kRewind[] = "Rewind";
inline constexpr char kStop[] = "Stop";
inline constexpr char kHide[] = "Hide";
inline constexpr char kLoop[] = "Loop";
inline constexpr char kPause[] = "Pause";
inline constexpr char kVideoAnimation[] = "VideoAnimation";
// Auto shapes. The export control has always written the dash word under "Tickness".
inline constexpr char kAlphaFill[] = "AlphaFill";
inline constexpr char kFillVisible[] = "FillVisible";
inline constexpr char kTickness[] = "Tickness";
inline constexpr char kThickness[] = "Thickness";  // the walker reads this spelling too
inline constexpr char kRGBLine[] = "RGBLine";
inline constexpr char kLineWeight[] = "LineWeight";
inline constexpr char kLineVisible[] = "LineVisible";
inline constexpr char kLineBackcolor[] = "Line_backcolor";
inline constexpr char kAdjustments[] = "Adjustments";
inline constexpr char kFlip[] = "Flip";
// only where the box in whole points is not the shape's own: its left, top, width and height in
// points with their fractions, "x:y:w:h", which place thin outlines on the right pixel; after Flip
// (an auto shape's) or as the last child (a line's or connector's)
inline constexpr char kExactBox[] = "ExactBox";
// The blurred shadow the player draws under an auto shape, its last child where it casts one.
inline constexpr char kShadow[] = "Shadow";
inline constexpr char kShadowColor[] = "ShadowColor";
inline constexpr char kShadowOffsetX[] = "ShadowOffsetX";
inline constexpr char kShadowOffsetY[] = "ShadowOffsetY";
inline constexpr char kShadowTransparency[] = "ShadowTransparency";
inline constexpr char kShadowBlur[] = "ShadowBlur";
// Lines and connectors.
inline constexpr char kHorizontalFlip[] = "HorizontalFlip";
inline constexpr char kVerticalFlip[] = "VerticalFlip";
inline constexpr char kBeginArrowheadLength[] = "BeginArrowheadLength";
inline constexpr char kBeginArrowheadStyle[] = "BeginArrowheadStyle";
inline constexpr char kBeginArrowheadWidth[] = "BeginArrowheadWidth";
inline constexpr char kEndArrowheadLength[] = "EndArrowheadLength";
inline constexpr char kEndArrowheadStyle[] = "EndArrowheadStyle";
inline constexpr char kEndArrowheadWidth[] = "EndArrowheadWidth";
inline constexpr char kDashStyle[] = "DashStyle";
inline constexpr char kStyle[] = "Style";
inline constexpr char kPattern[] = "Pattern";
inline constexpr char kTransparency[] = "Transparency";
inline constexpr char kWeight[] = "Weight";
// Animations.
inline constexpr char kAnimationOrder[] = "AnimationOrder";
inline constexpr char kAdvanceMode[] = "AdvanceMode";
inline constexpr char kEntryEffect[] = "EntryEffect";
inline constexpr char kAfterEffect[] = "AfterEffect";
inline constexpr char kAnimateBackground[] = "AnimateBackground";
inline constexpr char kTextLevelEffect[] = "TextLevelEffect";
inline constexpr char kAdvanceTime[] = "AdvanceTime";
// Page numbers.
inline constexpr char kColorRGB[] = "ColorRGB";

// Value words both sides use: the writers write them (StructureValues) and the walker compares
// them or takes them as its defaults.
namespace word {
inline constexpr char kFillSolid[] = "FillSolid";
inline constexpr char kFillGradient[] = "FillGradient";
inline constexpr char kFillPicture[] = "FillPicture";
// DisplayMaster: a master's element name and number, or this word and a number when the slide
// does not show its master's shapes.
inline constexpr char kNoMasterShapes[] = "False";
inline constexpr char kAlignLeft[] = "left";
inline constexpr char kRightToLeft[] = "ppDirectionRightToLeft";
inline constexpr char kAnchorTop[] = "msoAnchorTop";
inline constexpr char kAnchorBottom[] = "msoAnchorBottom";
inline constexpr char kRectangle[] = "Rectangle";
inline constexpr char kDashSolid[] = "Solid";
inline constexpr char kLineSingle[] = "Single";
inline constexpr char kArrowheadMedium[] = "Medium";
inline constexpr char kArrowheadNone[] = "None";
inline constexpr char kAdvanceOnTime[] = "ppAdvanceOnTime";
inline constexpr char kEffectFlyFromLeft[] = "ppEffectFlyFromLeft";
inline constexpr char kAfterEffectNothing[] = "ppAfterEffectNothing";
inline constexpr char kAnimateLevelNone[] = "ppAnimateLevelNone";
inline constexpr char kBulletNumbered[] = "ppBulletNumbered";
inline constexpr char kBulletTradChinPeriod[] = "ppBulletTradChinPeriod";
}  // namespace word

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
struct ChildRule {
  std::string_view name;
  bool container = false;  // created empty; other writers fill it (Content, BackgroundStyle, Background)
};

// What the one writer of an element appends: its attribute (empty when none) and its children in
// order. Children appended later by other writers (Ruler and Paragraphs of Text, TabStopLeft and
// DefaultSpacing of Ruler, Bullet of Paragraph, Objects of Slide) are not in this list.
struct ElementRule {
  std::string_view name;
  std::string_view attribute;
  std::span<const ChildRule> children;
};

// Every element written as one record, in a fixed order.
std::span<const ElementRule> ElementRules();

// The rule of an element written as one record, or nullptr for other names. Covers PageSetup,
// Slide, Text, Ruler, Paragraph, Word, Bullet, Image, Sound, Video, AutoShape, Line, Connector,
// Animation and PageNumber.
const ElementRule* FindElementRule(std::string_view name);

// The ten margins of a Ruler ("FirstMargin1", "LeftMargin1", ... "LeftMargin5").
std::span<const ChildRule> RulerMargins();

}  // namespace tavelo::structure
