// The export of one long text frame: exportXML over in-memory decks whose single text box holds
// 10,000, 20,000 and 200,000 characters of ordinary text (words, a paragraph every 120 words, a
// bold word now and then), through the real per-shape exporter.
//   text_bench [CHARACTERS...]
// The first size is exported once untimed first. Prints each export's time, characters per second, how often the frame's text was flattened, and
// the ratio of time to the first size's time per character: close to 1 when nothing is quadratic.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "MemoryExporter.h"
#include "office/memory/DeckBuilder.h"
#include "office/memory/MemoryBackend.h"

namespace fs = std::filesystem;
using namespace tavelo::office;

namespace {

// Paragraphs of words, every 13th word bold, `characters` long without the paragraph marks.
TextFrameData LongText(int characters) {
  static const char* const kWords[] = {"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit"};
  TextFrameData frame;
  int length = 0;
  for (int w = 0; length < characters; ++w) {
    if (w % 120 == 0) frame.paragraphs.emplace_back();
    std::string word = std::string(kWords[w % 8]) + " ";
    if (length + static_cast<int>(word.size()) > characters) word.resize(static_cast<std::size_t>(characters - length));
    length += static_cast<int>(word.size());
    FontData font;
    font.bold = w % 13 == 0 ? msoTrue : msoFalse;
    auto& runs = frame.paragraphs.back().runs;
    if (!runs.empty() && runs.back().font == font)
      runs.back().text += word;
    else
      runs.push_back(memory::Run(word, font));
  }
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    sizes.push_back(std::atoi(argv[i]));
    if (sizes.back() <= 0) {
      std::fprintf(stderr, "usage: text_bench [CHARACTERS...] (each a positive number)\n");
      return 2;
    }
  }
  if (sizes.empty()) sizes = {10000, 20000, 200000};
  const fs::path work = fs::temp_directory_path() / ("tavelo-text-bench-" + std::to_string(::getpid()));
  fs::create_directories(work / "in");
  const std::string source = (work / "in/deck.ppt").string();
  std::FILE* made = std::fopen(source.c_str(), "w");
  if (made) std::fclose(made);

  std::printf("%12s %10s %14s %10s %10s\n", "characters", "seconds", "characters/s", "flattened", "ratio");
  double firstPerCharacter = 0;
  // The first size once more before the others, untimed: the first export pays for warming up.
  sizes.insert(sizes.begin(), sizes.front());
  bool warmUp = true;
  for (const int characters : sizes) {
    memory::DeckBuilder deck(source);
    ShapeData box = memory::TextBox("Long", 20, 20, 680, 500, "");
    box.textFrame = LongText(characters);
    deck.Add(deck.AddSlide(ppLayoutBlank), std::move(box));
    const auto shared = std::make_shared<DeckData>(deck.Build());
    auto backend = std::make_shared<memory::MemoryBackend>();
    backend->ShareDeck(source, shared);

    exporttest::MemoryExporter control;
    control.pptApplication = StartApplication(backend);
    control.pptApplication.Presentations().Open(source, msoFalse, msoFalse, msoTrue);
    std::string file = source, destination = (work / "out").string() + "/", type = "false";
    const auto start = std::chrono::steady_clock::now();
    control.exportXML(file, destination, type);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!fs::exists(fs::path(destination) / "structure.xml")) {
      std::fprintf(stderr, "text_bench: the export of %d characters failed\n", characters);
      return 1;
    }
    if (warmUp) {
      warmUp = false;
      continue;
    }
    const double perCharacter = seconds / characters;
    if (firstPerCharacter == 0) firstPerCharacter = perCharacter;
    std::printf("%12d %10.3f %14.0f %10d %10.2f\n", characters, seconds, characters / seconds,
                shared->slides[0]->shapes[0]->textFrame->flat.builds, perCharacter / firstPerCharacter);
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  return 0;
}
