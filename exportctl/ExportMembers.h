// The export control's members that build structure.xml: the state of an export, the text helpers
// with their log texts, the element writers and exportXML. The control supplies the services
// (message loop, log, Corvane operations, events); the per-shape exporter calls the writers.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include <pugixml.hpp>

#include "office/Office.h"
#include "StructureDocument.h"

// A value on its way into an element: a text, a whole number, a number or a 16-bit truth value.
struct Truth {
  bool value = false;
};
using XmlValue = std::variant<std::string, long long, double, Truth>;

// A row of renderedPictures: a picture shape rendered before the export; pending until the
// per-shape exporter takes it for the shape of the same page and id.
struct RenderedPicture {
  std::string shapeName;
  std::string picturePath;  // "Images\" + the file's name
  int16_t pending = -1;
  std::string page;  // "SlideMaster", "TitleMaster" or "Slide" + its number
  int shapeId = 0;
};

// A row of pictureUse, in the order of renderedPictures.
struct PictureUse {
  std::string picturePath;
  int16_t used = 0;
};

// Template mode: the template of one slide.
struct TemplateSlide {
  std::string kindName;     // "SlideMaster" or "TitleMaster", then the template's number
  std::string picturePath;  // "Images\" + the template picture's name
};

// Values of the writers with many children, in child order.
struct WordValues {
  XmlValue Font;
  double Size = 0;
  int16_t Bold = 0, Italic = 0, Underline = 0;
  double Color = 0;
  XmlValue Hyperlink;
  std::string ContentWord;  // raw: already in the script encoding
};

struct BulletValues {
  XmlValue BulletType, BulletStyle, BulletCharacter, BulletRelativeSize, BulletStartValue, BulletFont;
  double BulletColor = 0;
};

struct MovieValues {
  XmlValue src;  // raw
  XmlValue Name;
  int Width = 0, Height = 0, PosY = 0, PosX = 0;
  XmlValue PlayOnEntry, Rewind, Stop, Hide, Loop, Pause;
  XmlValue VideoAnimation;
};

// A blurred shadow the player draws under a shape: colour, offsets, transparency and blur.
struct ShadowValues {
  double Color = 0;
  XmlValue OffsetX, OffsetY, Transparency, Blur;
};

struct AutoShapeValues {
  XmlValue Name;
  int PosX = 0, PosY = 0, Width = 0, Height = 0;
  XmlValue Rotation, Type;
  tavelo::office::Shape fillObject;  // BackgroundStyle describes this shape's fill
  XmlValue AlphaFill, FillVisible, Tickness, RGBLine, LineWeight, LineVisible;
  XmlValue Line_backcolor;
  XmlValue Adjustments;
  std::string Flip;  // raw
  std::string ExactBox;  // raw; empty where the whole-point box is the shape's own
  std::optional<ShadowValues> Shadow;
};

// Line and connector values. The arrowhead, dash and line-style values are PowerPoint's numbers;
// the writer turns them into their words in place (a value without a word stays a number).
struct LineValues {
  XmlValue Name;
  std::string Type;  // connectors only, raw
  int PosX = 0, PosY = 0, Width = 0, Height = 0;
  XmlValue Rotation, HorizontalFlip, VerticalFlip;
  double BackColor = 0, ForeColor = 0;
  XmlValue BeginArrowheadLength, BeginArrowheadStyle, BeginArrowheadWidth, EndArrowheadLength, EndArrowheadStyle,
      EndArrowheadWidth, DashStyle, Style;
  XmlValue Pattern, Transparency, Weight;
  XmlValue Adjustments;  // connectors only, raw
  std::string ExactBox;  // raw; empty where the whole-point box is the line's own
};

struct PageNumberValues {
  XmlValue Name;
  int PosX = 0, PosY = 0, Width = 0, Height = 0;
  XmlValue Font, Size, Bold, Italic, Underline;
  double ColorRGB = 0;
  XmlValue Alignment;
};

// A movie copied into Video/ with its page: what the Video element records.
struct MovieCopy {
  std::string src;   // "Video/Video<N>.htm"
  std::string Name;  // "Video<N>"
};

// The size of the scratch slide a shape of w x h points is drawn on: a slide cannot be smaller
// than 72 points either way, so a smaller shape is enlarged, keeping its proportions, until its
// smaller side is 72 points. Whole points, halves to even.
struct ScratchSize {
  int width = 0, height = 0;
};
ScratchSize ScratchSlideSize(double width, double height);

// Ends an export at once: no step of it goes on past this.
class ExportAbandoned : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The presentation program stopped answering in the middle of an export.
class LostProgramError : public ExportAbandoned {
 public:
  using ExportAbandoned::ExportAbandoned;
};

// The export went past its time limit.
class ExportTimeLimitError : public ExportAbandoned {
 public:
  using ExportAbandoned::ExportAbandoned;
};

// The longest one exportXML may take unless the host sets another limit.
inline constexpr std::chrono::seconds kExportTimeLimit{1800};

class CExportMembers {
 public:
  CExportMembers();
  virtual ~CExportMembers();

  // Services of the control.
  virtual void LetMessagesRun() {}
  // One line of log.txt in exportFolder.
  virtual void writeLog(const std::string& text) = 0;
  virtual int CorvaneFileExists(std::string path) = 0;
  virtual void CorvaneCreateFolder(std::string folder) = 0;
  // The name the document records for a written file (its name without folder).
  virtual std::string CorvaneFileName(std::string path) = 0;
  // Copies source to stem + the source's extension; answers the new path.
  virtual std::string CorvaneCopyFile(std::string source, std::string stem) = 0;
  virtual void FireOnStatusChange(int16_t progressValue, int16_t progressMaxim, const std::string& status) = 0;
  virtual void FireOnTotalSlides(int16_t totalSlides) = 0;

  // exportXML: structure.xml of the open presentation in the export folder under strExportPath,
  // which it rewrites to that folder. Failures go to the log; no structure.xml is left behind
  // an export that did not finish.
  void exportXML(std::string& strFilename, std::string& strExportPath, std::string& templateType);

  // Text helpers. Each rewrites the caller's text as well as answering it, empties
  // currentOperation when it ends normally, and answers an empty text when it fails.
  std::string pReplace(std::string& strExpression, const std::string& strFind, const std::string& strReplace);
  std::string StringReplace(std::string& str);
  std::string StringReplaceXML(std::string& str);
  std::string TypedTextXML(std::string& str);
  std::string validPath(std::string& strp);
  std::string validString(std::string& strp);
  std::string noValidTag(std::string& strp);
  // Element text of a value: numbers with a decimal point on any locale (the variant becomes that
  // text), truth values "True"/"False", texts unchanged. Throws to the caller's handler.
  std::string formatXmlValue(XmlValue& value);
  std::string RGBToHex(double tag_color);
  // The replacement routine whose search text is empty: there is nothing to find, so the text
  // comes back as it was (a scan for the empty text would match before every character forever).
  std::string replaceWithCarriageReturn(std::string& text);

  // The extension of the file a picture shape becomes in an HTML export ("png"), found through a
  // scratch presentation without a window: the shape pasted alone on a blank slide, and the first
  // image data of that slide's page. "" when the page names no file with an extension, or when a
  // step failed (logged).
  std::string exportPictureViaHtml(tavelo::office::Shape shape);

  // Element writers. Each appends its element as the last child of the element it is given and
  // answers it (an empty node when it failed before appending); a failure logs the writer's text
  // and leaves the children written so far. Later writers take the element itself, never a
  // position, so a writer that failed cannot send another's children astray.
  pugi::xml_node AddText(pugi::xml_node parent, XmlValue Name, int PosX, int PosY, int Width, int Height,
                         XmlValue SpaceWithin);
  // The Ruler of a Text: ten margins (FirstMargin1, LeftMargin1 ... LeftMargin5).
  pugi::xml_node AddRuller(pugi::xml_node text, std::array<XmlValue, 10>& margins);
  // A value appended to an element the writers made (TabStopLeft and DefaultSpacing of a Ruler).
  pugi::xml_node AddValue(pugi::xml_node parent, const char* name, XmlValue value);
  pugi::xml_node AddParagraph(pugi::xml_node text, XmlValue Number, int Indent, XmlValue Alignment,
                              XmlValue SpaceBefore, XmlValue SpaceWithin, XmlValue SpaceAfter);
  // A Word in the paragraph's Content. No handler of its own: a failure throws to the caller.
  // A ContentWord that begins with "\n" and is not exactly "\n" loses those two characters.
  pugi::xml_node addWord(pugi::xml_node paragraph, WordValues& values);
  pugi::xml_node AddBullet(pugi::xml_node paragraph, BulletValues& values);
  pugi::xml_node AddAnimation(pugi::xml_node parent, int AnimationOrder, XmlValue AdvanceMode, XmlValue EntryEffect,
                              XmlValue AfterEffect, XmlValue AnimateBackground, XmlValue TextLevelEffect,
                              int AdvanceTime);
  // src goes through validPath (the caller's text is rewritten too).
  pugi::xml_node AddImage(pugi::xml_node parent, std::string& src, XmlValue Name, int Width, int Height, int PosX,
                          int PosY);
  pugi::xml_node AddSound(pugi::xml_node parent, const std::string& src, XmlValue Name, XmlValue Type);
  pugi::xml_node AddMovie(pugi::xml_node parent, MovieValues& values);
  pugi::xml_node AddAutoShape(pugi::xml_node parent, AutoShapeValues& values);
  pugi::xml_node AddLine(pugi::xml_node parent, LineValues& values);
  pugi::xml_node addConnector(pugi::xml_node parent, LineValues& values);
  pugi::xml_node AddPageNumber(pugi::xml_node parent, PageNumberValues& values);
  // The fill description of fillObject (a background range or a shape) in element. With a slide
  // index above 0 and a slide that follows its master's background, the follow-master form.
  void CreateBackground(pugi::xml_node element, tavelo::office::Shape fillObject, int slideIndex);
  // Copies a movie into Video/ as Video<N> (N from videoCounter) and writes its page; the caller
  // appends the Video element with what it answers.
  MovieCopy CopyMovie(const std::string& sourcePath, int width, int height);
  // The page that shows a copied movie, written anew (an older page is replaced). Never fails.
  void writeMoviePage(const std::string& pagePath, const std::string& movieFileName, int width, int height);

  // The export under way is abandoned once it takes longer than this: however large the
  // presentation, a conversion ends.
  std::chrono::seconds exportTimeLimit = kExportTimeLimit;
  // Throws ExportTimeLimitError when the export under way is past its limit; outside an export,
  // nothing.
  void CheckExportTime() const;

  // State kept across calls.
  tavelo::office::Application pptApplication;
  int16_t powerPointStarted = 0;
  std::string exportFolder;
  int16_t slideCount = 0;
  std::string currentOperation;

  // State of one export.
  int16_t templateMode = 0;
  tavelo::office::Presentation openedCopy;
  tavelo::office::Presentation workingCopy;
  int currentSlide = 0;
  int slideNumber = 0;
  std::vector<RenderedPicture> renderedPictures;
  std::vector<PictureUse> pictureUse;
  std::array<int16_t, 2> masterUsage{0, 0};
  std::vector<TemplateSlide> templateSlides;
  int templateCount = 0;
  // Counters behind generated names: reset with every document ...
  int pictureFillCounter = 0;
  int objectCounter = 0;
  int autoShapeCounter = 0;
  int soundCounter = 0;
  // ... and counting over the control's life.
  int textCounter = 0;
  int lineCounter = 0;
  int videoCounter = 0;
  int16_t exportingSlideMaster = 0;
  int16_t exportingTitleMaster = 0;
  tavelo::structure::StructureDocument* document = nullptr;  // while exportXML builds it
  // Why the first failure of a conversion's calls happened, and what the export had to change to
  // go through (groups nested too deep ...): what the host tells the user.
  std::string failureCause;
  std::vector<std::string> exportNotices;

 protected:
  // Appends text and a line end to the log at path, or creates it when the Corvane test finds none.
  // Whatever stands at the name but a plain file of one name (a symbolic or hard link, a pipe) is
  // replaced by a fresh log, never written through. Failures are silent.
  void AppendLine(const std::string& path, const std::string& text);
  // The clock the time limit is read on.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  // Called in a handler: keeps the cause of the failure under way when it is the conversion's
  // first, and answers the failure's whole text for the log ("" when the failure does not tell).
  std::string NoteFailure();
  // The per-shape exporter: one Object per shape of shapes in parentElement.
  virtual void CreateObject(pugi::xml_node parentElement, tavelo::office::Shapes shapes,
                            const std::string& exportPath, int childOffset);

 private:
  template <class Body>
  pugi::xml_node Writer(const char* logText, Body body);
  void AppendFormatted(pugi::xml_node parent, const char* name, XmlValue& value);
  void AppendLineChildren(pugi::xml_node e, LineValues& v);
  void RenderPictures(tavelo::office::Shapes shapes, const std::string& page);
  void DissolveGroups(tavelo::office::Shapes shapes);
  void ExportTemplateMasters(pugi::xml_node root);
  bool ProgramAnswers(std::string* reason);
  void DeleteExportFile(const std::string& relativePath);
  int renderCounter_ = 0;
  std::chrono::steady_clock::time_point exportDeadline_ = std::chrono::steady_clock::time_point::max();
};
