// Text ranges over any text a presentation may hold: the fuzzer's bytes are a few range operations
// and then the text (paragraph marks, line breaks and broken UTF-8 included).
#include <cstddef>
#include <cstdint>
#include <string>

#include "office/memory/DeckBuilder.h"
#include "office/Office.h"

namespace {

using namespace tavelo::office;

// Backend that hands back the one prepared deck whatever path is opened, and has no renderer.
class NoFiles : public Backend {
 public:
  std::shared_ptr<DeckData> Load(const std::string&) override { return deck; }
  // Any call that needs a renderer ends in an OfficeError, which the attempt wrapper below
  // absorbs.
  Renderer& GetRenderer() override { throw OfficeError("Renderer", "none"); }
  std::shared_ptr<DeckData> deck;
};

// Maps a byte onto -8..247, so zero and negative indices reach the range calls: byte 0 gives -8,
// byte 9 gives 1.
int Signed(std::uint8_t byte) { return static_cast<int>(byte) - 8; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes 0 to 7 drive the range operations; shorter inputs are skipped.
  if (size < 8) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);
  memory::DeckBuilder builder("/fuzz.ppt");
  ShapeData box = memory::TextBox("Box", 0, 0, 100, 100, "");
  box.textFrame = memory::Text(text);
  builder.Add(builder.AddSlide(), box);
  auto backend = std::make_shared<NoFiles>();
  backend->deck = std::make_shared<DeckData>(builder.Build());
  Application app = StartApplication(backend);
  Shape shape = app.Presentations().Open("/fuzz.ppt").Slides().Item(1).Shapes().Item(1);
  // Only OfficeError is swallowed, so any other exception still reaches the fuzzer as a failure.
  auto attempt = [](auto&& call) {
    try {
      call();
    } catch (const OfficeError&) {
    }
  };
  attempt([&] {
    TextRange all = shape.TextFrame().TextRange();
    TextRange paragraph = all.Paragraphs(Signed(data[0]), Signed(data[1]));
    TextRange chars = paragraph.Characters(Signed(data[2]), Signed(data[3]));
    (void)chars.Text();
    (void)chars.Count();
    (void)chars.Font().Bold();
    (void)chars.Font().Color().RGB();
    (void)chars.ActionSettings().Item(1).Hyperlink().Address();
    (void)paragraph.ParagraphFormat().Bullet().Type();
    (void)paragraph.IndentLevel();
    (void)paragraph.BoundWidth();
    (void)all.Paragraphs().Count();
    // Bytes 4 to 7 are written in raw as replacement text, whatever they hold.
    chars.SetText(std::string(reinterpret_cast<const char*>(data) + 4, 4));
    // Takes the whole range again after the edit instead of reusing the earlier ranges.
    TextRange again = shape.TextFrame().TextRange();
    (void)again.Paragraphs(Signed(data[1]), 0).ParagraphFormat().Alignment();
    (void)again.Characters(again.Characters().Count(), 1).Text();
    again.SetText(again.Text() + " ");
  });
  return 0;
}
