// The element writers: each appends one element of structure.xml with its children in their fixed
// order, every value formatted on its way in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>

#include "ExportFolder.h"
#include "ExportMembers.h"
#include "StructureSchema.h"
#include "StructureValues.h"
#include "platform/FileSystem.h"

namespace office = tavelo::office;
namespace sv = tavelo::structure;
namespace ef = tavelo::exportfolder;

namespace {

// Appends an element; a parent that does not exist (a writer before failed) fails the writer.
pugi::xml_node Append(pugi::xml_node parent, const char* name) {
  // pugixml returns a null node when appending to a null parent; throwing turns that into the
  // enclosing Writer's logged failure.
  pugi::xml_node e = parent.append_child(name);
  if (!e) throw std::runtime_error(std::string("cannot append ") + name);
  return e;
}

void SetText(pugi::xml_node e, const std::string& text) {
  // An empty text adds no text node, so the element is written empty; a failure to set the text
  // throws like Append.
  if (!text.empty() && !e.append_child(pugi::node_pcdata).set_value(text.c_str()))
    throw std::runtime_error("cannot set the text of " + std::string(e.name()));
}

// The text goes in as given, without formatXmlValue.
void AppendRaw(pugi::xml_node parent, const char* name, const std::string& text) { SetText(Append(parent, name), text); }

// Where a line value has a word, the value becomes that word.
using WordOf = std::optional<std::string_view> (*)(int);
// Only numbers are mapped: a double is cut toward zero first, so 2.7 looks up word 2. A number
// without a word stays a number, and a value that is already a word or text is left alone, so
// mapping twice changes nothing.
void MapToWord(XmlValue& value, WordOf word) {
  long long number = 0;
  if (const auto* whole = std::get_if<long long>(&value))
    number = *whole;
  else if (const auto* real = std::get_if<double>(&value))
    number = static_cast<long long>(*real);
  else
    return;  // a word already, or a text
  if (auto w = word(static_cast<int>(number))) value = std::string(*w);
}

// Whole-number fields in decimal, never cut to 16 bits.
XmlValue Whole(int value) { return static_cast<long long>(value); }

}  // namespace

// Every element writer runs its body here: messages get their turn, the operation name is
// recorded, and any exception is caught and logged under currentOperation instead of escaping. The
// element comes back as the body left it: null when Append failed first, otherwise possibly
// missing later children. A null result passed as the parent of a later writer fails that writer
// too.
template <class Body>
pugi::xml_node CExportMembers::Writer(const char* logText, Body body) {
  LetMessagesRun();
  currentOperation = logText;
  pugi::xml_node element;
  try {
    body(element);
  } catch (...) {
    writeLog(currentOperation);
  }
  return element;
}

// Appends one child with its formatted text; it throws rather than logs, so it belongs inside a
// Writer body.
void CExportMembers::AppendFormatted(pugi::xml_node parent, const char* name, XmlValue& value) {
  pugi::xml_node e = Append(parent, name);
  SetText(e, formatXmlValue(value));
}

// Like AppendFormatted, but it returns the child and takes the value by copy; it runs outside any
// Writer, so its failures reach the caller.
pugi::xml_node CExportMembers::AddValue(pugi::xml_node parent, const char* name, XmlValue value) {
  pugi::xml_node e = Append(parent, name);
  SetText(e, formatXmlValue(value));
  return e;
}

pugi::xml_node CExportMembers::AddText(pugi::xml_node parent, XmlValue Name, int PosX, int PosY, int Width,
                                       int Height, XmlValue SpaceWithin) {
  // Children in fixed order: Name, PosX, PosY, Width, Height, SpaceWithin; the four geometry
  // values are written as whole numbers.
  return Writer("AddText", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kText);
    AppendFormatted(e, sv::kName, Name);
    for (auto [name, v] : {std::pair{sv::kPosX, PosX}, {sv::kPosY, PosY}, {sv::kWidth, Width}, {sv::kHeight, Height}}) {
      XmlValue value = Whole(v);
      AppendFormatted(e, name, value);
    }
    AppendFormatted(e, sv::kSpaceWithin, SpaceWithin);
  });
}

pugi::xml_node CExportMembers::AddRuller(pugi::xml_node text, std::array<XmlValue, 10>& margins) {
  return Writer("AddRuller", [&](pugi::xml_node& e) {
    e = Append(text, sv::kRuler);
    std::size_t i = 0;
    // The i-th rule of RulerMargins takes margins[i], so the margins follow that list's order.
    for (const sv::ChildRule& child : sv::RulerMargins()) {
      // A NUL-terminated copy for the const char* that AppendFormatted takes.
      const std::string name(child.name);
      AppendFormatted(e, name.c_str(), margins[i++]);
    }
  });
}

pugi::xml_node CExportMembers::AddParagraph(pugi::xml_node text, XmlValue Number, int Indent, XmlValue Alignment,
                                            XmlValue SpaceBefore, XmlValue SpaceWithin, XmlValue SpaceAfter) {
  return Writer("AddParagraph", [&](pugi::xml_node& e) {
    e = Append(text, sv::kParagraph);
    AppendFormatted(e, sv::kNumber, Number);
    XmlValue indent = Whole(Indent);
    AppendFormatted(e, sv::kIndent, indent);
    AppendFormatted(e, sv::kAlignment, Alignment);
    AppendFormatted(e, sv::kSpaceBefore, SpaceBefore);
    AppendFormatted(e, sv::kSpaceWithin, SpaceWithin);
    AppendFormatted(e, sv::kSpaceAfter, SpaceAfter);
    // The empty Content element is where addWord later appends words, so words can be added only
    // after their paragraph.
    Append(e, sv::kContent);
  });
}

pugi::xml_node CExportMembers::addWord(pugi::xml_node paragraph, WordValues& v) {
  // Not wrapped in Writer: a paragraph without Content, or any failing append, throws to the
  // caller.
  pugi::xml_node content = paragraph.child(sv::kContent);
  if (!content) throw std::runtime_error("the paragraph has no Content");
  pugi::xml_node e = Append(content, sv::kWord);
  AppendFormatted(e, sv::kFont, v.Font);
  // A size with no fraction is written as a whole number: 18.0 gives 18, while 10.5 stays a real.
  XmlValue size = v.Size == std::trunc(v.Size) ? Whole(static_cast<int>(v.Size)) : XmlValue(v.Size);
  AppendFormatted(e, sv::kSize, size);
  for (auto [name, flag] : {std::pair{sv::kBold, v.Bold}, {sv::kItalic, v.Italic}, {sv::kUnderline, v.Underline}}) {
    // Any non-zero flag counts as true.
    XmlValue value = Truth{flag != 0};
    AppendFormatted(e, name, value);
  }
  XmlValue color = RGBToHex(v.Color);
  AppendFormatted(e, sv::kColor, color);
  AppendFormatted(e, sv::kHyperlink, v.Hyperlink);
  // The word's text goes in unformatted.
  AppendRaw(e, sv::kContentWord, v.ContentWord);
  return e;
}

pugi::xml_node CExportMembers::AddBullet(pugi::xml_node paragraph, BulletValues& v) {
  return Writer("AddBullet", [&](pugi::xml_node& e) {
    // Seven children in fixed order, with the colour turned into hex text.
    e = Append(paragraph, sv::kBullet);
    AppendFormatted(e, sv::kBulletType, v.BulletType);
    AppendFormatted(e, sv::kBulletStyle, v.BulletStyle);
    AppendFormatted(e, sv::kBulletCharacter, v.BulletCharacter);
    AppendFormatted(e, sv::kBulletRelativeSize, v.BulletRelativeSize);
    AppendFormatted(e, sv::kBulletStartValue, v.BulletStartValue);
    AppendFormatted(e, sv::kBulletFont, v.BulletFont);
    XmlValue color = RGBToHex(v.BulletColor);
    AppendFormatted(e, sv::kBulletColor, color);
  });
}

pugi::xml_node CExportMembers::AddAnimation(pugi::xml_node parent, int AnimationOrder, XmlValue AdvanceMode,
                                            XmlValue EntryEffect, XmlValue AfterEffect, XmlValue AnimateBackground,
                                            XmlValue TextLevelEffect, int AdvanceTime) {
  return Writer("AddAnimation", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kAnimation);
    // The order and the advance time are whole numbers; the other five values are formatted as
    // they come.
    XmlValue order = Whole(AnimationOrder);
    AppendFormatted(e, sv::kAnimationOrder, order);
    AppendFormatted(e, sv::kAdvanceMode, AdvanceMode);
    AppendFormatted(e, sv::kEntryEffect, EntryEffect);
    AppendFormatted(e, sv::kAfterEffect, AfterEffect);
    AppendFormatted(e, sv::kAnimateBackground, AnimateBackground);
    AppendFormatted(e, sv::kTextLevelEffect, TextLevelEffect);
    XmlValue time = Whole(AdvanceTime);
    AppendFormatted(e, sv::kAdvanceTime, time);
  });
}

pugi::xml_node CExportMembers::AddImage(pugi::xml_node parent, std::string& src, XmlValue Name, int Width, int Height,
                                        int PosX, int PosY) {
  return Writer("AddImage", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kImage);
    // The source goes through validPath before it becomes the src attribute, which precedes the
    // children; here Width and Height come before PosX and PosY.
    const std::string path = validPath(src);
    e.append_attribute(sv::kSrcAttribute).set_value(path.c_str());
    AppendFormatted(e, sv::kName, Name);
    for (auto [name, v] : {std::pair{sv::kWidth, Width}, {sv::kHeight, Height}, {sv::kPosX, PosX}, {sv::kPosY, PosY}}) {
      XmlValue value = Whole(v);
      AppendFormatted(e, name, value);
    }
  });
}

pugi::xml_node CExportMembers::AddSound(pugi::xml_node parent, const std::string& src, XmlValue Name, XmlValue Type) {
  return Writer("AddSound", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kSound);
    // Unlike AddImage, the sound's source is written as given.
    e.append_attribute(sv::kSrcAttribute).set_value(src.c_str());
    AppendFormatted(e, sv::kName, Name);
    AppendFormatted(e, sv::kType, Type);
  });
}

pugi::xml_node CExportMembers::AddMovie(pugi::xml_node parent, MovieValues& v) {
  return Writer("AddMovie start", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kVideo);
    // A string source is kept verbatim; any other kind goes through formatXmlValue.
    XmlValue src = v.src;  // raw
    const std::string srcText = std::holds_alternative<std::string>(src) ? std::get<std::string>(src)
                                                                          : formatXmlValue(src);
    e.append_attribute(sv::kSrcAttribute).set_value(srcText.c_str());
    AppendFormatted(e, sv::kName, v.Name);
    // PosY before PosX, as the builder has always read them.
    for (auto [name, n] : {std::pair{sv::kWidth, v.Width}, {sv::kHeight, v.Height}, {sv::kPosY, v.PosY}, {sv::kPosX, v.PosX}}) {
      XmlValue value = Whole(n);
      AppendFormatted(e, name, value);
    }
    // The seven playback values follow in fixed order, formatted as they come.
    AppendFormatted(e, sv::kPlayOnEntry, v.PlayOnEntry);
    AppendFormatted(e, sv::kRewind, v.Rewind);
    AppendFormatted(e, sv::kStop, v.Stop);
    AppendFormatted(e, sv::kHide, v.Hide);
    AppendFormatted(e, sv::kLoop, v.Loop);
    AppendFormatted(e, sv::kPause, v.Pause);
    AppendFormatted(e, sv::kVideoAnimation, v.VideoAnimation);
  });
}

pugi::xml_node CExportMembers::AddAutoShape(pugi::xml_node parent, AutoShapeValues& v) {
  return Writer("AddAutoShape", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kAutoShape);
    AppendFormatted(e, sv::kName, v.Name);
    for (auto [name, n] : {std::pair{sv::kPosX, v.PosX}, {sv::kPosY, v.PosY}, {sv::kWidth, v.Width}, {sv::kHeight, v.Height}}) {
      XmlValue value = Whole(n);
      AppendFormatted(e, name, value);
    }
    AppendFormatted(e, sv::kRotation, v.Rotation);
    AppendFormatted(e, sv::kType, v.Type);
    // CreateBackground runs as its own Writer with slide index 0, so the slide-master branch is
    // skipped and the shape's own fill is described; a failure there is logged there, and this
    // shape carries on.
    pugi::xml_node style = Append(e, sv::kBackgroundStyle);
    CreateBackground(style, v.fillObject, 0);
    AppendFormatted(e, sv::kAlphaFill, v.AlphaFill);
    AppendFormatted(e, sv::kFillVisible, v.FillVisible);
    AppendFormatted(e, sv::kTickness, v.Tickness);
    AppendFormatted(e, sv::kRGBLine, v.RGBLine);
    AppendFormatted(e, sv::kLineWeight, v.LineWeight);
    AppendFormatted(e, sv::kLineVisible, v.LineVisible);
    AppendFormatted(e, sv::kLineBackcolor, v.Line_backcolor);
    AppendFormatted(e, sv::kAdjustments, v.Adjustments);
    AppendRaw(e, sv::kFlip, v.Flip);
    // The exact box and the shadow are written only when the shape has them; the shadow's five
    // values go under a Shadow child.
    if (!v.ExactBox.empty()) AppendRaw(e, sv::kExactBox, v.ExactBox);
    if (v.Shadow) {
      pugi::xml_node shadow = Append(e, sv::kShadow);
      XmlValue color = RGBToHex(v.Shadow->Color);
      AppendFormatted(shadow, sv::kShadowColor, color);
      AppendFormatted(shadow, sv::kShadowOffsetX, v.Shadow->OffsetX);
      AppendFormatted(shadow, sv::kShadowOffsetY, v.Shadow->OffsetY);
      AppendFormatted(shadow, sv::kShadowTransparency, v.Shadow->Transparency);
      AppendFormatted(shadow, sv::kShadowBlur, v.Shadow->Blur);
    }
  });
}

// Shared by AddLine and addConnector, so both write these children in the same order after their
// own Name (and Type).
void CExportMembers::AppendLineChildren(pugi::xml_node e, LineValues& v) {
  for (auto [name, n] : {std::pair{sv::kPosX, v.PosX}, {sv::kPosY, v.PosY}, {sv::kWidth, v.Width}, {sv::kHeight, v.Height}}) {
    XmlValue value = Whole(n);
    AppendFormatted(e, name, value);
  }
  AppendFormatted(e, sv::kRotation, v.Rotation);
  AppendFormatted(e, sv::kHorizontalFlip, v.HorizontalFlip);
  AppendFormatted(e, sv::kVerticalFlip, v.VerticalFlip);
  XmlValue back = RGBToHex(v.BackColor);
  AppendFormatted(e, sv::kBackColor, back);
  XmlValue fore = RGBToHex(v.ForeColor);
  AppendFormatted(e, sv::kForeColor, fore);
  AppendFormatted(e, sv::kBeginArrowheadLength, v.BeginArrowheadLength);
  AppendFormatted(e, sv::kBeginArrowheadStyle, v.BeginArrowheadStyle);
  AppendFormatted(e, sv::kBeginArrowheadWidth, v.BeginArrowheadWidth);
  AppendFormatted(e, sv::kEndArrowheadLength, v.EndArrowheadLength);
  AppendFormatted(e, sv::kEndArrowheadStyle, v.EndArrowheadStyle);
  AppendFormatted(e, sv::kEndArrowheadWidth, v.EndArrowheadWidth);
  AppendFormatted(e, sv::kDashStyle, v.DashStyle);
  AppendFormatted(e, sv::kStyle, v.Style);
  AppendFormatted(e, sv::kPattern, v.Pattern);
  AppendFormatted(e, sv::kTransparency, v.Transparency);
  AppendFormatted(e, sv::kWeight, v.Weight);
}

namespace {
// Changes the caller's values in place and must run before AppendLineChildren formats them; a
// second run leaves the words as they are.
void MapLineWords(LineValues& v) {
  MapToWord(v.BeginArrowheadLength, sv::ArrowheadLengthWord);
  MapToWord(v.BeginArrowheadStyle, sv::ArrowheadStyleWord);
  MapToWord(v.BeginArrowheadWidth, sv::ArrowheadWidthWord);
  MapToWord(v.EndArrowheadLength, sv::ArrowheadLengthWord);
  MapToWord(v.EndArrowheadStyle, sv::ArrowheadStyleWord);
  MapToWord(v.EndArrowheadWidth, sv::ArrowheadWidthWord);
  MapToWord(v.DashStyle, sv::LineDashStyleWord);
  MapToWord(v.Style, sv::LineStyleWord);
}
}  // namespace

pugi::xml_node CExportMembers::AddLine(pugi::xml_node parent, LineValues& v) {
  return Writer("AddLine start", [&](pugi::xml_node& e) {
    MapLineWords(v);
    e = Append(parent, sv::kLine);
    AppendFormatted(e, sv::kName, v.Name);
    AppendLineChildren(e, v);
    if (!v.ExactBox.empty()) AppendRaw(e, sv::kExactBox, v.ExactBox);
  });
}

pugi::xml_node CExportMembers::addConnector(pugi::xml_node parent, LineValues& v) {
  // Logged under the same operation name as AddLine.
  return Writer("AddLine start", [&](pugi::xml_node& e) {
    MapLineWords(v);
    e = Append(parent, sv::kConnector);
    AppendFormatted(e, sv::kName, v.Name);
    // Type and Adjustments go in raw: a string Adjustments verbatim, anything else through
    // formatXmlValue.
    AppendRaw(e, sv::kType, v.Type);
    AppendLineChildren(e, v);
    XmlValue adjustments = v.Adjustments;  // raw
    AppendRaw(e, sv::kAdjustments, std::holds_alternative<std::string>(adjustments)
                                    ? std::get<std::string>(adjustments)
                                    : formatXmlValue(adjustments));
    if (!v.ExactBox.empty()) AppendRaw(e, sv::kExactBox, v.ExactBox);
  });
}

pugi::xml_node CExportMembers::AddPageNumber(pugi::xml_node parent, PageNumberValues& v) {
  return Writer("AddPageNumber", [&](pugi::xml_node& e) {
    e = Append(parent, sv::kPageNumber);
    AppendFormatted(e, sv::kName, v.Name);
    for (auto [name, n] : {std::pair{sv::kPosX, v.PosX}, {sv::kPosY, v.PosY}, {sv::kWidth, v.Width}, {sv::kHeight, v.Height}}) {
      XmlValue value = Whole(n);
      AppendFormatted(e, name, value);
    }
    AppendFormatted(e, sv::kFont, v.Font);
    // Size and the three style flags are formatted as given, not turned into whole numbers or
    // truth values as addWord does.
    AppendFormatted(e, sv::kSize, v.Size);
    AppendFormatted(e, sv::kBold, v.Bold);
    AppendFormatted(e, sv::kItalic, v.Italic);
    AppendFormatted(e, sv::kUnderline, v.Underline);
    XmlValue color = RGBToHex(v.ColorRGB);
    AppendFormatted(e, sv::kColorRGB, color);
    AppendFormatted(e, sv::kAlignment, v.Alignment);
  });
}

// Describes a fill under element. For a slide index above 0 whose slide follows the master
// background, it writes only a picture type with an empty source when master shapes show, or else
// a solid type with the fill's fore colour. Every other case writes the fill's own type and the
// children that type has.
void CExportMembers::CreateBackground(pugi::xml_node element, office::Shape fillObject, int slideIndex) {
  Writer("CreateBackground start", [&](pugi::xml_node&) {
    // A null element fails at once, before the fill is read.
    if (!element) throw std::runtime_error("no fill element");
    office::Fill fill = fillObject.Fill();
    if (slideIndex > 0) {
      office::Slide slide = openedCopy.Slides().Item(slideIndex);
      if (slide.FollowMasterBackground() == office::msoTrue) {
        if (slide.DisplayMasterShapes() == office::msoTrue) {
          AppendRaw(element, sv::kType, sv::word::kFillPicture);
          AppendRaw(element, sv::kSrcElement, "");
        } else {
          AppendRaw(element, sv::kType, sv::word::kFillSolid);
          XmlValue colour = RGBToHex(fill.ForeColor().RGB());
          AppendFormatted(element, sv::kBackgroundColor, colour);
        }
        return;
      }
    }
    const int type = fill.Type();
    // The type is written raw from WordOrNumber, given the type's word lookup and its number.
    AppendRaw(element, sv::kType, sv::WordOrNumber(sv::FillTypeWord(type), type));
    switch (type) {
      case office::msoFillSolid:
      case office::msoFillPatterned:
      case office::msoFillTextured:
      case office::msoFillBackground:
      case office::msoFillMixed: {
        XmlValue colour = RGBToHex(fill.ForeColor().RGB());
        AppendFormatted(element, sv::kBackgroundColor, colour);
        break;
      }
      case office::msoFillGradient: {
        const int colourType = fill.GradientColorType();
        AppendRaw(element, sv::kGradientColorType,
                  sv::WordOrNumber(sv::GradientColorTypeWord(colourType), colourType));
        const office::OleColor fore = fill.ForeColor().RGB();
        XmlValue foreText = RGBToHex(fore);
        AppendFormatted(element, sv::kForeColor, foreText);
        // A one-colour gradient's back colour comes from OneColorGradientBackColor on the fore
        // colour and the gradient degree; any other colour type reads the fill's own back colour.
        XmlValue backText = colourType == office::msoGradientOneColor
                                ? XmlValue(sv::OneColorGradientBackColor(fore, fill.GradientDegree()))
                                : XmlValue(RGBToHex(fill.BackColor().RGB()));
        AppendFormatted(element, sv::kBackColor, backText);
        const int style = fill.GradientStyle();
        AppendRaw(element, sv::kGradientStyle, sv::WordOrNumber(sv::GradientStyleWord(style), style));
        XmlValue variant = static_cast<long long>(fill.GradientVariant());
        AppendFormatted(element, sv::kGradientVariant, variant);
        const int preset = fill.PresetGradientType();
        AppendRaw(element, sv::kPresetGradientType, sv::WordOrNumber(sv::PresetGradientTypeWord(preset), preset));
        break;
      }
      case office::msoFillPicture: {
        // The counter is shared by the whole export and raised before use, so the first picture
        // fill is number 1 and each picture fill gets its own number.
        ++pictureFillCounter;
        // The shape's fill is exported as a JPG into the images folder; its src names the file
        // that CorvaneFileName reports.
        const std::string path = exportFolder + ef::kImagesFolder + "/" + ef::PictureFillFileName(pictureFillCounter);
        fillObject.Export(path, office::ppShapeFormatJPG);
        const std::string name = CorvaneFileName(path);
        // An empty file name gives an empty src element rather than a path.
        AppendRaw(element, sv::kSrcElement, name.empty() ? std::string() : ef::FillPictureSrc(name));
        break;
      }
      // Other fill types write only their type.
      default:
        break;
    }
  });
}

MovieCopy CExportMembers::CopyMovie(const std::string& sourcePath, int width, int height) {
  // Raised before use, so the first movie is Video1; the number names both the copied file and its
  // page.
  ++videoCounter;
  const int n = videoCounter;
  const std::string videoFolder = exportFolder + ef::kVideoFolder + "/";
  std::string fileName;
  try {
    // A failed copy is swallowed: fileName stays empty, and the page is still written, naming no
    // file.
    fileName = CorvaneFileName(CorvaneCopyFile(sourcePath, videoFolder + "Video" + std::to_string(n)));
  } catch (...) {
  }
  const std::string page = ef::MoviePageFileName(n);
  writeMoviePage(videoFolder + page, fileName, width, height);
  // The caller gets the page's source and the name Video<n>, never the movie file itself.
  return {ef::VideoSrc(page), "Video" + std::to_string(n)};
}

void CExportMembers::writeMoviePage(const std::string& pagePath, const std::string& movieFileName, int width,
                                    int height) {
  // The player object is 50 higher than the movie: a 320 by 240 movie gets a 320 by 290 object.
  const std::string w = std::to_string(width), h = std::to_string(height + 50);
  const std::string line =
      "<HTML><HEAD><TITLE>Movie</TITLE><meta http-equiv='Content-Type' content='text/html; charset=iso-8859-1'>"
      "</HEAD><BODY bgcolor='#000000' leftmargin='0' topmargin='0' marginwidth='0' marginheight='0'>"
      "<div align=center><OBJECT ID='MediaPlayer1' width=" +
      w + " height=" + h +
      " classid='CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95' codebase='"
      "https://www.microsoft.com/windows/windowsmedia/download/' standby='Loading Microsoft\xAE Windows\xAE "
      "Media Player components...' type='application/x-oleobject'><PARAM NAME='FileName' VALUE='" +
      movieFileName + "'><PARAM NAME='AutoStart' VALUE='true'><EMBED type='application/x-mplayer2' pluginspage = '"
      "https://www.microsoft.com/windows/windowsmedia/download/' SRC='" +
      movieFileName + "' name='MediaPlayer1' width=" + w + " height=" + h +
      " AutoStart=true SHOWCONTROLS=true></EMBED></OBJECT></div></BODY></HTML>";
  // A new page every time: an older one of the same name (an earlier export into this folder), or
  // a link planted there, is replaced, never added to or written through.
  ReplaceFileContent(pagePath, line + "\r\n");
}

// Adds one line, ending in return and line feed, to a log file, or starts a new log when the path
// is missing or is not a plain file.
void CExportMembers::AppendLine(const std::string& path, const std::string& text) {
  const std::string line = text + "\r\n";
  // Appended to when it is there; a failing test counts as there, so nothing is overwritten.
  bool exists = true;
  try {
    exists = CorvaneFileExists(path) != 0;
  } catch (...) {
  }
  if (exists) {
    // Only a plain file of one name is the log: a hard link planted there would carry the lines
    // into someone else's file, a symbolic link elsewhere, and a pipe would make us wait.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat st {};
    // O_NOFOLLOW refuses a symbolic link at open and O_NONBLOCK keeps a pipe from blocking; fstat
    // then requires a regular file with one link before anything is written.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) {
      std::size_t done = 0;
      // A write may take only part of the line: the loop carries on from where it stopped, retries
      // when a signal interrupts, and gives up on an error or a zero-byte write.
      while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
      return;
    }
    // A file that failed the checks is closed and then replaced below.
    if (fd >= 0) ::close(fd);
  }
  // Anything else is replaced by a log of its own, created fresh.
  ReplaceFileContent(path, line);
}
