// The presentation program's object model as the export control uses it: Application down to
// Font, with the program's member names. Every object is a small handle over the deck data (copy it
// freely); a member that fails throws OfficeError naming "Object.Member". Collections count from 1,
// positions and sizes are points, colours OLE colours (red in the low byte), truth values
// tri-states (-1 true, 0 false). A default-constructed handle is an unset object: every member fails.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "DeckData.h"
#include "OfficeError.h"

namespace tavelo::office {

class Application;
class Presentations;
class Presentation;
class PageSetup;
class Designs;
class Design;
class Master;
class Slides;
class Slide;
class NotesPage;
class ColorScheme;
class RGBColor;
class Shapes;
class Placeholders;
class GroupItems;
class Shape;
class Adjustments;
class ConnectorFormat;
class PlaceholderFormat;
class LinkFormat;
class PictureFormat;
class Fill;
class ColorFormat;
class Line;
class ShadowFormat;
class GlowFormat;
class TextFrame;
class TextRange;
class ParagraphFormat;
class BulletFormat;
class Font;
class ActionSettings;
class ActionSetting;
class Hyperlink;
class Ruler;
class RulerLevels;
class RulerLevel;
class TabStops;
class TabStop;
class AnimationSettings;
class PlaySettings;
class SoundFormat;
class HTMLProject;
class HTMLProjectItems;
class HTMLProjectItem;

namespace detail {
struct Session;
struct DeckState;
struct ColorSlot;
struct Access;
// What every object handle holds; which fields are set depends on the object.
struct Handle {
  std::shared_ptr<Session> session;
  std::shared_ptr<DeckState> deck;
  std::shared_ptr<ShapeList> list;  // the collection a shape sits in (shares its owner's life)
  std::shared_ptr<ShapeData> shape;
  std::shared_ptr<SlideData> slide;
  std::shared_ptr<MasterData> master;
  std::shared_ptr<const ColorSlot> color;
  int index = 0;   // Design, RGBColor, ActionSetting, RulerLevel, TabStop
  int start = 1;   // text ranges: first character, from 1
  int length = 0;  // text ranges: characters
  int unit = 0;    // text ranges: what Count counts
  bool flag = false;  // Shapes: placeholders only; Font: a bullet's font; Shape: a background
};
}  // namespace detail

#define TAVELO_OFFICE_HANDLE(Class)          \
 private:                                    \
  friend struct detail::Access;              \
  explicit Class(detail::Handle handle);     \
  detail::Handle h_;                         \
                                             \
 public:                                     \
  Class() = default;                         \
  bool IsSet() const { return h_.session != nullptr; }

class Application {
  TAVELO_OFFICE_HANDLE(Application)
  int WindowState() const;
  void SetWindowState(int state);
  int Visible() const;
  void SetVisible(int visible);
  office::Presentations Presentations() const;
  void Quit();
};

class Presentations {
  TAVELO_OFFICE_HANDLE(Presentations)
  int Count() const;
  office::Presentation Item(int index) const;
  office::Presentation Open(const std::string& fileName, int readOnly = msoFalse, int untitled = msoFalse,
                            int withWindow = msoTrue);
  office::Presentation Add(int withWindow = msoTrue);
};

class Presentation {
  TAVELO_OFFICE_HANDLE(Presentation)
  std::string FullName() const;
  std::string Name() const;
  office::Slides Slides() const;
  office::PageSetup PageSetup() const;
  office::Master SlideMaster() const;
  office::Master TitleMaster() const;  // fails when there is none
  int HasTitleMaster() const;
  office::Designs Designs() const;
  int Saved() const;
  void SetSaved(int saved);
  office::HTMLProject HTMLProject() const;
  void Close();  // never saves; the presentation's objects fail afterwards
  // What opening the file had to change to take it in (groups nested too deep ...), one sentence
  // each; none for a file taken as it is.
  std::vector<std::string> ImportNotes() const;
};

// The presentation as web pages: one item per slide, named "Slide1", "Slide2" ..., whose text is
// the page an HTML export writes for it, each picture as VML image data in a file named after the
// slide, the picture's number and the picture's own format ("slide0001_image001.png"; no
// extension where the format is not known).
class HTMLProject {
  TAVELO_OFFICE_HANDLE(HTMLProject)
  office::HTMLProjectItems HTMLProjectItems() const;
};

class HTMLProjectItems {
  TAVELO_OFFICE_HANDLE(HTMLProjectItems)
  int Count() const;
  office::HTMLProjectItem Item(const std::string& name) const;  // fails for a name it does not have
};

class HTMLProjectItem {
  TAVELO_OFFICE_HANDLE(HTMLProjectItem)
  std::string Name() const;
  std::string Text() const;
};

class PageSetup {
  TAVELO_OFFICE_HANDLE(PageSetup)
  float SlideWidth() const;
  void SetSlideWidth(float width);
  float SlideHeight() const;
  void SetSlideHeight(float height);
  int SlideSize() const;
  void SetSlideSize(int size);
};

class Designs {
  TAVELO_OFFICE_HANDLE(Designs)
  int Count() const;
  office::Design Item(int index) const;
};

class Design {
  TAVELO_OFFICE_HANDLE(Design)
  std::string Name() const;
  office::Master SlideMaster() const;
  office::Master TitleMaster() const;
  int HasTitleMaster() const;
};

class Master {
  TAVELO_OFFICE_HANDLE(Master)
  std::string Name() const;
  office::Shapes Shapes() const;
  office::Shape Background() const;  // a range whose Fill is the master's background
  office::ColorScheme ColorScheme() const;
};

class Slides {
  TAVELO_OFFICE_HANDLE(Slides)
  int Count() const;
  office::Slide Item(int index) const;
  office::Slide Add(int index, int layout);  // ppLayoutTitle or ppLayoutBlank and the like
};

class Slide {
  TAVELO_OFFICE_HANDLE(Slide)
  std::string Name() const;
  int SlideIndex() const;
  int SlideID() const;
  int Layout() const;
  office::Shapes Shapes() const;
  office::Shape Background() const;  // a range whose Fill is the slide's background
  int DisplayMasterShapes() const;
  void SetDisplayMasterShapes(int value);
  int FollowMasterBackground() const;
  void SetFollowMasterBackground(int value);  // false copies the master's background first
  office::Master Master() const;
  office::NotesPage NotesPage() const;
  office::ColorScheme ColorScheme() const;
  // filterName "jpg" (any case, or "jpeg"), or "png", which keeps what the slide leaves uncovered
  // transparent; scale 0 takes the slide's size at 96 pixels an inch.
  void Export(const std::string& fileName, const std::string& filterName, int scaleWidth = 0,
              int scaleHeight = 0);
  void Delete();
};

class NotesPage {
  TAVELO_OFFICE_HANDLE(NotesPage)
  office::Shapes Shapes() const;
};

class ColorScheme {
  TAVELO_OFFICE_HANDLE(ColorScheme)
  int Count() const;
  office::RGBColor Colors(int schemeColor) const;  // ppBackground .. ppAccent3
};

class RGBColor {
  TAVELO_OFFICE_HANDLE(RGBColor)
  OleColor RGB() const;
  void SetRGB(OleColor color);
};

class Shapes {
  TAVELO_OFFICE_HANDLE(Shapes)
  int Count() const;
  office::Shape Item(int index) const;
  // The clipboard's shapes, added last; answers the first of them.
  office::Shape Paste();
  int HasTitle() const;
  office::Shape Title() const;  // fails when there is no title placeholder
  office::Placeholders Placeholders() const;
};

class Placeholders {
  TAVELO_OFFICE_HANDLE(Placeholders)
  int Count() const;
  office::Shape Item(int index) const;
};

class GroupItems {
  TAVELO_OFFICE_HANDLE(GroupItems)
  int Count() const;
  office::Shape Item(int index) const;
};

class Shape {
  TAVELO_OFFICE_HANDLE(Shape)
  int Type() const;
  std::string Name() const;
  void SetName(const std::string& name);
  int Id() const;
  float Left() const;
  void SetLeft(float value);
  float Top() const;
  void SetTop(float value);
  float Width() const;
  void SetWidth(float value);
  float Height() const;
  void SetHeight(float value);
  float Rotation() const;
  int HorizontalFlip() const;
  int VerticalFlip() const;
  office::Adjustments Adjustments() const;
  int AutoShapeType() const;
  int Connector() const;
  office::ConnectorFormat ConnectorFormat() const;  // connectors only
  office::GroupItems GroupItems() const;            // groups and tables only
  void Ungroup();                                   // groups only: the members take its place
  void Copy() const;                                // to the application's clipboard
  void Delete();
  int HasTextFrame() const;
  office::TextFrame TextFrame() const;  // fails without a text frame
  office::Fill Fill() const;
  office::Line Line() const;
  office::ShadowFormat Shadow() const;
  office::GlowFormat Glow() const;
  office::AnimationSettings AnimationSettings() const;
  office::SoundFormat SoundFormat() const;  // media shapes holding a sound only
  int MediaType() const;                    // media shapes only
  office::LinkFormat LinkFormat() const;    // linked objects only
  office::PlaceholderFormat PlaceholderFormat() const;  // placeholders only
  office::PictureFormat PictureFormat() const;          // pictures only
  // Where the shape's drawing lies on the slide, the area a picture of it covers: its frame turned
  // by its rotation, with its line and shadow where the program reports them.
  float BoundLeft() const;
  float BoundTop() const;
  float BoundWidth() const;
  float BoundHeight() const;
  // The shape (or a background range's fill) as a picture; filter ppShapeFormatJPG.
  void Export(const std::string& fileName, int filter, int scaleWidth = 0, int scaleHeight = 0);
};

class Adjustments {
  TAVELO_OFFICE_HANDLE(Adjustments)
  int Count() const;
  float Item(int index) const;  // fails beyond Count
};

class ConnectorFormat {
  TAVELO_OFFICE_HANDLE(ConnectorFormat)
  int Type() const;
};

class PlaceholderFormat {
  TAVELO_OFFICE_HANDLE(PlaceholderFormat)
  int Type() const;
};

class LinkFormat {
  TAVELO_OFFICE_HANDLE(LinkFormat)
  std::string SourceFullName() const;
};

class PictureFormat {
  TAVELO_OFFICE_HANDLE(PictureFormat)
  // msoTrue when parts of the picture let what lies below show through.
  int TransparentBackground() const;
};

class Fill {
  TAVELO_OFFICE_HANDLE(Fill)
  int Type() const;
  int Visible() const;
  void SetVisible(int visible);
  float Transparency() const;
  office::ColorFormat ForeColor() const;
  office::ColorFormat BackColor() const;
  int GradientColorType() const;  // gradient fills only
  int GradientStyle() const;      // gradient fills only
  int GradientVariant() const;    // gradient fills only
  float GradientDegree() const;   // one-colour gradients only
  int PresetGradientType() const;
  void Solid();
  void UserPicture(const std::string& pictureFile);
  void OneColorGradient(int style, int variant, float degree);
  void TwoColorGradient(int style, int variant);
};

class ColorFormat {
  TAVELO_OFFICE_HANDLE(ColorFormat)
  OleColor RGB() const;
  void SetRGB(OleColor color);  // a fill's fore colour makes a solid fill of a non-colour fill
};

class Line {
  TAVELO_OFFICE_HANDLE(Line)
  int Visible() const;
  void SetVisible(int visible);
  float Weight() const;
  int DashStyle() const;
  int Style() const;
  int Pattern() const;
  float Transparency() const;
  office::ColorFormat ForeColor() const;
  office::ColorFormat BackColor() const;
  int BeginArrowheadLength() const;
  int BeginArrowheadStyle() const;
  int BeginArrowheadWidth() const;
  int EndArrowheadLength() const;
  int EndArrowheadStyle() const;
  int EndArrowheadWidth() const;
};

class ShadowFormat {
  TAVELO_OFFICE_HANDLE(ShadowFormat)
  int Visible() const;
  office::ColorFormat ForeColor() const;
  float OffsetX() const;  // points, to the right
  float OffsetY() const;  // points, down
  float Transparency() const;
  float Blur() const;  // points
};

// The soft glow around a shape's outline.
class GlowFormat {
  TAVELO_OFFICE_HANDLE(GlowFormat)
  float Radius() const;  // points; 0 without a glow
};

class TextFrame {
  TAVELO_OFFICE_HANDLE(TextFrame)
  float MarginLeft() const;
  float MarginRight() const;
  float MarginTop() const;
  float MarginBottom() const;
  int HorizontalAnchor() const;
  int VerticalAnchor() const;
  int WordWrap() const;
  int HasText() const;
  // Beyond the program's model: the text's turn inside the shape, clockwise degrees from 0 to 360.
  float Rotation() const;
  office::TextRange TextRange() const;
  office::Ruler Ruler() const;
};

// A range of a text frame's text: paragraphs joined by "\r", line breaks as "\v"; characters are
// counted in code points. Start -1 and length -1 mean the whole range.
class TextRange {
  TAVELO_OFFICE_HANDLE(TextRange)
  std::string Text() const;
  // Characters kept keep their format; new ones take the format of the first one they replace.
  void SetText(const std::string& text);
  int Start() const;
  int Length() const;
  // Characters of a Characters() range, paragraphs of a Paragraphs() range, else 1.
  int Count() const;
  office::TextRange Characters(int start = -1, int length = -1) const;
  // Paragraphs start .. start+length-1; length 0 gives the empty range where paragraph start begins.
  office::TextRange Paragraphs(int start = -1, int length = -1) const;
  office::ParagraphFormat ParagraphFormat() const;
  office::Font Font() const;
  int IndentLevel() const;
  float BoundLeft() const;
  float BoundTop() const;
  float BoundWidth() const;
  float BoundHeight() const;
  office::ActionSettings ActionSettings() const;
};

// Of the paragraphs a range touches; a value they do not share reads as mixed (-2).
class ParagraphFormat {
  TAVELO_OFFICE_HANDLE(ParagraphFormat)
  int Alignment() const;
  float SpaceBefore() const;
  float SpaceWithin() const;
  float SpaceAfter() const;
  int TextDirection() const;
  office::BulletFormat Bullet() const;
};

class BulletFormat {
  TAVELO_OFFICE_HANDLE(BulletFormat)
  int Visible() const;
  int Type() const;
  int Style() const;
  int Character() const;
  float RelativeSize() const;
  int StartValue() const;
  office::Font Font() const;
};

// Of the characters a range holds (the character before an empty range); a value they do not
// share reads as mixed (-2, or an empty name).
class Font {
  TAVELO_OFFICE_HANDLE(Font)
  std::string Name() const;
  float Size() const;
  int Bold() const;
  int Italic() const;
  int Underline() const;
  office::ColorFormat Color() const;
};

class ActionSettings {
  TAVELO_OFFICE_HANDLE(ActionSettings)
  int Count() const;
  office::ActionSetting Item(int index) const;  // ppMouseClick, ppMouseOver
};

class ActionSetting {
  TAVELO_OFFICE_HANDLE(ActionSetting)
  int Action() const;
  office::Hyperlink Hyperlink() const;
};

class Hyperlink {
  TAVELO_OFFICE_HANDLE(Hyperlink)
  std::string Address() const;
  std::string SubAddress() const;
};

class Ruler {
  TAVELO_OFFICE_HANDLE(Ruler)
  office::RulerLevels Levels() const;
  office::TabStops TabStops() const;
};

class RulerLevels {
  TAVELO_OFFICE_HANDLE(RulerLevels)
  int Count() const;
  office::RulerLevel Item(int index) const;  // 1 .. 5
};

class RulerLevel {
  TAVELO_OFFICE_HANDLE(RulerLevel)
  float FirstMargin() const;
  float LeftMargin() const;
};

class TabStops {
  TAVELO_OFFICE_HANDLE(TabStops)
  int Count() const;
  office::TabStop Item(int index) const;
  float DefaultSpacing() const;
};

class TabStop {
  TAVELO_OFFICE_HANDLE(TabStop)
  int Type() const;
  float Position() const;
};

class AnimationSettings {
  TAVELO_OFFICE_HANDLE(AnimationSettings)
  int Animate() const;
  int AnimationOrder() const;
  int TextLevelEffect() const;
  int EntryEffect() const;
  int AfterEffect() const;
  int AdvanceMode() const;
  float AdvanceTime() const;
  int AnimateBackground() const;
  office::PlaySettings PlaySettings() const;
};

class PlaySettings {
  TAVELO_OFFICE_HANDLE(PlaySettings)
  int PlayOnEntry() const;
  int RewindMovie() const;
  int StopAfterSlides() const;
  int HideWhileNotPlaying() const;
  int LoopUntilStopped() const;
  int PauseAnimation() const;
};

class SoundFormat {
  TAVELO_OFFICE_HANDLE(SoundFormat)
  int Type() const;
  std::string SourceFullName() const;
  void Export(const std::string& fileName);  // the sound's file, written before the call returns
};

#undef TAVELO_OFFICE_HANDLE

}  // namespace tavelo::office
