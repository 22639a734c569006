// An in-memory presentation converted the whole way without a presentation program: the export
// control (created by class identifier) writes structure.xml, the conversion driver builds the
// movies. Usage: export_memory_deck <work folder>; the presentation lands in <work>/out/deck/.
// Slides (720 x 540): 1 on the slide master's red background; 2 on the title master's green; 3 its
// own blue, master hidden; 4 a vertical gradient from white to grey; 5 a yellow picture fill,
// master hidden. The titles are written in several scripts.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "builder/ConversionDriver.h"
#include "office/memory/DeckBuilder.h"
#include "builder/ExportControl.h"
#include "platform/KeyStore.h"
#include "office/memory/MemoryBackend.h"

namespace fs = std::filesystem;
namespace office = tavelo::office;
namespace memory = tavelo::office::memory;

namespace {

// Stands in for the window the conversion driver reports to: only ShowMessage produces output (on
// stderr), and AskYesNo answers false, so every question the driver asks during the run is
// declined.
struct Port : CConversionPort {
  bool failed = false;
  void SetStatusText(const std::string&) override {}
  void SetProgressRange(int, int) override {}
  void SetProgressPosition(int) override {}
  void ShowMessage(const std::string& t) override { std::fprintf(stderr, "message: %s\n", t.c_str()); }
  bool AskYesNo(const std::string&) override { return false; }
  void EnableConvertButtons(bool) override {}
  void OpenPresentation(const std::string&) override {}
};

// Sets both the fill type and the colour, so the fill is solid in that colour.
void Solid(office::FillData& fill, office::OleColor colour) {
  fill.type = office::msoFillSolid;
  fill.foreColor = colour;
}

// Both masters get solid backgrounds (slide master red, title master green). Each slide then gets
// a title placeholder at 36,20 sized 648 x 80 with its title text.
office::DeckData Deck(const std::string& path) {
  memory::DeckBuilder deck(path);
  Solid(deck.SlideMaster().background->fill, office::RGB(255, 0, 0));
  Solid(deck.TitleMaster().background->fill, office::RGB(0, 255, 0));
  // The lambda returns a reference into the builder's slide, so callers can change that slide's
  // background and master flags before Build is called.
  const auto titled = [&](int layout, const std::string& title) -> office::SlideData& {
    office::SlideData& slide = deck.AddSlide(layout);
    deck.Add(slide, memory::Placeholder(office::ppPlaceholderTitle, "Title 1", 36, 20, 648, 80, title));
    return slide;
  };
  titled(office::ppLayoutText, "Latin été");
  office::SlideData& two = titled(office::ppLayoutTitle, "Ελληνικά Русский");
  deck.SetNotes(two, "中文 😀");
  office::SlideData& three = titled(office::ppLayoutBlank, "中文 😀");
  // With followMasterBackground off, the slide's own blue fill is used instead of a master's
  // background; displayMasterShapes off hides the master's shapes.
  three.followMasterBackground = office::msoFalse;
  three.displayMasterShapes = office::msoFalse;
  Solid(three.background->fill, office::RGB(0, 0, 255));
  office::SlideData& four = titled(office::ppLayoutBlank, "Gradient");
  four.followMasterBackground = office::msoFalse;
  // A vertical gradient runs from the fore colour (white) to the back colour (192 grey).
  four.background->fill.type = office::msoFillGradient;
  four.background->fill.foreColor = office::RGB(255, 255, 255);
  four.background->fill.backColor = office::RGB(192, 192, 192);
  four.background->fill.gradientStyle = office::msoGradientVertical;
  office::SlideData& five = titled(office::ppLayoutBlank, "Picture");
  five.followMasterBackground = office::msoFalse;
  five.displayMasterShapes = office::msoFalse;
  five.background->fill.type = office::msoFillPicture;
  five.background->fill.foreColor = office::RGB(255, 255, 0);
  // Build comes last, after every change made through the slide references above.
  return deck.Build();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: export_memory_deck <work folder>\n");
    return 2;
  }
  // The work folder is wiped first, so in/, config/ and out/ below it come only from this run.
  const fs::path work = fs::absolute(argv[1]);
  fs::remove_all(work);
  fs::create_directories(work / "in");
  const std::string source = (work / "in/deck.ppt").string();
  // Only a small file is written at the source path; the slides come from the backend, which holds
  // the deck under this same path.
  std::ofstream(source) << "presentation";

  auto backend = std::make_shared<memory::MemoryBackend>();
  backend->AddDeck(source, Deck(source));
  // The backend stays in use while this object lives, which is until main returns.
  memory::UseMemoryBackend use(backend);

  CKeyStore store((work / "config/registry").string());
  CComponentLayer layer(store);
  const std::string programFolder = std::string(TAVELO_PROGRAM_DIR) + "/";
  // A non-empty result from EnsureRegistered counts as failure and ends the run before any control
  // is created.
  if (!layer.EnsureRegistered(programFolder, kProgramComponents).empty()) {
    std::fprintf(stderr, "the components cannot be registered\n");
    return 1;
  }
  Port port;
  int totalSlides = 0;
  std::string error;
  // On failure Create returns nothing and fills error; totalSlides is passed to it by reference.
  auto control = C_Vantrel67::Create(layer, port, totalSlides, &error);
  if (!control) {
    std::fprintf(stderr, "no export control: %s\n", error.c_str());
    return 1;
  }
  CConversionDriver driver(port, *control);
  driver.m_strProgramFolder = programFolder;
  driver.m_strSourceFile = source;
  // The destination ends in a slash, and the converted presentation is looked for in its deck
  // subfolder.
  driver.m_strDestination = (work / "out").string() + "/";
  driver.m_bTemplatesToImages = false;
  driver.OnConvert();
  // OnConvert alone is not taken as success; the driver's recorded outcome decides the exit code.
  if (driver.LastOutcome() != CConversionDriver::Outcome::Succeeded) {
    std::fprintf(stderr, "the conversion did not succeed\n");
    return 1;
  }
  std::printf("%s\n", (work / "out/deck").string().c_str());
  return 0;
}
