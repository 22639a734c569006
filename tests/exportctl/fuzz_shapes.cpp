// libFuzzer target: the per-shape exporter over shapes and texts a presentation may hold. The first
// bytes choose shape kinds, sizes, adjustments and flips, the rest is the text of a text box cut
// into runs of changing format. The export must end with a structure.xml and never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "office/memory/DeckBuilder.h"
#include "exportctl/ExportMembers.h"
#include "office/memory/MemoryBackend.h"

using namespace tavelo::office;
using namespace tavelo::office::memory;
namespace fs = std::filesystem;

namespace {

// Does file and folder work on the real disk, drops log lines and events, and returns an empty
// string from every copy request.
class FuzzControl : public CExportMembers {
 public:
  void writeLog(const std::string&) override {}
  int CorvaneFileExists(std::string path) override { return fs::exists(path) ? 1 : 0; }
  void CorvaneCreateFolder(std::string folder) override { fs::create_directories(folder); }
  std::string CorvaneFileName(std::string path) override { return fs::path(path).filename().string(); }
  std::string CorvaneCopyFile(std::string, std::string) override { return {}; }
  void FireOnStatusChange(int16_t, int16_t, const std::string&) override {}
  void FireOnTotalSlides(int16_t) override {}
};

// Reads the fuzz input one byte at a time. Past the end Next returns 0, so a short input still
// builds a deck. The at field marks where the text box's bytes begin.
struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  int Next() { return at < size ? data[at++] : 0; }
};

// The folder name carries the process id, so fuzzing processes running side by side never share
// files; the static computes the path once per process.
const fs::path& Work() {
  static const fs::path dir = fs::temp_directory_path() / ("fuzz_shapes." + std::to_string(::getpid()));
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Bytes in{data, size};
  const std::string source = (Work() / "deck.ppt").string();
  fs::create_directories(Work());
  std::ofstream(source) << "deck";

  DeckBuilder deck(source);
  SlideData& slide = deck.AddSlide(ppLayoutBlank);
  // From 0 to 3 shapes. Each one's width and height come from a byte times 3, so 0 to 765 points.
  const int shapes = in.Next() % 4;
  for (int i = 0; i < shapes; ++i) {
    const int kind = in.Next();
    const float w = static_cast<float>(in.Next() * 3), h = static_cast<float>(in.Next() * 3);
    // kind % 5 picks the shape. kind 1 gives a connector of type 1 + 1 % 3 = 2. kind 8 gives 8 % 5
    // = 3, an AutoShape of type 8 - 2 = 6. Remainders 3 and 4 both give AutoShapes.
    ShapeData shape = kind % 5 == 0   ? LineShape("Line", 10, 10, w, h)
                      : kind % 5 == 1 ? Connector("Connector", 10, 10, w, h, 1 + kind % 3)
                      : kind % 5 == 2 ? ObjectShape("Object", msoEmbeddedOLEObject, 10, 10, w, h, RGB(kind, 0, 0))
                                      : AutoShape("Shape", 10, 10, w, h, kind - 2);
    // Up to 9 adjustments, each a byte divided by 7; for example 255 gives about 36.43.
    for (int a = in.Next() % 10; a > 0; --a) shape.adjustments.push_back(static_cast<float>(in.Next()) / 7);
    shape.horizontalFlip = in.Next() % 2 ? msoTrue : msoFalse;
    shape.rotation = static_cast<float>(in.Next());
    shape.animation.animate = in.Next() % 2 ? msoTrue : msoFalse;
    // The entry effect is a byte times 16, from 0 to 4080.
    shape.animation.entryEffect = in.Next() * 16;
    deck.Add(slide, shape);
  }
  // The rest: a text box, each byte 0xFF starting a run of another format.
  ShapeData text = TextBox("Text", 10, 10, 200, 100, "");
  ParagraphData paragraph;
  paragraph.runs.push_back(Run(""));
  // Each 0xFF byte starts a new run. At i = 9 the run gets font size 9 % 40 + 1 = 10, bold (9 is
  // odd) and a hyperlink (9 % 3 == 0). Other bytes, valid UTF-8 or not, go onto the text of the
  // last run.
  for (size_t i = in.at; i < size; ++i) {
    if (data[i] == 0xFF) {
      FontData font;
      font.size = static_cast<float>(i % 40 + 1);
      font.bold = i % 2 ? msoTrue : msoFalse;
      RunData run = Run("", font);
      if (i % 3 == 0) {
        run.actions[0].action = ppActionHyperlink;
        run.actions[0].address = "http://x/";
      }
      paragraph.runs.push_back(run);
    } else if (data[i] == '\r') {
      text.textFrame->paragraphs.push_back(paragraph);
      paragraph = ParagraphData();
      paragraph.runs.push_back(Run(""));
    } else {
      paragraph.runs.back().text += static_cast<char>(data[i]);
    }
  }
  text.textFrame->paragraphs = {paragraph};
  deck.Add(slide, text);

  auto backend = std::make_shared<MemoryBackend>();
  backend->AddDeck(source, deck.Build());
  FuzzControl control;
  control.pptApplication = StartApplication(backend);
  control.pptApplication.Presentations().Open(source, msoFalse, msoFalse, msoTrue);
  std::string file = source, folder = (Work() / "out").string() + "/", type = "false";
  control.exportXML(file, folder, type);
  // The abort is what tells libFuzzer the input failed when the export left no structure.xml.
  if (!fs::exists(folder + "structure.xml")) std::abort();
  // Removing the folder means the next input starts from an empty disk state; after an abort the
  // folder is left in place.
  fs::remove_all(Work());
  return 0;
}
