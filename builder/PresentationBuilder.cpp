/*
 * Walks a parsed structure document depth-first and turns it into Flash movies and slides.xml
 * text. ProcessStructureNode sends each element to a handler that appends script to m_strScript.
 * Master, title-master and slide elements close the movie in progress and start the next, so each
 * movie is written when the walk reaches the element after its content, and FinishLastSlide writes
 * the last one. g_movieBody collects the tags of the movie in progress, compiled scripts included,
 * and WriteMovieFile writes it out through m_writeFile. An error thrown anywhere below WalkChild
 * stops the walk and is reported in the WalkResult that Run returns.
 */
#include "PresentationBuilder.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "ActionCompiler.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "ScriptText.h"
#include "documents/SlideList.h"
#include "exportctl/StructureSchema.h"
#include "WalkerValues.h"
#include "platform/XmlNode.h"
#include "mp3enc/EncodeSoundFile.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"
#include "swf/builders/FontMatch.h"
#include "swf/builders/PictureMovie.h"


using builder::EscapeScriptText;
using builder::ScriptNumber;
using namespace tavelo::structure;

namespace {

constexpr double kFrameRate = 15.8;
// A master or background movie stops in frame 1 and draws in frame 2, when the player sends it
// there; that frame needs its own ShowFrame, or players never reach its script.
constexpr uint16_t kMasterFrameCount = 2;
constexpr uint16_t kSlideFrameCount = 1;
// Movies are written compressed ("CWS"), which the format has from version 6 on; one that cannot
// be compressed is written as the plain version 5 movie it was built as.
constexpr uint8_t kCompressedVersion = 6;
constexpr uint8_t kPlainVersion = 5;
// The script dump that holds the last slide script dumped.
constexpr char kLastScriptFileName[] = "Script.txt";

// The value of a size text as a number (it is a plain decimal number, checked before).
double SizeValue(const std::string& text) {
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // On overflow from_chars leaves value untouched, so HUGE_VAL is returned to make the size check
  // fail rather than pass with 0. Other parse failures give 0.
  if (result.ec == std::errc::result_out_of_range) return HUGE_VAL;
  return value;
}

int32_t Twips(int32_t pixels) {
  // Twenty twips to the pixel, computed in 64 bits and clamped, so an extreme size saturates
  // instead of overflowing: 720 pixels give 14400.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{pixels} * 20, INT32_MIN, INT32_MAX));
}

}  // namespace

namespace {

// The slide total of a structure: its Slide elements under the document element.
int CountSlides(pugi::xml_node root) {
  int count = 0;
  for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && std::string_view(child.name()) == kSlide) ++count;
  return count;
}

}  // namespace

namespace builder {

WalkResult WalkStructure(pugi::xml_node root, const WalkSettings& settings) {
  WalkSettings walk = settings;
  // Without a total from the export control (an exported folder, a skipped export) the
  // structure's own slides give the progress range.
  if (walk.totalSlides <= 0) walk.totalSlides = CountSlides(root);
  // The settings are copied so that a missing total can be filled in without touching the
  // caller's.
  return CPresentationBuilder(walk).Run(root);
}

}  // namespace builder

// Exported-folder mode keeps the output folder in m_strCommandLine, which is what lets Reference
// accept elements without attributes. The slide total is clamped to the int16 range: 40000 becomes
// 32767. Each callback left empty in settings gets a default; the MP3 duration default answers
// "0".
CPresentationBuilder::CPresentationBuilder(const builder::WalkSettings& settings)
    : m_strCommandLine(settings.exportedFolderMode ? settings.outputFolder : std::string()),
      g_strOutputFolder(settings.outputFolder),
      g_strSlideDuration(settings.slideDuration),
      g_nTotalSlides(static_cast<int16_t>(std::clamp(settings.totalSlides, 0, 32767))),
      m_port(settings.port),
      m_keepScripts(settings.keepScripts),
      m_compileScript(settings.compileScript ? settings.compileScript : builder::CompileScript),
      m_writeFile(settings.writeFile ? settings.writeFile : [](const std::string& path, std::string_view bytes) {
        return ReplaceFileContent(path, bytes);
      }),
      m_encodeSound(settings.encodeSound ? settings.encodeSound : [](const std::string& in, const std::string& out) {
        return EncodeSoundFile(in.c_str(), out.c_str());
      }),
      m_mp3Duration(settings.mp3Duration ? settings.mp3Duration : [](std::string&) { return std::string("0"); }),
      m_fontFamily(settings.fontFamily ? settings.fontFamily : MatchFontFamily) {}

builder::WalkResult CPresentationBuilder::Run(pugi::xml_node root) {
  // BeginConversion resets every piece of walk state, so one builder object can run again from a
  // clean start.
  BeginConversion(root);
  if (WalkStructure()) {
    try {
      // Runs only when the walk set no error. A ConversionError's text becomes the result's error;
      // any other exception leaves ok false with no text.
      FinishLastSlide();
      m_result.ok = true;
    } catch (const builder::ConversionError& e) {
      m_result.error = e.what();
    } catch (const std::exception&) {
    }
  }
  // Script.txt is written even when the walk failed, holding the last slide script kept so far. A
  // failed write turns a success into a failure but keeps an earlier error text.
  if (m_bSlideScriptDumped) {
    const std::string path = g_strOutputFolder + kLastScriptFileName;
    const std::string error = m_writeFile(path, m_strLastSlideScript);
    if (!error.empty() && m_result.ok) {
      m_result.ok = false;
      m_result.error = builder::CannotCreateMessage(path, error);
    }
  }
  {
    // the player's own windows (title bar, notes, slide list) write in its sans face
    NoteFace("_sans", false, false);
    // The two sans faces are recorded before the list is built, so they are included for every
    // presentation.
    NoteFace("_sans", true, false);
    std::string faces;
    for (const std::string& file : m_faceFiles) faces += (faces.empty() ? "" : " ") + file;
    const std::string head = tavelo::SlidesXmlHead();
    // The face list is known only after the walk, so the head written by BeginConversion is
    // replaced in place. A slides.xml that does not start with that head is left as it is.
    if (m_strSlidesXml.compare(0, head.size(), head) == 0)
      m_strSlidesXml.replace(0, head.size(), tavelo::SlidesXmlHeadWithFaces(m_needsFallbackFaces, faces));
  }
  m_result.slidesXml = std::move(m_strSlidesXml);
  m_result.slideCount = m_nSlideCount;
  return std::move(m_result);
}

std::string CPresentationBuilder::SlidePrologue() const {
  // The script every slide movie starts with, carrying the page-setup size texts, for example
  // "_root.initSlide(720,540);".
  return "_root.convertedWithTavelo = 'yes';\n_root.initSlide(" + m_szSlideWidth + "," + m_szSlideHeight +
         ");\nanimations = new Array();\n";
}

std::string CPresentationBuilder::ClosingLines() const {
  std::string lines;
  // One push for each animation counted since the last prologue: with 2 animations, animation1 and
  // animation2 are pushed, then the call follows.
  for (int32_t i = 1; i <= m_nAnimationCount; ++i) lines += "animations.push(animation" + std::to_string(i) + ");\n";
  lines += "_root.TryToCreateAnimation(animations,true);\n";
  return lines;
}

void CPresentationBuilder::BeginConversion(pugi::xml_node root) {
  m_pStructureRoot = root;
  // 720 × 540 holds until a page-setup element sets the size.
  m_szSlideWidth = "720";
  m_szSlideHeight = "540";
  m_nSlideWidth = 720;
  m_nSlideHeight = 540;
  m_strScript = SlidePrologue();
  m_nAnimationCount = 0;
  m_nSlideCount = 0;
  g_nTitleMasterNumber = 0;
  g_nMasterNumber = 0;
  g_bSlideMasterOpen = 0;
  g_bTitleMasterOpen = 0;
  m_pictureMovies.clear();
  m_bInMaster = 0;
  m_strBackgroundScript.clear();
  m_strSoundDuration = "0";
  m_strSlidesXml = tavelo::SlidesXmlHead();
  m_needsFallbackFaces = false;
  m_faceFiles.clear();
  g_nSlideNumber = 0;
  g_bConvertError = 0;
  m_result = builder::WalkResult();
  m_strLastSlideScript.clear();
  m_bSlideScriptDumped = 0;
  m_movieCompiled = true;
  m_depth = 0;
  // Done last, so the first movie's body starts with its background-colour tag.
  StartMovieBody();
}

bool CPresentationBuilder::WalkStructure() {
  // The document element is walked with index 1. The answer is false when any step set
  // g_bConvertError.
  WalkChild(m_pStructureRoot, "", 1);
  return g_bConvertError == 0;
}

bool CPresentationBuilder::WalkChild(pugi::xml_node child, const std::string& ownerPathParameter,
                                     int32_t objectIndex) {
  try {
    ProcessStructureNode(child, ownerPathParameter, objectIndex);
    return true;
  } catch (const builder::ConversionError& e) {
    // A nested failure reaches the innermost WalkChild first, so the deepest error text is kept
    // and later ones do not overwrite it.
    if (m_result.error.empty()) m_result.error = e.what();
  } catch (...) {
  }
  // Returns false so the loop of the enclosing node stops visiting that node's remaining children.
  g_bConvertError = 1;
  return false;
}

void CPresentationBuilder::ProcessStructureNode(pugi::xml_node node, std::string ownerPathParameter,
                                                int32_t objectIndex) {
  // Bounded depth keeps the stack, and the owner paths each level copies, within reach.
  struct DepthGuard {
    int& depth;
    // The depth is raised on entry and lowered by the destructor on every exit, including exits by
    // exception.
    explicit DepthGuard(int& d) : depth(++d) {}
    ~DepthGuard() { --depth; }
  } depthGuard(m_depth);
  if (m_depth > builder::kMaxElementDepth)
    throw builder::ConversionError("The structure nests its elements more than " + std::to_string(builder::kMaxElementDepth) +
                                   " levels deep.");

  if (!IsTextNodeForWalk(node)) {
    const std::string_view name = node.name();
    std::string ownerPath;
    // Before the first slide the elements belong to a master. Their owner path starts with
    // "SlideMaster", or with "TitleMaster" once a title master has begun; the parameter "Group1"
    // becomes "SlideMaster.Group1".
    if (m_nSlideCount < 1) {
      ownerPath = g_nTitleMasterNumber == 0 ? "SlideMaster" : "TitleMaster";
      if (!ownerPathParameter.empty()) ownerPath += "." + ownerPathParameter;
    } else {
      ownerPath = ownerPathParameter;
    }
    const std::string index = std::to_string(objectIndex);

    if (name == kPageSetup) {
      OnPageSetup(node);
    } else if (name == kSlideMaster || name == kNoSlideMaster) {
      OnSlideMaster(node);
    } else if (name == kTitleMaster || name == kNoTitleMaster) {
      OnTitleMaster(node);
    } else if (name == kSlide) {
      OnSlide(node);
    } else if (name == kObject) {
      // OnObject extends ownerPathParameter in place, so the children loop below passes this
      // object's path on: "A" with the reference "B" becomes "A.B". The parameter is this call's
      // own copy, so the object's siblings keep the shorter path.
      OnObject(node, ownerPathParameter, ownerPath, index);
    } else if (name == kBackground) {
      OnBackground(node, ownerPath);
    } else if (name == kDisplayMaster) {
      OnDisplayMaster(node);
    } else if (name == kNotes) {
      OnNotes(node);
    } else if (name == kAnimation) {
      OnAnimation(node);
    } else if (name == kText) {
      OnText(node, ownerPath, index);
    } else if (name == kPageNumberTemp) {
      OnPageNumber(node, ownerPath, index);
    } else if (name == kAutoShape) {
      OnAutoShape(node, ownerPath, index);
    } else if (name == kImage || name == kVideo || name == kFlash) {
      OnMediaElement(node, ownerPath, index);
    } else if (name == kLine || name == kConnector) {
      OnLine(node, ownerPath, index);
    } else if (name == kSound) {
      OnSound(node, ownerPath, index);
    }
  }

  // The common children loop: a child's index counts the Object elements up to and including it.
  int32_t childIndex = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // A child that is not an Object gets the index of the last Object before it, or 0 when there
    // is none: Object, Text, Object give 1, 1, 2.
    if (!IsTextNodeForWalk(child) && std::string_view(child.name()) == kObject) ++childIndex;
    if (!WalkChild(child, ownerPathParameter, childIndex)) return;
  }
}

bool CPresentationBuilder::IsTextNodeForWalk(pugi::xml_node node) { return tavelo::xml::IsText(node); }

std::string CPresentationBuilder::Reference(pugi::xml_node node) const {
  const pugi::xml_attribute first = node.first_attribute();
  // The first attribute's value is used whatever its name, converted from UTF-8 to code page 1252.
  if (first) return tavelo::Utf8ToCp1252(first.value());
  if (m_strCommandLine.empty())
    throw builder::StructureError(std::string("element '") + node.name() + "' has no attribute");
  return builder::FirstChildText(node);
}

namespace {

// The file name of a picture the export wrote into the Images folder, from its name in a script
// ("Images\\imag1.png", its backslash doubled); "" for any other path, which gets no movie of its own.
std::string ExportedPictureName(std::string_view scriptPath) {
  constexpr std::string_view kFolder = "Images";
  // "Images\\\\imag1.png" as the script spells it, with the backslash doubled, gives "imag1.png".
  // "Images/sub/x.png" gives "" because of its second slash.
  if (scriptPath.substr(0, kFolder.size()) != kFolder) return "";
  std::string_view name = scriptPath.substr(kFolder.size());
  if (name.substr(0, 2) == "\\\\")
    name.remove_prefix(2);
  else if (!name.empty() && (name[0] == '\\' || name[0] == '/'))
    name.remove_prefix(1);
  else
    return "";
  // Names starting with a point are refused. So are names holding a separator, a quote or a
  // control character, which could leave the Images folder or break the script string.
  if (name.empty() || name[0] == '.') return "";
  for (const char c : name)
    if (c == '\\' || c == '/' || c == '\'' || static_cast<unsigned char>(c) < 0x20) return "";
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const std::string_view ext : {".jpg", ".jpeg", ".png"})
    if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
      return std::string(name);
  return "";
}

}  // namespace

std::string CPresentationBuilder::PictureMovieReference(const std::string& scriptPath) {
  // Every answer is cached by script path, failures included, so each picture is read and
  // converted at most once in a walk.
  if (const auto known = m_pictureMovies.find(scriptPath); known != m_pictureMovies.end()) return known->second;
  std::string reference = scriptPath;
  const std::string name = ExportedPictureName(scriptPath);
  const std::string folder = g_strOutputFolder + "Images/";
  std::error_code ec;
  // Only a picture file itself is read: a link planted in its place is no picture of the export's.
  if (!name.empty() && std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + name, ec))) {
    std::ifstream in(folder + name, std::ios::binary);
    const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string movie;
    // A failure to read, to convert or to write keeps the original path, so the script refers to
    // the picture itself.
    if (!in.bad() && MakePictureMovie(picture, movie).empty() && m_writeFile(folder + name + ".swf", movie).empty())
      reference = scriptPath + ".swf";
  }
  m_pictureMovies.emplace(scriptPath, reference);
  return reference;
}

void CPresentationBuilder::OnPageSetup(pugi::xml_node node) {
  std::string width = "720";
  std::string height = "540";
  builder::ReadNamedValues(node, {{kSlideWidth, &width}, {kSlideHeight, &height}});
  m_szSlideWidth = ScriptNumber(width, "720");
  m_szSlideHeight = ScriptNumber(height, "540");
  // Every movie's frame is the slide size in twips, and a SWF rectangle holds at most 2^30 - 1.
  if (!(std::fabs(SizeValue(m_szSlideWidth)) <= kMaxSlidePixels) ||
      !(std::fabs(SizeValue(m_szSlideHeight)) <= kMaxSlidePixels)) {
    throw builder::ConversionError("The slide size " + m_szSlideWidth + " x " + m_szSlideHeight +
                                   " is larger than a Flash movie can hold (at most " +
                                   std::to_string(static_cast<int32_t>(kMaxSlidePixels)) + " on each side).");
  }
  // The integer parts set the movies' frame size in twips.
  m_nSlideWidth = tavelo::xml::LeadingInteger(m_szSlideWidth, tavelo::xml::LeadingBlanks::Kept);
  m_nSlideHeight = tavelo::xml::LeadingInteger(m_szSlideHeight, tavelo::xml::LeadingBlanks::Kept);
}

void CPresentationBuilder::OnSlideMaster(pugi::xml_node node) {
  // n is the number of the master being closed, taken before the increment. The first SlideMaster
  // element closes nothing; the second writes SlideMaster1.swf and then Background1.swf.
  const std::string n = std::to_string(g_nMasterNumber);
  if (g_bSlideMasterOpen) {
    FinishScript();
    WriteMasterMovie("SlideMaster" + n + ".swf");
  }
  if (g_nMasterNumber > 0) {
    // A fresh body, so the background movie does not carry the master's tags; its script was
    // collected in m_strBackgroundScript while the master was open.
    StartMovieBody();
    WriteBackgroundMovie("Background" + n + ".swf");
  }
  // A NoSlideMaster element still takes a number, but leaves the flag false, so closing it writes
  // a Background movie and no SlideMaster movie.
  g_bSlideMasterOpen = std::string_view(node.name()) == kSlideMaster;
  ++g_nMasterNumber;
  StartMovieBody();
  m_strBackgroundScript.clear();
  m_bInMaster = 1;
  m_strScript = MasterPrologue();
  m_nAnimationCount = 0;
}

void CPresentationBuilder::CloseSlideMasters() {
  const std::string n = std::to_string(g_nMasterNumber);
  if (g_bSlideMasterOpen) {
    FinishScript();
    WriteMasterMovie("SlideMaster" + n + ".swf");
  }
  // Clearing m_bInMaster here marks the end of the slide masters.
  m_bInMaster = 0;
  StartMovieBody();
  WriteBackgroundMovie("Background" + n + ".swf");
}

void CPresentationBuilder::OnTitleMaster(pugi::xml_node node) {
  // The first title master ends the run of slide masters; later ones close only the title master
  // before them.
  if (g_nTitleMasterNumber == 0) {
    CloseSlideMasters();
  } else if (g_bTitleMasterOpen) {
    FinishScript();
    WriteMasterMovie("TitleMaster" + std::to_string(g_nTitleMasterNumber) + ".swf");
  }
  g_bTitleMasterOpen = std::string_view(node.name()) == kTitleMaster;
  ++g_nTitleMasterNumber;
  StartMovieBody();
  m_strBackgroundScript.clear();
  m_strScript = MasterPrologue();
  m_nAnimationCount = 0;
}

void CPresentationBuilder::CloseSlideEntry() {
  const bool noSound = m_strSoundDuration.empty() || m_strSoundDuration == "0";
  // The slide lasts as long as its sound when it has one of nonzero length, else the default
  // duration: "0" or "" gives g_strSlideDuration.
  m_strSlidesXml += tavelo::SlideEntryEnd(noSound ? g_strSlideDuration : m_strSoundDuration,
                                          tavelo::TextForm::Builder);
  m_strSoundDuration = "0";
}

void CPresentationBuilder::OnSlide(pugi::xml_node node) {
  ++g_nSlideNumber;
  // Progress is reported only when a port was given.
  if (m_port) {
    m_port->SetProgressRange(0, g_nTotalSlides);
    m_port->SetProgressPosition(g_nSlideNumber);
    m_port->SetStatusText("Creating Flash presentation");
  }
  // Slide k is written when slide k + 1 begins, or by FinishLastSlide. Its script is finished,
  // dumped to movie<k>.txt and compiled into Slide<k>.swf before the slides.xml entry is closed.
  if (m_nSlideCount > 0) {
    const std::string k = std::to_string(m_nSlideCount);
    FinishScript();
    WriteScriptFile("movie" + k + ".txt");
    WriteSlideMovie("Slide" + k + ".swf");
    // Script.txt holds the last of these scripts: kept, and written once when the walk ends.
    m_strLastSlideScript = std::move(m_strScript);
    m_bSlideScriptDumped = 1;
    m_strScript = SlidePrologue();
    m_nAnimationCount = 0;
    CloseSlideEntry();
  } else {
    // A structure without title-master elements ends its slide masters here.
    if (g_nTitleMasterNumber == 0 && g_nMasterNumber > 0) CloseSlideMasters();
    if (g_bTitleMasterOpen) {
      FinishScript();
      WriteMasterMovie("TitleMaster" + std::to_string(g_nTitleMasterNumber) + ".swf");
      WriteScriptFile("TitleMasterScript.txt");
    }
    m_strScript = SlidePrologue();
    m_nAnimationCount = 0;
  }

  std::string title;
  try {
    // The title is the text of the slide's first child's first child. A missing node or anything
    // NodeText throws gives "Slide".
    const pugi::xml_node first = node.first_child();
    const pugi::xml_node grandchild = first ? first.first_child() : pugi::xml_node();
    if (!grandchild) throw builder::StructureError("slide without a title");
    title = builder::NodeText(grandchild);
  } catch (...) {
    title = "Slide";
  }
  m_strSlidesXml += tavelo::SlideEntryBegin(title, tavelo::TextForm::Builder);
  NoteFaceNeeds("", title);
  // Counted after the entry opens; from here on owner paths get no master prefix.
  ++m_nSlideCount;
  StartMovieBody();
}

void CPresentationBuilder::OnObject(pugi::xml_node node, std::string& ownerPathParameter,
                                    const std::string& ownerPath, const std::string& objectIndex) {
  const std::string reference = Reference(node);
  ownerPathParameter = ownerPathParameter.empty() ? reference : ownerPathParameter + "." + reference;
  std::string posX = "0";
  std::string posY = "0";
  builder::ReadNamedValues(node, {{kPosX, &posX}, {kPosY, &posY}});
  // Both texts are escaped because they stand inside single-quoted script strings.
  m_strScript += "mc = _root.createObject('" + EscapeScriptText(ownerPath) + "','" + EscapeScriptText(reference) +
                 "'," + objectIndex + "," + ScriptNumber(posX, "0") + "," + ScriptNumber(posY, "0") + ");\n";
}

void CPresentationBuilder::FinishLastSlide() {
  // A structure with no slides only gets the closing of slides.xml and no slide movie.
  if (m_nSlideCount > 0) {
    CloseSlideEntry();
    FinishScript();
    WriteSlideMovie("Slide" + std::to_string(m_nSlideCount) + ".swf");
  }
  m_strSlidesXml += tavelo::kBuilderSlidesXmlEnd;
}

void CPresentationBuilder::StartMovieBody() {
  g_movieBody.str(std::string());
  // clear() resets the stream's state flags; str() alone only replaces its contents.
  g_movieBody.clear();
  FlashTagBackgroundColor(0, 0, 0).Write(g_movieBody);
}

void CPresentationBuilder::CompileInto(const std::string& script) {
  const ActionCompileResult compiled = m_compileScript(script);
  g_movieBody << compiled.tag;
  // One failed compile marks the whole movie as not compiled; WriteMovieFile resets the mark after
  // each movie.
  m_movieCompiled = m_movieCompiled && compiled.compiled;
}

void CPresentationBuilder::WriteMasterMovie(const std::string& fileName) {
  // Frame 1 holds only stop(); frame 2 holds the master's script, which the player reaches by
  // sending the movie there.
  CompileInto("stop();\n");
  FlashTagShowFrame().Write(g_movieBody);
  CompileInto(m_strScript);
  FlashTagShowFrame().Write(g_movieBody);
  FlashTagEnd().Write(g_movieBody);
  WriteMovieFile(fileName, kMasterFrameCount, m_strScript);
}

void CPresentationBuilder::WriteBackgroundMovie(const std::string& fileName) {
  CompileInto("stop();\n");
  FlashTagShowFrame().Write(g_movieBody);
  // With an empty background script, frame 2 has no actions but keeps its ShowFrame.
  if (!m_strBackgroundScript.empty()) CompileInto(m_strBackgroundScript);
  FlashTagShowFrame().Write(g_movieBody);
  FlashTagEnd().Write(g_movieBody);
  WriteMovieFile(fileName, kMasterFrameCount, m_strBackgroundScript);
}

void CPresentationBuilder::WriteSlideMovie(const std::string& fileName) {
  CompileInto(m_strScript);
  FlashTagEnd().Write(g_movieBody);
  WriteMovieFile(fileName, kSlideFrameCount, m_strScript);
}

void CPresentationBuilder::WriteMovieFile(const std::string& fileName, uint16_t frameCount,
                                          const std::string& script) {
  const std::string path = g_strOutputFolder + fileName;
  const std::string tags = g_movieBody.str();
  const auto settings = [&](uint8_t version, bool compressed) {
    return MovieSettings(version, Twips(m_nSlideWidth), Twips(m_nSlideHeight), kFrameRate, frameCount, compressed);
  };
  std::ostringstream movie;
  // The compressed form is tried first. Its failure is noted in uncompressedMovies and the plain
  // form is tried; a plain failure stops the walk.
  std::string error = WriteMovie(movie, settings(kCompressedVersion, true), tags);
  if (!error.empty()) {
    m_result.uncompressedMovies.push_back(fileName + ": " + error);
    movie.str(std::string());
    movie.clear();
    error = WriteMovie(movie, settings(kPlainVersion, false), tags);
    if (!error.empty()) throw builder::ConversionError(builder::CannotCreateMessage(path, error));
  }
  error = m_writeFile(path, movie.view());
  if (!error.empty()) throw builder::ConversionError(builder::CannotCreateMessage(path, error));
  // The script is kept in the result only when keepScripts is set.
  m_result.movies.push_back({fileName, m_movieCompiled, m_keepScripts ? script : std::string()});
  m_movieCompiled = true;
}

void CPresentationBuilder::WriteScriptFile(const std::string& fileName) const {
  const std::string path = g_strOutputFolder + fileName;
  // Writes m_strScript as it stands, so it must come after FinishScript and before m_strScript is
  // replaced.
  const std::string error = m_writeFile(path, m_strScript);
  if (!error.empty()) throw builder::ConversionError(builder::CannotCreateMessage(path, error));
}
