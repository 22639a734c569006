// The conversion driver reaching the real export control through the component layer, as
// tavelo-convert does: the control's events drive the port, its export folder appears, and
// without an element export the driver reports the structure file missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "builder/ConversionDriver.h"
#include "office/memory/DeckBuilder.h"
#include "builder/ExportControl.h"
#include "platform/KeyStore.h"
#include "office/memory/MemoryBackend.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
namespace memory = tavelo::office::memory;

namespace {

// Port records each progress and status call as a line in seen so the test can check their order;
// messages keep only their first line, yes/no questions are always answered no, and button and
// open requests are ignored.
struct Port : CConversionPort {
  std::vector<std::string> seen;
  void SetStatusText(const std::string& t) override { seen.push_back("status " + t); }
  void SetProgressRange(int lower, int upper) override {
    seen.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
  }
  void SetProgressPosition(int p) override { seen.push_back("position " + std::to_string(p)); }
  // If the text has no newline, find gives npos and substr keeps the whole text.
  void ShowMessage(const std::string& t) override { seen.push_back("message " + t.substr(0, t.find('\n'))); }
  bool AskYesNo(const std::string&) override { return false; }
  void EnableConvertButtons(bool) override {}
  void OpenPresentation(const std::string&) override {}
};

}  // namespace

TEST(DriverWithControl, TheControlsEventsReachThePort) {
  const fs::path dir = testfiles::FreshFolder("driver_control", "events");
  CKeyStore store((dir / "config/registry").string());
  CComponentLayer layer(store);
  // The test stops here unless registration of the program's components answers empty.
  ASSERT_TRUE(layer.EnsureRegistered(std::string(TAVELO_PROGRAM_DIR) + "/", kProgramComponents).empty());

  const std::string source = (dir / "in/talk.ppt").string();
  fs::create_directories(dir / "in");
  testfiles::WriteAll(source, "presentation");
  auto backend = std::make_shared<memory::MemoryBackend>();
  memory::DeckBuilder deck(source);
  deck.AddSlide();
  deck.AddSlide();
  backend->AddDeck(source, deck.Build());
  memory::UseMemoryBackend use(backend);

  Port port;
  // The control fills totalSlides through the reference given to Create; after the convert it must
  // equal the deck's two slides.
  int totalSlides = 0;
  std::string error;
  // When Create fails it leaves its reason in error, which the assertion prints.
  auto control = C_Vantrel67::Create(layer, port, totalSlides, &error);
  ASSERT_TRUE(control) << error;
  CConversionDriver driver(port, *control);
  driver.m_strProgramFolder = (dir / "program").string() + "/";
  driver.m_strSourceFile = source;
  driver.m_strDestination = (dir / "out").string() + "/";
  driver.OnConvert();

  EXPECT_EQ(totalSlides, 2);
  const std::vector<std::string> expected = {
      "range 0 100", "position 0", "status Initializating PowerPoint",
      "range 0 100", "position 0", "status Opening Presentation",
      "range 0 100", "position 0", "status Closing Presentation",
      "range 0 100", "position 0", "status Quiting Powerpoint",
      "range 0 100", "position 0", "status Converting presentation to Flash",
  };
  std::vector<std::string> got;
  // rfind with position 0 only matches at the start, so this drops every line beginning with
  // message.
  for (const std::string& s : port.seen)
    if (s.rfind("message", 0) != 0) got.push_back(s);
  // The driver's own lines before and after may vary; the control's come in this order.
  auto first = std::search(got.begin(), got.end(), expected.begin(), expected.end());
  // std::search needs the expected lines as one contiguous run, so got.end() means they never came
  // in that order.
  EXPECT_NE(first, got.end());
  // The export folder takes the source's base name, talk from talk.ppt, and holds an Images
  // folder.
  EXPECT_TRUE(fs::is_directory(dir / "out/talk/Images"));
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
  ASSERT_FALSE(port.seen.empty());
  // Without an element export the run fails, and the port's last line is the missing structure
  // file message, compared over its first 17 characters.
  EXPECT_EQ(port.seen.back().substr(0, 17), "message XML file ");
  std::string mp3 = (dir / "none.mp3").string();
  // A path to an mp3 that does not exist gives a duration of "0".
  EXPECT_EQ(control->mp3Duration(mp3), "0");
}
