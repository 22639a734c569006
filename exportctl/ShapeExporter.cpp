// The per-shape exporter: one Object per shape of a collection, holding the shape's Animation and
// the elements that describe it (auto shape or connector, text, line, picture, sound, movie), with
// groups and tables recursing. Every read is one step: a failed step keeps the value it was to set,
// a failed test counts as passed, and failures are logged until the call's first auto shape or
// first word of text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/CodePage.h"
#include "ExportFolder.h"
#include "ExportMembers.h"
#include "StructureSchema.h"
#include "StructureValues.h"

namespace office = tavelo::office;
namespace sv = tavelo::structure;
namespace ef = tavelo::exportfolder;

namespace {

// A shapes collection or a group's items, counted from 1.
struct ShapeCollection {
  std::function<int()> Count;
  std::function<office::Shape(int)> Item;
};

// A font size to a hundredth of a point; outside 16 bits the step fails.
double SizeOf(float points) {
  const double size = std::round(static_cast<double>(points) * 100) / 100;
  if (!(size >= -32768 && size <= 32767)) throw std::range_error("not a 16-bit size");
  return size;
}

// Nearest integer, halves to the even neighbour; outside 16 bits the step fails.
int Round16(double value) {
  const double r = std::nearbyint(value);
  if (!(r >= -32768 && r <= 32767)) throw std::range_error("not a 16-bit integer");
  return static_cast<int>(r);
}

std::string Single(float value) { return sv::FormatSingle(value); }

bool IsSeparator(char32_t c) { return c == U' ' || c == U'\r' || c == U'\n' || c == U'\v'; }

// UTF-8 text as code points and back (the object model counts characters in code points).
std::u32string Decode(const std::string& text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    const long cp = tavelo::DecodeUtf8(text, at);
    out.push_back(cp < 0 ? U'\uFFFD' : static_cast<char32_t>(cp));
  }
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) tavelo::AppendUtf8(out, c);
  return out;
}

bool ContainsNoCase(const std::string& text, const std::string& lowerWord) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(lowerWord) != std::string::npos;
}

// What a sound file holds, from its first bytes: the player plays WAV (made MP3 by the builder)
// and MP3; anything else (MIDI, CD audio, unknown) it cannot.
enum class SoundContent { Wav, Mp3, Other };

SoundContent SniffSound(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  const std::string h(head, static_cast<std::size_t>(in.gcount()));
  if (h.size() >= 12 && h.compare(0, 4, "RIFF") == 0 && h.compare(8, 4, "WAVE") == 0) return SoundContent::Wav;
  if (h.size() >= 3 && h.compare(0, 3, "ID3") == 0) return SoundContent::Mp3;
  if (h.size() >= 2 && static_cast<unsigned char>(h[0]) == 0xFF && (static_cast<unsigned char>(h[1]) & 0xE0) == 0xE0)
    return SoundContent::Mp3;
  return SoundContent::Other;
}

// The format of a text run as the Word element records it.
struct RunFormat {
  std::string font;
  double size = 0;
  int16_t bold = 0, italic = 0, underline = 0;
  double color = 0;
  std::string hyperlink;
  bool operator==(const RunFormat&) const = default;
};

}  // namespace

// One call of the exporter over one collection, with the working variables of that call.
class ShapeExport {
 public:
  ShapeExport(CExportMembers& control, const std::string& exportPath) : c_(control), exportPath_(exportPath) {}

  void Run(pugi::xml_node parentElement, const ShapeCollection& shapes);

 private:
  // One step: a failure is logged in logging mode and the export goes on, unless the export is
  // abandoned (its time is up, or the program no longer answers).
  template <class F>
  bool Step(F&& f) {
    try {
      c_.CheckExportTime();
      f();
      return true;
    } catch (const ExportAbandoned&) {
      throw;
    } catch (...) {
      if (!silent_) c_.writeLog(c_.currentOperation);
      return false;
    }
  }
  // A test: one that cannot be read counts as passed.
  template <class F>
  bool Test(F&& f) {
    bool result = true;
    Step([&] { result = f(); });
    return result;
  }
  void Operation(const char* text, int i) { c_.currentOperation = text + std::to_string(i); }

  void Animation(pugi::xml_node object, office::Shape shape);
  void RenderedObject(pugi::xml_node object, office::Shape shape, bool withoutText = false);
  bool TurnedText(office::Shape shape);
  bool DrawnAsPicture(office::Shape shape);
  std::optional<ShadowValues> BlurredShadow(office::Shape shape);
  bool GroupAsPicture(office::Shape group);
  void AutoShapePath(pugi::xml_node object, office::Shape shape, int i);
  void Connector(pugi::xml_node object, office::Shape shape, const std::string& name, const std::string& adjustments);
  void LineStep(pugi::xml_node object, office::Shape shape, int i);
  void LineValuesOf(office::Shape shape, LineValues& v);
  void PictureStep(pugi::xml_node object, office::Shape shape, int i);
  void MediaStep(pugi::xml_node object, office::Shape shape, int i);
  void TextStep(pugi::xml_node object, office::Shape shape, int i);
  void Runs(pugi::xml_node paragraph, office::TextRange text, int p);
  RunFormat Sample(office::TextRange paragraph, int k, const RunFormat& previous);
  // Whether the characters from k (length n) differ in a format a Word records.
  bool MixedFormat(office::TextRange paragraph, int k, int n);
  // scriptText is already in the script encoding; other texts go through StringReplace.
  void WriteWord(pugi::xml_node paragraph, const RunFormat& format, std::string text, bool scriptText = false);
  void ReadGeometry(office::Shape shape);
  void ReadBounds(office::Shape shape);
  // atStageScale: one pixel per point, as the stage shows it, instead of the office's own size.
  std::optional<std::string> Render(office::Shape shape, bool png, bool withoutText, bool atStageScale = false);
  std::string PageKey() const;
  office::ColorScheme PageColorScheme() const;

  CExportMembers& c_;
  const std::string& exportPath_;
  bool silent_ = false;
  bool wrapperMode_ = false;
  // The shape being exported came as a picture: its auto shape draws neither fill nor line.
  bool drawnAsPicture_ = false;
  std::string placeholderKind_;
  // Word variables: a value without a word keeps the previous shape's (or paragraph's).
  std::string textLevelWord_, entryWord_, afterWord_, advanceWord_;
  std::string typeWord_, dashWord_, connectorWord_, movieAdvanceWord_, alignmentWord_;
  // The last values read, and the box with its fractions ("x:y:w:h"; empty where it is the whole one).
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::string exactBox_;
  RunFormat runState_;
};

void CExportMembers::CreateObject(pugi::xml_node parentElement, office::Shapes shapes, const std::string& exportPath,
                                  int /*childOffset*/) {
  ShapeCollection collection{[shapes] { return shapes.Count(); }, [shapes](int i) { return shapes.Item(i); }};
  ShapeExport(*this, exportPath).Run(parentElement, collection);
}

void ShapeExport::Run(pugi::xml_node parentElement, const ShapeCollection& shapes) {
  c_.LetMessagesRun();
  c_.currentOperation = "CreateObject start";
  int n = 0;
  Step([&] { n = shapes.Count(); });
  for (int i = 0; i < n; ++i) {
    c_.LetMessagesRun();
    Operation("CreateObject CurrentShape=", i);
    office::Shape shape;
    Step([&] { shape = shapes.Item(i + 1); });
    // The shape's own Object is kept as a node: a writer that failed cannot shift it.
    pugi::xml_node object;
    Step([&] { object = sv::StructureDocument::AppendObject(parentElement, ++c_.objectCounter); });
    auto typeIs = [&](std::initializer_list<int> types) {
      return Test([&] {
        const int t = shape.Type();
        for (int v : types)
          if (t == v) return true;
        return false;
      });
    };

    if (Test([&] { return shape.AnimationSettings().Animate() != office::msoFalse; })) Animation(object, shape);
    drawnAsPicture_ = false;
    const bool turnedText = TurnedText(shape);
    if (typeIs({office::msoEmbeddedOLEObject, office::msoDiagram})) {
      RenderedObject(object, shape);
    } else if (turnedText) {
      // Turned text the office draws with its shape: the emulator shows no turned text in the
      // faces the player gives it (nor did the Flash player).
      RenderedObject(object, shape);
      drawnAsPicture_ = true;
    } else if (DrawnAsPicture(shape)) {
      // What the player cannot draw as the slide shows it, the office draws: its picture, like an
      // embedded object's, without the text, which stays text.
      RenderedObject(object, shape, true);
      drawnAsPicture_ = true;
    }
    if (typeIs({office::msoGroup}) && GroupAsPicture(shape)) {
      RenderedObject(object, shape);
    } else if (typeIs({office::msoGroup, office::msoTable})) {
      Operation("CreateObject type=group CurrentShape=", i);
      office::GroupItems items;
      Step([&] { items = shape.GroupItems(); });
      ShapeCollection members{[items] { return items.Count(); }, [items](int k) { return items.Item(k); }};
      ShapeExport(c_, exportPath_).Run(object, members);
    } else if (Test([&] {
                 const int t = shape.Type();
                 return t != office::msoPicture && t != office::msoMedia;
               })) {
      AutoShapePath(object, shape, i);
    }
    placeholderKind_.clear();
    if (!c_.exportingSlideMaster && !c_.exportingTitleMaster && typeIs({office::msoPlaceholder})) {
      Operation("CreateObject type=Placeholder CurrentShape=", i);
      if (Test([&] { return ContainsNoCase(shape.Name(), "picture"); }))
        placeholderKind_ = "Image";
      else if (Test([&] { return shape.HasTextFrame() != 0 && shape.TextFrame().HasText() != 0; }))
        placeholderKind_ = "Text";
    }
    if (placeholderKind_ == "Image" || typeIs({office::msoPicture})) PictureStep(object, shape, i);
    if (typeIs({office::msoMedia})) MediaStep(object, shape, i);
    if (turnedText) {
      // its text is in the picture
      wrapperMode_ = false;
    } else if (wrapperMode_ || placeholderKind_ == "Text" || typeIs({office::msoTextBox})) {
      TextStep(object, shape, i);
    }
    if (typeIs({office::msoLine}) && Test([&] { return shape.Line().Visible() != office::msoFalse; }))
      LineStep(object, shape, i);
  }
}

void ShapeExport::Animation(pugi::xml_node object, office::Shape shape) {
  office::AnimationSettings a;
  Step([&] { a = shape.AnimationSettings(); });
  int order = 0, advanceTime = 0;
  std::string background;
  Step([&] { order = Round16(a.AnimationOrder()); });
  Step([&] { background = std::to_string(a.AnimateBackground()); });
  auto word = [&](std::string& variable, auto lookup, auto read) {
    Step([&] {
      if (auto w = lookup(read())) variable = std::string(*w);
    });
  };
  word(textLevelWord_, sv::TextLevelEffectWord, [&] { return a.TextLevelEffect(); });
  word(entryWord_, sv::EntryEffectWord, [&] { return a.EntryEffect(); });
  word(afterWord_, sv::AfterEffectWord, [&] { return a.AfterEffect(); });
  word(advanceWord_, sv::AdvanceModeWord, [&] { return a.AdvanceMode(); });
  Step([&] { advanceTime = Round16(a.AdvanceTime()); });
  Step([&] {
    c_.AddAnimation(object, order, advanceWord_, entryWord_, afterWord_, background, textLevelWord_, advanceTime);
  });
}

void ShapeExport::ReadGeometry(office::Shape shape) {
  float w = 0, h = 0, x = 0, y = 0;
  // every value is read whatever the others give ("&", not "&&"); the box holds only if all were read
  const bool exact = Step([&] { width_ = Round16(w = shape.Width()); }) &
                     Step([&] { height_ = Round16(h = shape.Height()); }) &
                     Step([&] { x_ = Round16(x = shape.Left()); }) & Step([&] { y_ = Round16(y = shape.Top()); });
  exactBox_ = exact ? sv::FormatExactBox(x, y, w, h) : std::string();
}

// Where a picture of the shape lies: its drawing's bounds, which the frame gives where they are
// unknown.
void ShapeExport::ReadBounds(office::Shape shape) {
  ReadGeometry(shape);
  int x = x_, y = y_, w = width_, h = height_;
  if (Step([&] {
        x = Round16(shape.BoundLeft());
        y = Round16(shape.BoundTop());
        w = Round16(shape.BoundWidth());
        h = Round16(shape.BoundHeight());
      })) {
    x_ = x;
    y_ = y;
    width_ = w;
    height_ = h;
  }
}

namespace {
// The kinds the player draws exactly as the slide shows them, whatever file they came from; the
// others' adjustments mean different things in the two file formats, or their outlines are more
// than the player draws.
bool PlayerDrawsKind(int kind) {
  switch (kind) {
    case office::msoShapeRectangle:
    case office::msoShapeRoundedRectangle:
    case office::msoShapeOval:
    case office::msoShapeDiamond:
    case office::msoShapeIsoscelesTriangle:
    case office::msoShapeRightTriangle:
    case office::msoShapeFlowchartProcess:
    case office::msoShapeFlowchartDecision:
    case office::msoShapeFlowchartConnector:
      return true;
    default:
      return false;
  }
}
}  // namespace

// A shape whose text stands turned on the slide: turned with the shape, or within it, and not turned
// back upright.
bool ShapeExport::TurnedText(office::Shape shape) {
  float shapeTurn = 0, ownTurn = 0;
  if (!Test([&] { return shape.HasTextFrame() != 0 && shape.TextFrame().HasText() != 0; })) return false;
  if (!Step([&] { shapeTurn = shape.Rotation(); }) || !Step([&] { ownTurn = shape.TextFrame().Rotation(); }))
    return false;
  return std::abs(std::remainder(static_cast<double>(shapeTurn) + ownTurn, 360.0)) > 0.01;
}

// Freeforms, kinds the player has no exact outline for, connectors other than straight ones, and
// shapes that cast a sharp shadow or glow.
bool ShapeExport::DrawnAsPicture(office::Shape shape) {
  int type = 0, kind = 0;
  if (!Step([&] { type = shape.Type(); }) || !Step([&] { kind = shape.AutoShapeType(); })) return false;
  if (type == office::msoFreeform) return true;
  if (kind == office::msoShapeMixed) {
    int connector = 0, connectorType = office::msoConnectorStraight;
    Step([&] { connector = shape.Connector(); });
    if (connector == office::msoFalse) return false;
    Step([&] { connectorType = shape.ConnectorFormat().Type(); });
    return connectorType == office::msoConnectorElbow || connectorType == office::msoConnectorCurve;
  }
  if (type != office::msoAutoShape && type != office::msoCallout && type != office::msoTextBox &&
      type != office::msoPlaceholder)
    return false;
  if (!PlayerDrawsKind(kind)) return true;
  // The player draws no glows: the office's picture of the shape holds its glow.
  float glow = 0;
  Step([&] { glow = shape.Glow().Radius(); });
  if (glow > 0) return true;
  // The player draws no shadows: a shape that casts a sharp one from its fill or outline, the
  // office draws (its pictures of a shape leave a blurred shadow out, so those gain nothing).
  int shadow = office::msoFalse, fill = office::msoFalse, line = office::msoFalse;
  float blur = 1;
  Step([&] { shadow = shape.Shadow().Visible(); });
  Step([&] { blur = shape.Shadow().Blur(); });
  if (shadow != office::msoTrue || blur > 0) return false;
  Step([&] { fill = shape.Fill().Visible(); });
  Step([&] { line = shape.Line().Visible(); });
  return fill != office::msoFalse || line != office::msoFalse;
}

// The blurred shadow of a shape the player draws: the office's picture of one shape leaves it out,
// so the player draws it from the outline. A shadow of text alone (no fill, no line) is not drawn.
std::optional<ShadowValues> ShapeExport::BlurredShadow(office::Shape shape) {
  int shadowed = office::msoFalse, fill = office::msoFalse, line = office::msoFalse;
  float blur = 0;
  Step([&] { shadowed = shape.Shadow().Visible(); });
  Step([&] { blur = shape.Shadow().Blur(); });
  if (shadowed != office::msoTrue || blur <= 0) return std::nullopt;
  Step([&] { fill = shape.Fill().Visible(); });
  Step([&] { line = shape.Line().Visible(); });
  if (fill != office::msoTrue && line != office::msoTrue) return std::nullopt;
  ShadowValues shadow;
  if (!Step([&] { shadow.Color = shape.Shadow().ForeColor().RGB(); }) ||
      !Step([&] { shadow.OffsetX = Single(shape.Shadow().OffsetX()); }) ||
      !Step([&] { shadow.OffsetY = Single(shape.Shadow().OffsetY()); }) ||
      !Step([&] { shadow.Transparency = Single(shape.Shadow().Transparency()); }))
    return std::nullopt;
  shadow.Blur = Single(blur);
  return shadow;
}

// A group without text whose drawing the office makes (a clip art of freeforms): one picture of
// the whole group, instead of one per member.
bool ShapeExport::GroupAsPicture(office::Shape group) {
  bool needsPicture = false;
  std::function<bool(office::Shape)> plain = [&](office::Shape shape) {
    int type = 0;
    if (!Step([&] { type = shape.Type(); })) return false;
    if (type == office::msoGroup) {
      office::GroupItems items;
      int n = 0;
      if (!Step([&] { items = shape.GroupItems(); }) || !Step([&] { n = items.Count(); })) return false;
      for (int k = 1; k <= n; ++k) {
        office::Shape member;
        if (!Step([&] { member = items.Item(k); }) || !plain(member)) return false;
      }
      return true;
    }
    if (type == office::msoMedia || type == office::msoTable || type == office::msoEmbeddedOLEObject) return false;
    int animated = office::msoTrue, text = office::msoTrue;
    Step([&] { animated = shape.AnimationSettings().Animate(); });
    if (animated != office::msoFalse) return false;
    if (!Step([&] { text = shape.HasTextFrame() != 0 ? shape.TextFrame().HasText() : office::msoFalse; }) ||
        text != office::msoFalse)
      return false;
    if (DrawnAsPicture(shape)) needsPicture = true;
    return true;
  };
  return plain(group) && needsPicture;
}

std::string ShapeExport::PageKey() const {
  if (c_.exportingSlideMaster) return "SlideMaster";
  if (c_.exportingTitleMaster) return "TitleMaster";
  return "Slide" + std::to_string(c_.slideNumber);
}

office::ColorScheme ShapeExport::PageColorScheme() const {
  if (c_.exportingSlideMaster) return c_.openedCopy.SlideMaster().ColorScheme();
  if (c_.exportingTitleMaster) return c_.workingCopy.TitleMaster().ColorScheme();
  return c_.openedCopy.Slides().Item(c_.slideNumber).ColorScheme();
}

// The shape drawn alone on a scratch slide the size of its drawing, as Images/master<N>.jpg, or
// .png where what it leaves uncovered stays transparent. The shape itself is copied, members of
// groups and tables included, so nothing else on the clipboard is drawn; withoutText takes the
// copy's text away. A render that fails writes no picture: it is logged and answers nothing.
std::optional<std::string> ShapeExport::Render(office::Shape shape, bool png, bool withoutText, bool atStageScale) {
  office::Presentation scratch;
  std::string name;
  bool ok = true;
  try {
    scratch = c_.pptApplication.Presentations().Add(office::msoFalse);
    office::PageSetup page = scratch.PageSetup();
    page.SetSlideSize(office::ppSlideSizeCustom);
    // A shape under 72 points either way is drawn enlarged, as the slide cannot be that small.
    float width = shape.Width(), height = shape.Height();
    try {
      width = shape.BoundWidth();
      height = shape.BoundHeight();
    } catch (...) {
    }
    const ScratchSize size = ScratchSlideSize(width, height);
    page.SetSlideHeight(static_cast<float>(size.height));
    page.SetSlideWidth(static_cast<float>(size.width));
    office::Slide slide = scratch.Slides().Add(1, office::ppLayoutBlank);
    shape.Copy();
    office::Shape pasted = slide.Shapes().Paste();
    pasted.SetLeft(0);
    pasted.SetTop(0);
    pasted.SetHeight(static_cast<float>(size.height));
    pasted.SetWidth(static_cast<float>(size.width));
    if (withoutText && pasted.HasTextFrame() != 0 && pasted.TextFrame().HasText() != 0)
      pasted.TextFrame().TextRange().SetText("");
    const std::string path = c_.exportFolder + ef::kImagesFolder + "/" +
                             ef::ShapePictureFileName(++c_.pictureFillCounter, png ? "png" : "jpg");
    // The player draws pictures unsmoothed: one drawn larger than its place loses thin lines and
    // letter strokes when scaled down, so drawings come at the stage's own scale.
    const int pixelWidth = atStageScale ? std::max(1, static_cast<int>(std::lround(width))) : 0;
    const int pixelHeight = atStageScale ? std::max(1, static_cast<int>(std::lround(height))) : 0;
    slide.Export(path, png ? "png" : "jpg", pixelWidth, pixelHeight);
    name = c_.CorvaneFileName(path);
    if (name.empty()) throw std::runtime_error("the picture has no name");
  } catch (...) {
    ok = false;
  }
  if (scratch.IsSet()) {
    try {
      scratch.SetSaved(office::msoTrue);
      scratch.Close();
    } catch (...) {
    }
  }
  if (!ok) {
    c_.writeLog(c_.currentOperation);
    return std::nullopt;
  }
  return std::string(ef::kImagesFolder) + "\\" + name;
}

// Rendered objects keep their surroundings transparent, so they never hide what lies below.
void ShapeExport::RenderedObject(pugi::xml_node object, office::Shape shape, bool withoutText) {
  const std::string name = "img" + std::to_string(++c_.pictureFillCounter);
  ReadBounds(shape);
  std::optional<std::string> src = Render(shape, true, withoutText, true);
  Step([&] { sv::StructureDocument::AppendObject(object, c_.objectCounter); });
  if (src) Step([&] { c_.AddImage(object, *src, name, width_, height_, x_, y_); });
}

void ShapeExport::PictureStep(pugi::xml_node object, office::Shape shape, int i) {
  Operation("CreateObject type=Picture CurrentShape=", i);
  const std::string name = "img" + std::to_string(++c_.pictureFillCounter);
  ReadBounds(shape);
  // A picture rendered before the export is the one of this page with this shape's id.
  std::optional<std::string> src;
  int id = 0;
  bool haveId = Step([&] { id = shape.Id(); });
  const std::string page = PageKey();
  for (RenderedPicture& row : c_.renderedPictures) {
    if (!haveId || row.pending == 0 || row.page != page || row.shapeId != id) continue;
    src = row.picturePath;
    row.pending = 0;
    for (PictureUse& use : c_.pictureUse)
      if (use.picturePath == row.picturePath) use.used = -1;
    break;
  }
  if (!src) {
    bool png = false;
    Step([&] { png = shape.PictureFormat().TransparentBackground() == office::msoTrue; });
    src = Render(shape, png, false);
  }
  if (src) Step([&] { c_.AddImage(object, *src, name, width_, height_, x_, y_); });
}

void ShapeExport::MediaStep(pugi::xml_node object, office::Shape shape, int i) {
  if (Test([&] { return shape.MediaType() == office::ppMediaTypeSound; })) {
    Operation("CreateObject type=MediaTypwSound CurrentShape=", i);
    office::SoundFormat sound;
    Step([&] { sound = shape.SoundFormat(); });
    std::string source;
    Step([&] { source = sound.SourceFullName(); });
    if (Test([&] { return sound.Type() != office::ppSoundWAV; }))
      Operation("CreateObject type=SoundFormatMIDI CurrentShape=", i);
    if (source.empty() || Test([&] { return c_.CorvaneFileExists(source) == 1; })) {
      // Named by what the file holds, never by what the program calls it.
      const std::string name = "sound" + std::to_string(++c_.soundCounter);
      const std::string folder = exportPath_ + ef::kSoundsFolder + "/";
      const std::string scratch = folder + name + ".part";
      std::error_code ec;
      if (Step([&] { sound.Export(scratch); }) && std::filesystem::is_regular_file(scratch, ec)) {
        const SoundContent content = SniffSound(scratch);
        if (content == SoundContent::Other) {
          std::filesystem::remove(scratch, ec);
          c_.writeLog(c_.currentOperation);
        } else {
          const std::string type = content == SoundContent::Wav ? "wav" : "mp3";
          const std::string path = folder + ef::SoundFileName(c_.soundCounter, type);
          std::filesystem::rename(scratch, path, ec);
          if (ec) {
            std::filesystem::remove(scratch, ec);
            c_.writeLog(c_.currentOperation);
          } else {
            Step([&] {
              const std::string src = ef::SoundSrc(exportPath_, c_.CorvaneFileName(path));
              c_.AddSound(object, src, name, type);
            });
          }
        }
      } else {
        std::filesystem::remove(scratch, ec);
      }
    }
  }
  if (Test([&] { return shape.MediaType() == office::ppMediaTypeMovie; })) {
    Operation("CreateObject type=MediaTypeMovie CurrentShape=", i);
    ReadGeometry(shape);
    std::string source;
    Step([&] { source = shape.LinkFormat().SourceFullName(); });
    office::PlaySettings play;
    Step([&] { play = shape.AnimationSettings().PlaySettings(); });
    auto flag = [&](auto read) {
      std::string value = "1";  // a flag that cannot be read counts as set
      Step([&] { value = read() == office::msoTrue ? "1" : "0"; });
      return value;
    };
    MovieValues v;
    v.PlayOnEntry = flag([&] { return play.PlayOnEntry(); });
    v.Rewind = flag([&] { return play.RewindMovie(); });
    v.Stop = flag([&] { return play.StopAfterSlides(); });
    v.Hide = flag([&] { return play.HideWhileNotPlaying(); });
    v.Loop = flag([&] { return play.LoopUntilStopped(); });
    v.Pause = flag([&] { return play.PauseAnimation(); });
    Step([&] {
      if (auto w = sv::VideoAnimationWord(shape.AnimationSettings().AdvanceMode())) movieAdvanceWord_ = std::string(*w);
    });
    if (Test([&] { return c_.CorvaneFileExists(source) == 1; })) {
      Step([&] {
        MovieCopy copy = c_.CopyMovie(source, width_, height_);
        v.src = copy.src;
        v.Name = copy.Name;
        v.Width = width_;
        v.Height = height_;
        v.PosY = y_;
        v.PosX = x_;
        v.VideoAnimation = movieAdvanceWord_;
        c_.AddMovie(object, v);
      });
    }
    // The slide shows a movie as its poster frame, whether or not its file is there: the office draws
    // it as it draws embedded objects, after the movie, so that the poster lies over the player's
    // frame of it (which the poster leaves clickable, and which shows where no poster could be drawn).
    const std::string name = "img" + std::to_string(++c_.pictureFillCounter);
    ReadBounds(shape);
    if (std::optional<std::string> src = Render(shape, false, false, true))
      Step([&] { c_.AddImage(object, *src, name, width_, height_, x_, y_); });
  }
}

void ShapeExport::AutoShapePath(pugi::xml_node object, office::Shape shape, int i) {
  Operation("CreateObject type=AutoShape CurrentShape=", i);
  wrapperMode_ = false;
  silent_ = true;
  if (!c_.exportingSlideMaster && !c_.exportingTitleMaster) wrapperMode_ = true;
  const std::string name = "autoshape" + std::to_string(++c_.autoShapeCounter);

  std::string adjustments;
  office::Adjustments adj;
  Step([&] { adj = shape.Adjustments(); });
  Step([&] { adjustments = Single(adj.Item(1)); });
  for (int k = 2; k <= 8; ++k) Step([&] { adjustments = adjustments + ":" + Single(adj.Item(k)); });

  AutoShapeValues v;
  v.Name = name;
  v.fillObject = shape;
  v.Rotation = std::string();
  Step([&] { v.Rotation = Single(shape.Rotation()); });
  Step([&] { v.AlphaFill = Single(100.0f * (1.0f - shape.Fill().Transparency())); });
  v.FillVisible = std::string("false");  // a fill whose visibility cannot be read is not drawn
  Step([&] { v.FillVisible = sv::FormatVisible(shape.Fill().Visible() != office::msoFalse); });
  Step([&] { v.LineWeight = Single(shape.Line().Weight()); });
  Step([&] {
    if (auto w = sv::AutoShapeDashStyleWord(shape.Line().DashStyle())) dashWord_ = std::string(*w);
  });
  v.LineVisible = std::string("true");  // a line whose visibility cannot be read is drawn
  Step([&] { v.LineVisible = sv::FormatVisible(shape.Line().Visible() == office::msoTrue); });
  Step([&] { v.RGBLine = sv::RGBToHex(shape.Line().ForeColor().RGB()); });
  Step([&] { v.Line_backcolor = sv::RGBToHex(shape.Line().BackColor().RGB()); });
  int flipH = 0, flipV = 0;
  Step([&] { flipH = shape.HorizontalFlip(); });
  Step([&] { flipV = shape.VerticalFlip(); });
  v.Flip = sv::FormatFlip(flipH, flipV);
  ReadGeometry(shape);
  // A kind without a word is written as its number: the player draws an unknown kind as its box,
  // where the previous shape's word would draw another shape.
  Step([&] {
    const int kind = shape.AutoShapeType();
    typeWord_ = sv::WordOrNumber(sv::AutoShapeTypeWord(kind), kind);
  });
  if (drawnAsPicture_) {
    v.FillVisible = std::string("false");
    v.LineVisible = std::string("false");
  } else {
    v.Shadow = BlurredShadow(shape);
  }
  v.Tickness = dashWord_;
  v.Type = typeWord_;
  v.Adjustments = adjustments;
  v.PosX = x_;
  v.PosY = y_;
  v.Width = width_;
  v.Height = height_;
  if (!drawnAsPicture_) v.ExactBox = exactBox_;

  if (typeWord_ == "Mixed" && Test([&] { return shape.Connector() != office::msoFalse; })) {
    if (!drawnAsPicture_) Connector(object, shape, name, adjustments);
    return;
  }
  pugi::xml_node parent = object;
  if (wrapperMode_) Step([&] { parent = sv::StructureDocument::AppendObject(object, ++c_.objectCounter); });
  Step([&] { c_.AddAutoShape(parent, v); });
}

void ShapeExport::LineValuesOf(office::Shape shape, LineValues& v) {
  Step([&] { v.Rotation = Single(shape.Rotation()); });
  Step([&] { v.HorizontalFlip = Truth{shape.HorizontalFlip() == office::msoTrue}; });
  Step([&] { v.VerticalFlip = Truth{shape.VerticalFlip() == office::msoTrue}; });
  office::Line line;
  Step([&] { line = shape.Line(); });
  Step([&] { v.BackColor = line.BackColor().RGB(); });
  Step([&] { v.ForeColor = line.ForeColor().RGB(); });
  auto whole = [&](XmlValue& value, auto read) { Step([&] { value = static_cast<long long>(read()); }); };
  whole(v.BeginArrowheadLength, [&] { return line.BeginArrowheadLength(); });
  whole(v.BeginArrowheadStyle, [&] { return line.BeginArrowheadStyle(); });
  whole(v.BeginArrowheadWidth, [&] { return line.BeginArrowheadWidth(); });
  whole(v.EndArrowheadLength, [&] { return line.EndArrowheadLength(); });
  whole(v.EndArrowheadStyle, [&] { return line.EndArrowheadStyle(); });
  whole(v.EndArrowheadWidth, [&] { return line.EndArrowheadWidth(); });
  whole(v.DashStyle, [&] { return line.DashStyle(); });
  whole(v.Style, [&] { return line.Style(); });
  whole(v.Pattern, [&] { return line.Pattern(); });
  Step([&] { v.Transparency = Single(line.Transparency()); });
  Step([&] { v.Weight = Single(line.Weight()); });
}

void ShapeExport::Connector(pugi::xml_node object, office::Shape shape, const std::string& name,
                            const std::string& adjustments) {
  Step([&] {
    if (auto w = sv::ConnectorTypeWord(shape.ConnectorFormat().Type())) connectorWord_ = std::string(*w);
  });
  LineValues v;
  v.Name = name;
  v.Type = connectorWord_;
  v.PosX = x_;
  v.PosY = y_;
  v.Width = width_;
  v.Height = height_;
  v.ExactBox = exactBox_;
  LineValuesOf(shape, v);
  v.Adjustments = adjustments;
  Step([&] { c_.addConnector(object, v); });
}

void ShapeExport::LineStep(pugi::xml_node object, office::Shape shape, int i) {
  Operation("CreateObject type=Line CurrentShape=", i);
  LineValues v;
  v.Name = "Line" + std::to_string(++c_.lineCounter);
  ReadGeometry(shape);
  v.PosX = x_;
  v.PosY = y_;
  v.Width = width_;
  v.Height = height_;
  v.ExactBox = exactBox_;
  LineValuesOf(shape, v);
  Step([&] { c_.AddLine(object, v); });
}

void ShapeExport::TextStep(pugi::xml_node object, office::Shape shape, int i) {
  Operation("CreateObject type=Text CurrentShape=", i);
  pugi::xml_node textParent = object;
  if (wrapperMode_)
    Step([&] { textParent = sv::StructureDocument::AppendObject(object, c_.objectCounter + 1); });
  placeholderKind_.clear();
  const std::string name = "text" + std::to_string(++c_.textCounter);

  office::TextFrame frame;
  office::TextRange text;
  Step([&] { frame = shape.TextFrame(); });
  Step([&] { text = frame.TextRange(); });
  // A text ending in a line break gets a space after it, so the break shows.
  Step([&] {
    const int count = text.Characters().Count();
    if (count > 0 && text.Characters(count, 1).Text() == "\v") text.SetText(text.Text() + " ");
  });

  float left = 0, top = 0, width = 0, height = 0, ml = 0, mr = 0, mt = 0, mb = 0, boundWidth = 0, boundHeight = 0;
  Step([&] { left = shape.Left(); });
  Step([&] { top = shape.Top(); });
  Step([&] { width = shape.Width(); });
  Step([&] { height = shape.Height(); });
  Step([&] { ml = frame.MarginLeft(); });
  Step([&] { mr = frame.MarginRight(); });
  Step([&] { mt = frame.MarginTop(); });
  Step([&] { mb = frame.MarginBottom(); });
  // Text turned a quarter inside its shape is laid out across the shape, about the same centre.
  float ownTurn = 0;
  Step([&] { ownTurn = frame.Rotation(); });
  if (std::abs(std::remainder(ownTurn, 180.0f)) > 45.0f) {
    const double centreX = static_cast<double>(left) + width / 2.0, centreY = static_cast<double>(top) + height / 2.0;
    std::swap(width, height);
    left = static_cast<float>(centreX - width / 2.0);
    top = static_cast<float>(centreY - height / 2.0);
  }
  Step([&] { boundWidth = text.BoundWidth(); });
  float boxWidth = 0;  // the box's width where it is not the text's bounds
  bool boundsBox = false;  // the box is the text's own bounds, not the frame's width
  Step([&] { boundHeight = text.BoundHeight(); });
  int alignment1 = 0;
  Step([&] { alignment1 = text.Paragraphs(1, 0).ParagraphFormat().Alignment(); });

  int w = 0, h = 0;
  std::optional<float> exactWidth;  // the box's exact width (the frame's inside one), when w is that width rounded
  // A bulleted first paragraph's box starts inside the left margin as a left-aligned one's does,
  // so it ends inside the right one too: the shape's whole width would run the lines past it.
  if (Test([&] { return text.Paragraphs(1, 0).ParagraphFormat().Bullet().Visible() != office::msoFalse; }) ||
      alignment1 == office::ppAlignLeft) {
    Step([&] {
      const double inside = static_cast<double>(width) - ml - mr;
      w = Round16(inside);
      exactWidth = static_cast<float>(inside);
    });
    // A frame that does not wrap keeps each line whole, often in a frame grown to just its text's
    // width: the player, which wraps at the width it is given and measures a face a little wider,
    // gets its longest line with room to spare.
    if (Test([&] { return frame.WordWrap() == office::msoFalse; })) {
      exactWidth.reset();
      Step([&] { w = Round16(std::max(static_cast<double>(width) - ml - mr, static_cast<double>(boundWidth)) * 1.02 + 4); });
    }
  } else {
    boundsBox = true;
    Step([&] { w = Round16(boundWidth); });
    // A left-aligned or bulleted paragraph below the first starts at the frame's margin and wraps
    // at its width, which the box of the text's bounds need not reach: the box is the frame's width
    // less the fiftieth more room the player gives such a box.
    Step([&] {
      bool leftBelow = false, justified = alignment1 == office::ppAlignJustify;
      const int count = text.Paragraphs().Count();
      for (int p = 2; p <= count && !leftBelow; ++p) {
        const office::ParagraphFormat f = text.Paragraphs(p, 0).ParagraphFormat();
        leftBelow = f.Alignment() == office::ppAlignLeft || f.Bullet().Visible() != office::msoFalse;
        justified = justified || f.Alignment() == office::ppAlignJustify;
      }
      const double inside = static_cast<double>(width) - ml - mr;
      if (leftBelow && frame.WordWrap() != office::msoFalse && inside > 1) {
        w = std::max(static_cast<int>(std::floor(inside)) - 2 * static_cast<int>(std::lround(inside * 0.01)), 1);
        boxWidth = static_cast<float>(w);
        return;
      }
      // The player gives a box of the text's bounds its gutters and a fiftieth more room: lines that
      // wrap at the frame's width would find room to run longer than the office sets them. Justified
      // lines keep that room, as the player keeps it for them: without it they break early.
      if (frame.WordWrap() != office::msoFalse && inside > 1 && !justified) {
        const double fit = tavelo::structure::WrappedBoundsWidth(w, inside);
        if (fit < w) {
          // placed by its exact width, so that the player's room is the frame's inside width
          boxWidth = static_cast<float>(fit);
          w = Round16(fit);
          exactWidth = static_cast<float>(fit);
        }
      }
    });
  }
  Step([&] { h = Round16(boundHeight); });

  double x = x_, y = y_;
  int hAnchor = 0, vAnchor = 0;
  Step([&] { hAnchor = frame.HorizontalAnchor(); });
  Step([&] { vAnchor = frame.VerticalAnchor(); });
  const double across = boxWidth > 0 ? boxWidth : boundWidth;
  if (hAnchor == office::msoAnchorNone) {
    // Justified lines start at the left margin as left-aligned ones do.
    if (alignment1 == office::ppAlignLeft || alignment1 == office::ppAlignJustify) x = static_cast<double>(left) + ml;
    else if (alignment1 == office::ppAlignCenter) x = static_cast<double>(left) + ml + (static_cast<double>(width) - ml - mr) / 2 - across / 2.0;
    else if (alignment1 == office::ppAlignRight) x = static_cast<double>(left) + width - mr - across;
  }
  if (hAnchor == office::msoAnchorCenter) x = static_cast<double>(left) + (static_cast<double>(width) + ml - mr) / 2 - across / 2.0;
  if (vAnchor == office::msoAnchorTop) {
    const double d = static_cast<double>(mt) + mb - height;
    y = d > 0 ? static_cast<double>(top) + mt - d / 2 : static_cast<double>(top) + mt;
  }
  if (vAnchor == office::msoAnchorMiddle)
    y = static_cast<double>(top) + (static_cast<double>(height) - boundHeight) / 2 + (static_cast<double>(mt) - mb) / 2;
  if (vAnchor == office::msoAnchorBottom) y = static_cast<double>(top) + height - mb - boundHeight;
  int xi = x_, yi = y_;
  Step([&] { xi = Round16(x); });
  Step([&] { yi = Round16(y); });

  std::string spacing;
  Step([&] { spacing = Single(text.ParagraphFormat().SpaceWithin()); });

  // The slide-number field alone is drawn by the player, not as text.
  if (Test([&] { return text.Text() == "\u2039#\u203A"; })) {
    wrapperMode_ = false;
    return;
  }
  pugi::xml_node textElement;
  Step([&] { textElement = c_.AddText(textParent, name, xi, yi, w, h, spacing); });
  // Lines break at the frame's width to a fraction of a point, which the whole-point Width loses.
  // A frame narrower than its margins has no width to break lines in.
  if (exactWidth && textElement && *exactWidth > 0 && static_cast<double>(*exactWidth) != w)
    Step([&] { c_.AddValue(textElement, sv::kExactWidth, Single(*exactWidth)); });
  // A box of the text's bounds is as high as estimated: the player places its own lines in it from
  // the side the frame sets them from. A box of the frame's width keeps its first line at its top.
  if (textElement && boundsBox && (vAnchor == office::msoAnchorTop || vAnchor == office::msoAnchorBottom))
    Step([&] {
      c_.AddValue(textElement, sv::kVerticalAnchor,
                  std::string(vAnchor == office::msoAnchorTop ? sv::word::kAnchorTop : sv::word::kAnchorBottom));
    });

  office::Ruler ruler;
  Step([&] { ruler = frame.Ruler(); });
  std::array<XmlValue, 10> margins;
  for (int level = 1; level <= 5; ++level) {
    Step([&] { margins[2 * level - 2] = Single(ruler.Levels().Item(level).FirstMargin()); });
    Step([&] { margins[2 * level - 1] = Single(ruler.Levels().Item(level).LeftMargin()); });
  }
  pugi::xml_node rulerElement;
  Step([&] { rulerElement = c_.AddRuller(textElement, margins); });
  office::TabStops tabs;
  Step([&] { tabs = ruler.TabStops(); });
  int tabCount = 0;
  Step([&] { tabCount = tabs.Count(); });
  for (int t = 1; t <= tabCount; ++t) {
    c_.LetMessagesRun();
    if (Test([&] { return tabs.Item(t).Type() == office::ppTabStopLeft; }))
      Step([&] { c_.AddValue(rulerElement, "TabStopLeft", Single(tabs.Item(t).Position())); });
  }
  Step([&] { c_.AddValue(rulerElement, "DefaultSpacing", Single(tabs.DefaultSpacing())); });

  int paragraphs = 0, characters = 0;
  Step([&] { paragraphs = text.Paragraphs().Count(); });
  Step([&] { characters = text.Characters().Count(); });
  for (int p = 1; p <= paragraphs; ++p) {
    c_.LetMessagesRun();
    office::TextRange at;  // the empty range where paragraph p begins
    Step([&] { at = text.Paragraphs(p, 0); });
    office::ParagraphFormat format;
    Step([&] { format = at.ParagraphFormat(); });
    int indent = 0;
    Step([&] { indent = Round16(at.IndentLevel()); });
    Step([&] {
      if (auto word = sv::ParagraphAlignmentWord(format.Alignment())) alignmentWord_ = std::string(*word);
    });
    // Each paragraph's own spacing.
    std::string before, within, after;
    Step([&] { before = Single(format.SpaceBefore()); });
    Step([&] { within = Single(format.SpaceWithin()); });
    Step([&] { after = Single(format.SpaceAfter()); });
    pugi::xml_node paragraph;
    Step([&] {
      paragraph = c_.AddParagraph(textElement, static_cast<long long>(p), indent, alignmentWord_, before, within, after);
    });
    if (characters >= 1) Runs(paragraph, text, p);
    // The player mirrors such a paragraph (bullet on the right, ends set as the office sets them).
    if (Test([&] { return format.TextDirection() == office::ppDirectionRightToLeft; }))
      Step([&] { c_.AddValue(paragraph, sv::kTextDirection, std::string(sv::word::kRightToLeft)); });
    if (Test([&] { return format.Bullet().Visible() != office::msoFalse; })) {
      // Each paragraph's own bullet type.
      BulletValues b;
      office::BulletFormat bullet;
      Step([&] { bullet = format.Bullet(); });
      Step([&] {
        const int type = bullet.Type();
        b.BulletType = sv::WordOrNumber(sv::BulletTypeWord(type), type);
      });
      Step([&] {
        const int style = bullet.Style();
        b.BulletStyle = sv::WordOrNumber(sv::BulletStyleWord(style), style);
      });
      Step([&] { b.BulletCharacter = std::to_string(bullet.Character()); });
      Step([&] { b.BulletRelativeSize = Single(bullet.RelativeSize()); });
      Step([&] { b.BulletStartValue = std::to_string(bullet.StartValue()); });
      Step([&] { b.BulletFont = bullet.Font().Name(); });
      Step([&] { b.BulletColor = bullet.Font().Color().RGB(); });
      Step([&] { c_.AddBullet(paragraph, b); });
    }
    pugi::xml_node content = paragraph.child("Content");
    if (paragraph && !content.child("Word")) {
      office::TextRange range;
      Step([&] { range = text.Paragraphs(p, 1); });
      runState_ = Sample(range, 1, runState_);
      Step([&] { WriteWord(paragraph, runState_, "\\n", true); });
    }
  }
  wrapperMode_ = false;
}

RunFormat ShapeExport::Sample(office::TextRange paragraph, int k, const RunFormat& previous) {
  RunFormat s = previous;
  office::TextRange ch;
  Step([&] { ch = paragraph.Characters(k, 1); });
  office::Font font;
  Step([&] { font = ch.Font(); });
  Step([&] { s.font = font.Name(); });
  // to a hundredth of a point: a frame that shrinks its text to fit sets sizes between whole ones
  Step([&] { s.size = SizeOf(font.Size()); });
  Step([&] { s.bold = font.Bold() != office::msoFalse ? -1 : 0; });
  Step([&] { s.italic = font.Italic() != office::msoFalse ? -1 : 0; });
  Step([&] { s.underline = font.Underline() != office::msoFalse ? -1 : 0; });
  Step([&] { s.color = font.Color().RGB(); });
  office::ActionSetting click;
  Step([&] { click = ch.ActionSettings().Item(office::ppMouseClick); });
  if (Test([&] { return click.Action() == office::ppActionHyperlink; })) {
    Step([&] {
      const std::string address = click.Hyperlink().Address();
      if (!address.empty()) s.hyperlink = address;
    });
    Step([&] {
      const std::string sub = click.Hyperlink().SubAddress();
      if (!sub.empty()) s.hyperlink = sub;
    });
    s.underline = -1;
    // The link colour of the page being exported.
    Step([&] { s.color = PageColorScheme().Colors(7).RGB(); });
  } else {
    s.hyperlink = "False";
  }
  return s;
}

bool ShapeExport::MixedFormat(office::TextRange paragraph, int k, int n) {
  office::TextRange part;
  if (!Step([&] { part = paragraph.Characters(k, n); })) return false;
  office::Font font;
  if (!Step([&] { font = part.Font(); })) return false;
  bool mixed = false;
  Step([&] {
    mixed = font.Name().empty() || font.Size() < 0 || font.Bold() == office::msoTriStateMixed ||
            font.Italic() == office::msoTriStateMixed || font.Underline() == office::msoTriStateMixed;
  });
  // the colour of a range is its first character's: its last one tells a change
  if (!mixed) Step([&] { mixed = font.Color().RGB() != paragraph.Characters(k + n - 1, 1).Font().Color().RGB(); });
  if (!mixed)
    Step([&] { mixed = part.ActionSettings().Item(office::ppMouseClick).Action() == office::ppActionMixed; });
  return mixed;
}

void ShapeExport::WriteWord(pugi::xml_node paragraph, const RunFormat& format, std::string text, bool scriptText) {
  WordValues w;
  w.Font = format.font;
  w.Size = format.size;
  w.Bold = format.bold;
  w.Italic = format.italic;
  w.Underline = format.underline;
  w.Color = format.color;
  w.Hyperlink = format.hyperlink;
  w.ContentWord = scriptText ? text : c_.StringReplace(text);
  c_.addWord(paragraph, w);
}

// The runs of paragraph p: words collected up to each separator; a new Word starts with the
// first word whose format differs from the run's, the separators before it going with it. The
// format compared is that of the next word's first character, so neither dropped leading
// separators nor line breaks shift it onto another word; spaces ending the paragraph are compared
// by their own.
void ShapeExport::Runs(pugi::xml_node paragraph, office::TextRange text, int p) {
  office::TextRange range;
  Step([&] { range = text.Paragraphs(p, 1); });
  std::u32string t;
  Step([&] { t = Decode(range.Text()); });
  // The paragraph mark is not text of the run: the Paragraph element is the break, and the player
  // breaks between paragraphs itself.
  if (!t.empty() && t.back() == U'\r') t.pop_back();
  const std::size_t typed = t.size();
  // A paragraph that ends in a line break gets a space after it, as a text that ends in one does:
  // the player takes a run's last "\n" for the paragraph's own end, and the empty line would go.
  if (!t.empty() && (t.back() == U'\v' || t.back() == U'\n')) t += U' ';
  auto nextWordAt = [&](std::size_t from) {
    while (from < t.size() && IsSeparator(t[from])) ++from;
    return from;
  };
  const std::size_t first = nextWordAt(0);
  runState_ = Sample(range, first < t.size() ? static_cast<int>(first) + 1 : 1, runState_);
  std::u32string pending, word;
  // A format that changes inside the word ending at `end` (a run that ends before its word's
  // punctuation, a bold stem): the word's parts go to runs of their own formats, else the format of
  // its first character would reach over the rest.
  auto splitWord = [&](std::size_t end) {
    const std::size_t begin = end - word.size();
    std::size_t from = begin;
    while (from < end && IsSeparator(t[from])) ++from;
    if (end - from < 2 || !MixedFormat(range, static_cast<int>(from) + 1, static_cast<int>(end - from))) return;
    std::size_t cut = begin;
    for (std::size_t k = from + 1; k < end; ++k) {
      const RunFormat sample = Sample(range, static_cast<int>(k) + 1, runState_);
      if (sample == runState_) continue;
      pending += t.substr(cut, k - cut);
      Step([&] { WriteWord(paragraph, runState_, Encode(pending)); });
      pending.clear();
      runState_ = sample;
      cut = k;
    }
    word = t.substr(cut, end - cut);
  };
  for (std::size_t at = 0; at < t.size(); ++at) {
    c_.LetMessagesRun();
    const char32_t c = t[at];
    if (!IsSeparator(c)) {
      word += c;
    } else if (word.empty() && (c == U'\v' || c == U'\n')) {
      // Spaces before a paragraph's first word are dropped; its leading line breaks are empty
      // lines the slide shows above it.
      word = c;
    } else if (!word.empty()) {
      splitWord(at);
      pending += word;
      silent_ = true;
      // Spaces ending a line before its break, underlined where the word before them is not (or
      // the other way round): the office draws their underline as it is, so they are a run of
      // their own, and the break goes with the next word.
      if (c == U' ' && at < typed) {
        const std::size_t end = t.find_first_not_of(U' ', at);
        if (end < typed && (t[end] == U'\v' || t[end] == U'\n')) {
          const RunFormat spaces = Sample(range, static_cast<int>(at) + 1, runState_);
          if (spaces.underline != runState_.underline) {
            Step([&] { WriteWord(paragraph, runState_, Encode(pending)); });
            Step([&] { WriteWord(paragraph, spaces, Encode(t.substr(at, end - at))); });
            pending.clear();
            word.clear();
            const std::size_t next = nextWordAt(end);
            runState_ = next < t.size() ? Sample(range, static_cast<int>(next) + 1, spaces) : spaces;
            at = end - 1;
            continue;
          }
        }
      }
      const std::size_t next = nextWordAt(at);
      // Spaces ending the paragraph in a format of their own keep it: the office sets the last
      // line as high as their font.
      const bool lastSpaces =
          next >= t.size() && at < typed && t.find_first_not_of(U' ', at) == std::u32string::npos;
      if (next < t.size() || lastSpaces) {
        const RunFormat sample = Sample(range, static_cast<int>(next < t.size() ? next : at) + 1, runState_);
        if (!(sample == runState_)) {
          // Spaces in the earlier run's format stay with it where the next run underlines (itself or
          // as a link): its underline would start under them. Elsewhere they keep the justified spacing;
          // spaces ending the paragraph are the new run itself.
          bool spacesStay = next < t.size() &&
                            (sample.underline != runState_.underline || sample.hyperlink != runState_.hyperlink);
          for (std::size_t s = at; s < next && spacesStay; ++s)
            spacesStay = t[s] == U' ' && Sample(range, static_cast<int>(s) + 1, runState_) == runState_;
          if (spacesStay) {
            pending += t.substr(at, next - at);
            at = next - 1;
          }
          Step([&] { WriteWord(paragraph, runState_, Encode(pending)); });
          runState_ = sample;
          pending.clear();
          if (spacesStay) {
            word.clear();
            continue;
          }
        }
      }
      word = c;
    }
  }
  if (!word.empty()) splitWord(t.size());
  if (!word.empty() || !pending.empty()) {
    Step([&] { WriteWord(paragraph, runState_, Encode(pending + word)); });
  }
}
