// Converts generated exported folders of 100 and 1,000 slides (each a title, a text frame of five
// paragraphs, three auto shapes and a picture) and reports slides per second, peak memory, the
// time split between walk with compression, compile and write, and the ratio of the two sizes.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <pugixml.hpp>

#include "ConversionDriver.h"
#include "platform/FileSystem.h"
#include "StructureWalk.h"
#include "exportctl/StructureDocument.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Turns a steady_clock span into fractional seconds, the unit every printed time uses.
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One auto shape object at the given position, always 120 by 80 with a solid fill and a one-point
// black line; the id goes into both the object's name attribute and its Name text.
std::string AutoShape(int id, int x, int y, const char* type, const char* colour) {
  return "<Object name=\"obj" + std::to_string(id) + "\"><AutoShape><Name>autoshape" + std::to_string(id) +
         "</Name><PosX>" + std::to_string(x) + "</PosX><PosY>" + std::to_string(y) +
         "</PosY><Width>120</Width><Height>80</Height><Rotation>0</Rotation><Type>" + type +
         "</Type><BackgroundStyle><Type>FillSolid</Type><BackgroundColor>" + colour +
         "</BackgroundColor></BackgroundStyle><AlphaFill>100</AlphaFill><FillVisible>true</FillVisible>"
         "<Tickness>Solid</Tickness><RGBLine>0x000000</RGBLine><LineWeight>1</LineWeight><LineVisible>true"
         "</LineVisible><Line_backcolor>0x000000</Line_backcolor><Adjustments/><Flip>0:0</Flip></AutoShape></Object>";
}

// A text frame object at a fixed place and size, with a five-level ruler and five paragraphs of
// one word run each.
std::string TextFrame(int id) {
  std::string text = "<Object name=\"obj" + std::to_string(id) + "\"><Text><Name>text" + std::to_string(id) +
                     "</Name><PosX>60</PosX><PosY>120</PosY><Width>600</Width><Height>300</Height>"
                     "<SpaceWithin>1</SpaceWithin><Ruler>";
  // Level n gets a first margin of 18*(n-1) and a left margin of 18*n, so level 3 reads 36 and 54.
  for (int level = 1; level <= 5; ++level)
    text += "<FirstMargin" + std::to_string(level) + ">" + std::to_string(18 * (level - 1)) + "</FirstMargin" +
            std::to_string(level) + "><LeftMargin" + std::to_string(level) + ">" + std::to_string(18 * level) +
            "</LeftMargin" + std::to_string(level) + ">";
  text += "<DefaultSpacing>72</DefaultSpacing></Ruler>";
  // Each paragraph carries its number both in Number and in its text, so the five paragraphs
  // differ in content.
  for (int p = 1; p <= 5; ++p)
    text += "<Paragraph><Number>" + std::to_string(p) +
            "</Number><Indent>1</Indent><Alignment>left</Alignment><SpaceBefore>0</SpaceBefore><SpaceWithin>1"
            "</SpaceWithin><SpaceAfter>0</SpaceAfter><Content><Word><Font>Arial</Font><Size>20</Size><Bold>False"
            "</Bold><Italic>False</Italic><Underline>False</Underline><Color>0x000000</Color><Hyperlink>False"
            "</Hyperlink><ContentWord>Paragraph " + std::to_string(p) +
            " of a generated slide, long enough to wrap once in its frame.</ContentWord></Word></Content></Paragraph>";
  return text + "</Text></Object>";
}

// The whole structure document: a 720 by 540 page, plain white masters, then the given number of
// slides, each with a picture background, notes and five objects.
std::string Structure(int slides) {
  std::string s = "<?xml version=\"1.0\"?><Slides><PageSetup><SlideWidth>720</SlideWidth><SlideHeight>540"
                  "</SlideHeight></PageSetup><SlideMaster><Background><Type>FillSolid</Type><BackgroundColor>0xFFFFFF"
                  "</BackgroundColor></Background></SlideMaster><TitleMaster><Background><Type>FillSolid</Type>"
                  "<BackgroundColor>0xFFFFFF</BackgroundColor></Background></TitleMaster>";
  // Ids run on across slides rather than restarting, so slide n holds objects 5n-4 to 5n; slide 2
  // holds 6 to 10.
  int id = 1;
  for (int n = 1; n <= slides; ++n) {
    s += "<Slide><Name>Slide title " + std::to_string(n) +
         "</Name><Background><Type>FillPicture</Type><src/></Background><DisplayMaster>SlideMaster1"
         "</DisplayMaster><Notes>Notes of slide " + std::to_string(n) + "</Notes>";
    s += TextFrame(id++);
    s += AutoShape(id++, 40, 440, "Rectangle", "0xFF0000");
    s += AutoShape(id++, 200, 440, "Oval", "0x00FF00");
    s += AutoShape(id++, 360, 440, "RoundedRectangle", "0x0000FF");
    // The escaped backslashes put two backslash characters into the src attribute text.
    s += "<Object name=\"obj" + std::to_string(id++) +
         "\"><Image src=\"Images\\\\imag1.jpg\"><Name>img</Name><Width>160</Width><Height>120</Height>"
         "<PosX>540</PosX><PosY>400</PosY></Image></Object></Slide>";
  }
  return s + "</Slides>";
}

// Rebuilds the folder from nothing on each call: removing it first drops whatever an earlier run
// left there, then the structure and the picture file under Images are written.
fs::path MakeFolder(const fs::path& parent, int slides) {
  const fs::path folder = parent / ("bench" + std::to_string(slides));
  fs::remove_all(folder);
  fs::create_directories(folder / "Images");
  std::ofstream(folder / "Structure.xml") << Structure(slides);
  std::ofstream(folder / "Images/imag1.jpg") << "not a real picture";
  return folder;
}

// A port with no user: status and progress are dropped, messages go to stderr, and any yes/no
// question is answered no, so no question stops the run.
struct QuietPort : CConversionPort {
  void SetStatusText(const std::string&) override {}
  void SetProgressRange(int, int) override {}
  void SetProgressPosition(int) override {}
  void ShowMessage(const std::string& text) override { std::cerr << text << "\n"; }
  bool AskYesNo(const std::string&) override { return false; }
  void EnableConvertButtons(bool) override {}
  void OpenPresentation(const std::string&) override {}
};

// The whole conversion, as tavelo-convert runs it on an exported folder.
double ConvertWhole(const fs::path& folder) {
  QuietPort port;
  CMissingExportControl control;
  CConversionDriver driver(port, control);
  driver.m_strCommandLine = folder.string();
  // The clock covers only OnConvert, not building the port, control and driver.
  const auto start = Clock::now();
  driver.OnConvert();
  const double seconds = Seconds(Clock::now() - start);
  // A failed conversion is reported, but its time is still returned and printed.
  if (driver.LastOutcome() != CConversionDriver::Outcome::Succeeded) std::cerr << "conversion failed\n";
  return seconds;
}

// The same steps with clocks between them.
void Split(const fs::path& folder) {
  pugi::xml_document doc;
  const auto loadStart = Clock::now();
  // Loading is timed on its own, since it runs before the walk and is not part of walkTotal.
  tavelo::structure::LoadStructure((folder / "Structure.xml").string(), doc);
  const double load = Seconds(Clock::now() - loadStart);
  builder::WalkSettings settings;
  settings.outputFolder = folder.string() + "/";
  double compile = 0, write = 0;
  // Both callbacks add their own time into locals captured by reference; the walk calls them while
  // it runs, so their sums are parts of walkTotal.
  settings.compileScript = [&](const std::string& script) {
    const auto start = Clock::now();
    ActionCompileResult result = builder::CompileScript(script);
    compile += Seconds(Clock::now() - start);
    return result;
  };
  settings.writeFile = [&](const std::string& path, std::string_view bytes) {
    const auto start = Clock::now();
    std::string error = ReplaceFileContent(path, bytes);
    write += Seconds(Clock::now() - start);
    return error;
  };
  const auto walkStart = Clock::now();
  builder::WalkStructure(doc.document_element(), settings);
  const double walkTotal = Seconds(Clock::now() - walkStart);
  // Walk and compress is what remains of the walk after the compile and write time is taken out.
  std::printf("  split: load %.3f s, walk and compress %.3f s, compile %.3f s, write %.3f s\n", load,
              walkTotal - compile - write, compile, write);
}

}  // namespace

int main(int argc, char** argv) {
  // The optional first argument picks the work folder; otherwise a fixed folder under the system
  // temporary directory is used.
  const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tavelo-convert-bench";
  fs::create_directories(work);
  double times[2] = {0, 0};
  const int sizes[2] = {100, 1000};
  for (int i = 0; i < 2; ++i) {
    const fs::path folder = MakeFolder(work, sizes[i]);
    times[i] = ConvertWhole(folder);
    std::printf("%d slides: %.3f s, %.0f slides per second\n", sizes[i], times[i], sizes[i] / times[i]);
    // MakeFolder runs again so the split starts from a freshly written folder, whatever the whole
    // conversion left in it.
    Split(MakeFolder(work, sizes[i]));
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes; the peak covers both
  // sizes, both runs of each and the generation of the documents.
  std::printf("peak memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
  // With linear cost, ten times the slides take ten times as long; a ratio well above 10 means the
  // cost grows faster than the slide count.
  std::printf("time ratio 1000/100 slides: %.2f (10 means linear)\n", times[1] / times[0]);
  // Removes the work folder and everything in it, even when the folder came from the command line.
  fs::remove_all(work);
  return 0;
}
