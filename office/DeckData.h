// A presentation as plain data: what the object model shows and changes. A backend fills it (the
// in-memory one from code, the LibreOffice one from a real file), the object model is a view over it.
// Positions and sizes are points, colours OLE colours, truth values tri-states (-1 true, 0 false).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "OfficeConstants.h"

namespace tavelo::office {

struct ShapeData;
using ShapeList = std::vector<std::shared_ptr<ShapeData>>;

struct FillData {
  int type = msoFillSolid;
  int visible = msoTrue;
  float transparency = 0;  // 0 opaque .. 1 clear
  OleColor foreColor = RGB(255, 255, 255);
  OleColor backColor = RGB(0, 0, 0);
  int gradientColorType = msoGradientTwoColors;  // read only on gradient fills
  int gradientStyle = msoGradientHorizontal;     // read only on gradient fills
  int gradientVariant = 1;                       // read only on gradient fills
  float gradientDegree = 0;                      // one-colour gradients, 0 dark .. 1 light
  int presetGradientType = msoPresetGradientMixed;
  std::string pictureFile;  // picture fills: the picture's file, where the backend has one
};

struct LineData {
  int visible = msoTrue;
  float weight = 0.75f;
  int dashStyle = msoLineSolid;
  int style = msoLineSingle;
  int pattern = msoPatternMixed;
  float transparency = 0;
  OleColor foreColor = RGB(0, 0, 0);
  OleColor backColor = RGB(255, 255, 255);
  int beginArrowheadLength = msoArrowheadLengthMedium;
  int beginArrowheadStyle = msoArrowheadNone;
  int beginArrowheadWidth = msoArrowheadWidthMedium;
  int endArrowheadLength = msoArrowheadLengthMedium;
  int endArrowheadStyle = msoArrowheadNone;
  int endArrowheadWidth = msoArrowheadWidthMedium;
};

// The shadow a shape casts (ShadowFormat).
struct ShadowData {
  int visible = msoFalse;
  OleColor foreColor = RGB(128, 128, 128);
  float offsetX = 2, offsetY = 2;  // points, right and down
  float transparency = 0;          // 0 opaque .. 1 clear
  float blur = 0;                  // points
};

struct FontData {
  std::string name = "Arial";
  float size = 18;
  int bold = msoFalse;
  int italic = msoFalse;
  int underline = msoFalse;
  OleColor color = RGB(0, 0, 0);

  bool operator==(const FontData&) const = default;
};

// One action setting (mouse click or mouse over).
struct ActionData {
  int action = ppActionNone;
  std::string address;     // Hyperlink.Address
  std::string subAddress;  // Hyperlink.SubAddress

  bool operator==(const ActionData&) const = default;
};

// A run of text of one format. Texts are UTF-8; a vertical tab (11) is a line break inside a
// paragraph. Characters are counted in code points.
struct RunData {
  std::string text;
  FontData font;
  std::array<ActionData, 2> actions;  // ppMouseClick, ppMouseOver
};

struct BulletData {
  int visible = msoFalse;
  int type = ppBulletNone;
  int style = ppBulletArabicPeriod;
  int character = 8226;  // the bullet character's code
  float relativeSize = 1;
  int startValue = 1;
  FontData font;  // its name and colour are what the bullet shows
};

struct ParagraphFormatData {
  int alignment = ppAlignLeft;
  int indentLevel = 1;
  float spaceBefore = 0;
  float spaceWithin = 1;  // lines
  float spaceAfter = 0;
  int textDirection = ppDirectionLeftToRight;
  BulletData bullet;
};

// A paragraph: its runs, without the paragraph mark; the text shows paragraphs joined by "\r".
// An empty paragraph keeps one run with an empty text, which carries its format.
struct ParagraphData {
  ParagraphFormatData format;
  std::vector<RunData> runs;
};

struct RulerLevelData {
  float firstMargin = 0;
  float leftMargin = 0;
};

struct TabStopData {
  int type = ppTabStopLeft;
  float position = 0;
};

struct RulerData {
  std::array<RulerLevelData, 5> levels;
  std::vector<TabStopData> tabStops;
  float defaultSpacing = 72;
};

namespace detail {
struct FlatText;
// A frame's text as the object model's ranges address it (TextModel.h), made on first need and
// kept until the object model writes to the frame. A copy or move of a frame starts without it:
// what it holds points into the paragraphs of the frame it was made from.
struct FlatTextCache {
  std::shared_ptr<const FlatText> text;
  int builds = 0;  // how often it was made for this frame

  FlatTextCache() = default;
  FlatTextCache(const FlatTextCache&) noexcept {}
  FlatTextCache& operator=(const FlatTextCache&) noexcept {
    text.reset();
    return *this;
  }
};
}  // namespace detail

struct TextFrameData {
  float marginLeft = 7.2f;
  float marginRight = 7.2f;
  float marginTop = 3.6f;
  float marginBottom = 3.6f;
  int horizontalAnchor = msoAnchorNone;
  int verticalAnchor = msoAnchorTop;
  int wordWrap = msoTrue;
  // The text's own turn inside its shape, clockwise degrees; a quarter turn lays the lines out
  // along the shape's height (vertical text).
  float rotation = 0;
  RulerData ruler;
  std::vector<ParagraphData> paragraphs;  // at least one
  // The text's bounds as the program lays it out; unset, the model estimates them from the text.
  std::optional<float> boundWidth;
  std::optional<float> boundHeight;
  // Once a deck is handed to the object model, its frames' paragraphs change only through it.
  mutable detail::FlatTextCache flat;
};

struct PlaySettingsData {
  int playOnEntry = msoFalse;
  int rewindMovie = msoFalse;
  int stopAfterSlides = 1;
  int hideWhileNotPlaying = msoFalse;
  int loopUntilStopped = msoFalse;
  int pauseAnimation = msoFalse;
};

struct AnimationData {
  int animate = msoFalse;
  int animationOrder = 0;
  int textLevelEffect = ppAnimateLevelNone;
  int entryEffect = ppEffectNone;
  int afterEffect = ppAfterEffectNothing;
  int advanceMode = ppAdvanceOnClick;
  float advanceTime = 0;  // seconds
  int animateBackground = msoFalse;
  PlaySettingsData playSettings;
};

// A sound of a media shape (SoundFormat).
struct SoundData {
  int type = ppSoundWAV;
  std::string sourceFullName;  // the file it was inserted from, empty when unknown
  std::string mediaFile;       // the sound's bytes as the backend keeps them, where it has a file
  // What the in-memory backend writes on Export when there is no media file: a tone of this length
  // and pitch.
  double seconds = 1.0;
  double toneHz = 440.0;
  int sampleRate = 22050;
};

// What a picture shape (or a rendered object) shows.
struct PictureData {
  std::string file;                 // the picture's file, where the backend has one
  std::string format;               // its own format as a file extension ("png", "jpg"), where known
  OleColor color = RGB(128, 128, 128);  // the in-memory renderer paints the picture in this colour
  bool transparent = false;             // parts of it let what lies below show through
};

struct BoundsData {
  float left = 0, top = 0, width = 0, height = 0;
};

struct ShapeData {
  std::string name;
  int id = 0;
  int type = msoAutoShape;
  float left = 0, top = 0, width = 0, height = 0;
  float rotation = 0;
  // Where the drawing lies, as the backend draws it; unset, the frame turned by its rotation.
  std::optional<BoundsData> bounds;
  int horizontalFlip = msoFalse;
  int verticalFlip = msoFalse;
  std::vector<float> adjustments;
  int autoShapeType = msoShapeRectangle;  // msoShapeMixed for connectors, lines and the like
  int connector = msoFalse;
  int connectorType = msoConnectorStraight;  // read only on connectors
  std::optional<int> placeholderType;        // set on placeholders (type msoPlaceholder)
  FillData fill;
  LineData line;
  ShadowData shadow;
  float glowRadius = 0;  // points (GlowFormat.Radius)
  std::optional<TextFrameData> textFrame;  // HasTextFrame
  AnimationData animation;
  int mediaType = ppMediaTypeOther;         // read only on media shapes
  std::optional<SoundData> sound;           // SoundFormat: media shapes holding a sound
  std::optional<std::string> linkSource;    // LinkFormat.SourceFullName: linked objects and movies
  PictureData picture;
  ShapeList groupItems;  // groups and tables: the members, positions on the slide
  std::string backendKey;  // the backend's own reference to the object this data came from
};

struct ColorSchemeData {
  // ppBackground .. ppAccent3
  std::array<OleColor, 8> colors = {RGB(255, 255, 255), RGB(0, 0, 0),     RGB(128, 128, 128),
                                    RGB(0, 0, 0),       RGB(0, 204, 153), RGB(51, 51, 204),
                                    RGB(0, 102, 204),   RGB(153, 153, 255)};
};

struct MasterData {
  std::string name;
  ShapeList shapes;
  std::shared_ptr<ShapeData> background;  // its Fill is the background; never null
  ColorSchemeData colorScheme;
  std::string backendKey;
};

struct DesignData {
  std::string name;
  std::shared_ptr<MasterData> slideMaster;  // never null
  std::shared_ptr<MasterData> titleMaster;  // null when the design has none
};

enum class MasterKind { Slide, Title };

struct SlideData {
  std::string name;
  int slideId = 0;
  int layout = ppLayoutText;
  int designIndex = 0;                    // into DeckData::designs
  MasterKind master = MasterKind::Slide;  // the title master where the design has one
  ShapeList shapes;
  std::shared_ptr<ShapeData> background;  // never null
  int followMasterBackground = msoTrue;
  int displayMasterShapes = msoTrue;
  ColorSchemeData colorScheme;
  ShapeList notesShapes;  // the notes page's shapes (placeholders: slide image, body)
  std::string backendKey;
};

struct PageSetupData {
  float slideWidth = 720;
  float slideHeight = 540;
  int slideSize = ppSlideSizeOnScreen;
};

struct DeckData {
  std::string fullName;  // the file's path
  PageSetupData pageSetup;
  std::vector<DesignData> designs;  // at least one
  std::vector<std::shared_ptr<SlideData>> slides;
  std::string backendKey;
  // What reading the file had to change to take it in, one sentence each.
  std::vector<std::string> importNotes;
};

// Deep copies: the copy shares no node with the original.
std::shared_ptr<ShapeData> CopyShape(const ShapeData& shape);
std::shared_ptr<SlideData> CopySlide(const SlideData& slide);
std::shared_ptr<MasterData> CopyMaster(const MasterData& master);
std::shared_ptr<DeckData> CopyDeck(const DeckData& deck);

// An empty presentation as the program makes one: the page size given, one design with a slide
// master and no title master, no slides.
std::shared_ptr<DeckData> NewDeck();

// The master a slide shows: its design's title master where it asks for one and it exists.
const std::shared_ptr<MasterData>& MasterOf(const DeckData& deck, const SlideData& slide);

// The plain text of a text frame, paragraphs joined by "\r".
std::string FrameText(const TextFrameData& frame);

}  // namespace tavelo::office
