// The presentation builder's walk over structure.xml: one ActionScript program per slide master,
// title master, master background and slide, each compiled into a small SWF movie, and the text
// of slides.xml collected along the way.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "BuilderPort.h"

class CPresentationBuilder {
 public:
  // Compiles one script into one DoAction tag appended to the stream; true when it compiled.
  using ScriptCompiler = std::function<bool(const std::string& script, std::ostream& stream)>;
  // Told of every movie written: its file name and the script compiled after its frame (a slide's
  // only script; empty for a background movie without one).
  using MovieObserver = std::function<void(const std::string& fileName, const std::string& script)>;

  // Writes one whole file of the output folder; "" on success, else the cause. The walker writes
  // every movie and script text through it.
  using FileWriter = std::function<std::string(const std::string& path, std::string_view bytes)>;

  // Elements nested deeper than this end the walk with an error rather than the stack.
  static constexpr int kMaxElementDepth = 200;
  // The largest slide side in pixels whose movie frame a SWF rectangle can hold (2^30 - 1 twips).
  static constexpr double kMaxSlidePixels = ((1 << 30) - 1) / 20.0;

  explicit CPresentationBuilder(CBuilderPort* port = nullptr);

  // Resets the working state for one conversion's walk over `root` (the document element).
  // g_strOutputFolder, g_strSlideDuration, m_strCommandLine and g_nTotalSlides are the driver's.
  void BeginConversion(pugi::xml_node root);
  // Walks m_pStructureRoot inside the error guard. False when an error ended some element's walk
  // (g_bConvertError); the conversion then stops without the last slide movie and slides.xml.
  bool WalkStructure();
  // The recursive walk of one node.
  void ProcessStructureNode(pugi::xml_node node, std::string ownerPath, int32_t objectIndex);
  // After a successful walk: closes the last slide's entry, writes its movie and ends slides.xml.
  // Throws when the movie cannot be written.
  void FinishLastSlide();

  const std::string& SlidesXmlText() const { return m_strSlidesXml; }
  bool HasConvertError() const { return g_bConvertError != 0; }
  // The user's words for the first error of the walk that has them (a file that cannot be
  // written, a structure too deep or too large); "" when there is none.
  const std::string& ErrorText() const { return m_errorText; }
  // The movie files written so far, in writing order.
  const std::vector<std::string>& WrittenMovies() const { return m_writtenMovies; }
  // Movies written uncompressed because compressing them failed, each with the reason.
  const std::vector<std::string>& UncompressedMovies() const { return m_uncompressedMovies; }

  void SetScriptCompiler(ScriptCompiler compiler) { m_compileScript = std::move(compiler); }
  // The compiler used unless another is set: ours, for SWF 5.
  static bool CompileScript(const std::string& script, std::ostream& stream);
  void SetMovieObserver(MovieObserver observer) { m_movieObserver = std::move(observer); }
  void SetFileWriter(FileWriter writer) { m_writeFile = std::move(writer); }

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
  std::string m_strCommandLine;       // not empty in the exported-folder mode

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

 private:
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
    std::string Fields(bool withPicture) const;
  };
  void OnDisplayMaster(pugi::xml_node node);
  void OnNotes(pugi::xml_node node);
  void OnAnimation(pugi::xml_node node);
  void OnText(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnPageNumber(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnAutoShape(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnMediaElement(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  void OnLine(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);
  // Sounds (MP3 conversion, duration, _root.createSound) come with the MP3 front end; until then
  // a Sound element adds nothing.
  void OnSound(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex);

  static bool IsTextNodeForWalk(pugi::xml_node node);
  // The name or file an Object, Image, Video, Flash or Sound element carries.
  std::string Reference(pugi::xml_node node) const;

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
  ScriptCompiler m_compileScript;
  MovieObserver m_movieObserver;
  FileWriter m_writeFile;
  std::string m_errorText;
  std::vector<std::string> m_writtenMovies;
  std::vector<std::string> m_uncompressedMovies;
  int m_depth = 0;
};
