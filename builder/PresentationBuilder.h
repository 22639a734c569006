// The presentation builder's walk over structure.xml: one ActionScript program per slide master,
// title master, master background and slide, each compiled into a small SWF movie, and the text
// of slides.xml collected along the way. Inside the builder only: the rest calls WalkStructure
// (StructureWalk.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BuilderPort.h"
#include "StructureWalk.h"
#include "swf/builders/FontAdvances.h"

class CPresentationBuilder {
 public:
  // The largest slide side in pixels whose movie frame a SWF rectangle can hold (2^30 - 1 twips).
  static constexpr double kMaxSlidePixels = ((1 << 30) - 1) / 20.0;

  explicit CPresentationBuilder(const builder::WalkSettings& settings);

  // One conversion's walk over `root` (the document element), the last slide and slides.xml.
  builder::WalkResult Run(pugi::xml_node root);

 private:
  // Resets the working state for one conversion's walk over `root`.
  void BeginConversion(pugi::xml_node root);
  // Walks m_pStructureRoot inside the error guard. False when an error ended some element's walk
  // (g_bConvertError); the conversion then stops without the last slide movie and slides.xml.
  bool WalkStructure();
  // The recursive walk of one node.
  void ProcessStructureNode(pugi::xml_node node, std::string ownerPath, int32_t objectIndex);
  // After a successful walk: closes the last slide's entry, writes its movie and ends slides.xml.
  // Throws when the movie cannot be written.
  void FinishLastSlide();

  // Working state of one conversion, named as the converter has always named it.
  pugi::xml_node m_pStructureRoot;
  std::string m_strScript;           // ActionScript of the movie being built
  std::string m_strSlidesXml;        // slides.xml being built
  int32_t m_nSlideCount = 0;         // slides begun; numbers Slide<n>.swf
  int32_t m_nAnimationCount = 0;     // animation objects declared in the current movie
  std::string m_strSoundDuration = "0";
  int32_t m_nSlideWidth = 720;       // slide size in pixels; the frame is 20 times this in twips
  int32_t m_nSlideHeight = 540;
  std::string m_szSlideWidth = "720";  // slide size as read from PageSetup, used in scripts
  std::string m_szSlideHeight = "540";
  std::string m_strBackgroundScript;  // script of the current slide master's background movie
  uint8_t m_bInMaster = 0;            // from a slide master up to the first title master
  std::string m_strLastSlideScript;   // the last slide script dumped, for Script.txt
  uint8_t m_bSlideScriptDumped = 0;
  std::string m_strCommandLine;       // not empty in the exported-folder mode: the output folder

  std::string g_strOutputFolder;      // ends with a separator; every movie is written here
  int32_t g_nMasterNumber = 0;
  int32_t g_nTitleMasterNumber = 0;
  int32_t g_nSlideNumber = 0;
  uint8_t g_bSlideMasterOpen = 0;
  uint8_t g_bTitleMasterOpen = 0;
  std::string g_strSlideDuration = "10";  // default slide duration
  uint8_t g_bConvertError = 0;
  int16_t g_nTotalSlides = 0;             // slide total reported by the export control
  std::stringstream g_movieBody;          // tags of the movie being built, without its header

  // Statement pieces shared with the handlers.
  std::string SlidePrologue() const;
  static std::string MasterPrologue() { return "animations = new Array();\n"; }
  std::string ClosingLines() const;

  // Handlers of the structure's elements.
  void OnPageSetup(pugi::xml_node node);
  void OnSlideMaster(pugi::xml_node node);
  void OnTitleMaster(pugi::xml_node node);
  void OnSlide(pugi::xml_node node);
  void OnObject(pugi::xml_node node, std::string& ownerPathParameter, const std::string& ownerPath,
                const std::string& objectIndex);
  void OnBackground(pugi::xml_node node, const std::string& ownerPath);
  void BackgroundToScript(pugi::xml_node fill);
  // The values of a fill description, read by the common rule onto what they hold.
  struct FillValues {
    std::string type, backgroundColor, src, gradientColorType, foreColor, backColor, gradientStyle, gradientVariant,
        presetGradientType;
    void Read(pugi::xml_node fill);
    // As object-literal fields: Type and the values its kind uses.
    std::string Fields() const;
  };
  void OnDisplayMaster(pugi::xml_node node);
  void OnNotes(pugi::xml_node node);
  void OnAnimation(pugi::xml_node node);
  void OnText(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnPageNumber(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnAutoShape(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnMediaElement(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnLine(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  // A sound that exists: a WAV made into an MP3 beside it, the MP3's duration kept as the slide's,
  // and the statement that plays it.
  void OnSound(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  // Encodes a WAV sound into folder + stem + ".mp3"; "" when written, else why not.
  std::string EncodeBeside(const std::string& soundPath, const std::string& folder, const std::string& stem);

  static bool IsTextNodeForWalk(pugi::xml_node node);
  // The name or file an Object, Image, Video, Flash or Sound element carries.
  std::string Reference(pugi::xml_node node) const;
  // A picture of the Images folder as named in a script (backslashes doubled) -> the movie that
  // draws it smoothed (its name + ".swf"), made once a conversion; the picture's own name when
  // no movie can be made of it, which the player then loads as it is.
  std::string PictureMovieReference(const std::string& scriptPath);
  std::map<std::string, std::string, std::less<>> m_pictureMovies;

  // Movies.
  void StartMovieBody();
  void CompileInto(const std::string& script);
  void FinishScript() { m_strScript += ClosingLines(); }
  void WriteMasterMovie(const std::string& fileName);
  void WriteBackgroundMovie(const std::string& fileName);
  void WriteSlideMovie(const std::string& fileName);
  void WriteMovieFile(const std::string& fileName, uint16_t frameCount, const std::string& script);
  void WriteScriptFile(const std::string& fileName) const;
  // Writes the last slide master's movie and its background when the slide masters end.
  void CloseSlideMasters();
  void CloseSlideEntry();
  // Runs one child's walk inside the error guard; false when an error ended it.
  bool WalkChild(pugi::xml_node child, const std::string& ownerPathParameter, int32_t objectIndex);

  CBuilderPort* m_port;
  bool m_keepScripts;
  builder::ScriptCompiler m_compileScript;
  builder::FileWriter m_writeFile;
  builder::SoundEncoder m_encodeSound;
  builder::Mp3DurationQuery m_mp3Duration;
  builder::FontFamilyQuery m_fontFamily;
  std::map<std::string, std::string, std::less<>> m_playerFaces;  // font name -> the name the player is given
  // The name a run's font goes to the player under: the face the player ships that the system
  // draws the font with, so that the slide looks as the office pictures it; else the name itself.
  const std::string& PlayerFontName(const std::string& font);
  // Whether the player needs its fallback faces (DejaVu, Droid Sans Fallback) for some text of the
  // presentation; slides.xml says so, for the page to load them before the first slide.
  bool m_needsFallbackFaces = false;
  void NoteFaceNeeds(std::string_view face, std::string_view builderText);
  // The player's font files the presentation's text is drawn with; slides.xml names them, for the
  // page to load only those.
  std::set<std::string, std::less<>> m_faceFiles;
  void NoteFace(std::string_view playerFont, bool bold, bool italic);
  // Adds the widths of a run in a shipped face as the office and the player set it (in points) to
  // office and player; false, adding nothing, when the run is in another face or has characters a
  // fallback face draws.
  FontAdvances m_advances;
  bool RunWidths(const std::string& font, bool bold, bool italic, const std::string& size, std::string_view content,
                 double& office, double& player);
  builder::WalkResult m_result;
  bool m_movieCompiled = true;  // every script compiled into the movie being built compiled
  int m_depth = 0;
};
