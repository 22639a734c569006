// The files the in-memory program writes are real: JPEG pictures that ImageMagick reads at the asked
// size and colours, WAV tones that ffprobe and python's wave module read at their length.
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "SampleDeck.h"
#include "support/TestFiles.h"

namespace {

using namespace officetest;
namespace fs = std::filesystem;

// Runs command through the shell and returns all of its standard output. It returns an empty
// string when popen fails, so a parse afterwards leaves Picture's defaults in place instead of
// throwing. pclose runs on every return path because it is the unique_ptr's deleter.
std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  std::array<char, 256> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get())) out += buffer.data();
  return out;
}

struct Picture {
  std::string format;
  int width = 0, height = 0;
  // The defaults stay when identify prints nothing or too little, and a size of 0 or a colour of
  // -1 fails every check the tests make.
  int r = -1, g = -1, b = -1;
};

// What ImageMagick reads: the format, the size and the colour of pixel (x, y).
Picture Identify(const fs::path& path, int x, int y) {
  // The fx expression p{x,y} samples one pixel; each channel, from 0 to 1, is scaled to 0-255 and
  // rounded. Identify's output then looks like "JPEG 960 720 191 32 0".
  std::string at = "p{" + std::to_string(x) + "," + std::to_string(y) + "}";
  std::istringstream in(Output("identify -format '%m %w %h %[fx:round(255*" + at + ".r)] %[fx:round(255*" + at +
                            ".g)] %[fx:round(255*" + at + ".b)]' '" + path.string() + "' 2>/dev/null"));
  Picture p;
  in >> p.format >> p.width >> p.height >> p.r >> p.g >> p.b;
  return p;
}

void ExpectColour(const Picture& p, int r, int g, int b) {
  // The tolerance of 12 per channel allows for JPEG compression shifting colours.
  EXPECT_NEAR(p.r, r, 12);
  EXPECT_NEAR(p.g, g, 12);
  EXPECT_NEAR(p.b, b, 12);
}

struct MediaFiles : ::testing::Test {
  // The folder is named after the running test, so each test writes its files apart from the
  // others.
  fs::path folder = testfiles::FreshFolder("office", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  Program program;
  // Members are initialised in declaration order, so program is built before deck opens the sample
  // from it.
  Presentation deck = program.Open();
};

TEST_F(MediaFiles, SlidesExportAsJpegAtTheAskedSize) {
  fs::path first = folder / "slide1.jpg";
  // Width and height of 0 export at the slide's own size: 720 x 540 points at 96/72 pixels per
  // point gives 960 x 720.
  deck.Slides().Item(1).Export(first.string(), "jpg", 0, 0);
  // 96 pixels an inch; the red rectangle, a quarter transparent, over the title master's green.
  Picture p = Identify(first, 266, 333);
  EXPECT_EQ(p.format, "JPEG");
  EXPECT_EQ(p.width, 960);
  EXPECT_EQ(p.height, 720);
  // Red at 75% opacity over green (0, 128, 0): r = 255*0.75 ≈ 191 and g = 128*0.25 = 32.
  ExpectColour(p, 191, 32, 0);
  // Pixel (20, 20) is 15 points in from the corner, outside every shape, so it shows the title
  // master's background.
  ExpectColour(Identify(first, 20, 20), 0, 128, 0);

  fs::path second = folder / "slide2.jpg";
  // The format is accepted in capitals. A height of 0 with width 480 keeps the 4:3 slide ratio,
  // giving 360.
  deck.Slides().Item(2).Export(second.string(), "JPG", 480, 0);
  p = Identify(second, 240, 100);
  EXPECT_EQ(p.width, 480);
  EXPECT_EQ(p.height, 360);
  ExpectColour(p, 255, 255, 0);  // its own background
}

TEST_F(MediaFiles, APastedPictureRendersThroughAScratchPresentation) {
  Shape picture = deck.Slides().Item(1).Shapes().Item(4);  // 36 x 144 points
  // The scratch slide is 72 x 288 points, twice the picture's 36 x 144, which gives 96 x 384
  // pixels; pixel (48, 192) is its centre.
  Presentation scratch = program.app.Presentations().Add(msoFalse);
  scratch.PageSetup().SetSlideSize(ppSlideSizeCustom);
  scratch.PageSetup().SetSlideHeight(288);
  scratch.PageSetup().SetSlideWidth(72);
  Slide slide = scratch.Slides().Add(1, ppLayoutBlank);
  picture.Copy();
  Shape pasted = slide.Shapes().Paste();
  pasted.SetLeft(0);
  pasted.SetTop(0);
  pasted.SetHeight(288);
  pasted.SetWidth(72);
  fs::path out = folder / "imag1.jpg";
  slide.Export(out.string(), "jpg", 0, 0);
  // After Close only the sample deck remains open, which the Count check below confirms.
  scratch.Close();
  Picture p = Identify(out, 48, 192);
  EXPECT_EQ(p.format, "JPEG");
  EXPECT_EQ(p.width, 96);
  EXPECT_EQ(p.height, 384);
  ExpectColour(p, 0, 0, 255);
  EXPECT_EQ(program.app.Presentations().Count(), 1);
}

TEST_F(MediaFiles, ShapesAndBackgroundsExportAlone) {
  fs::path background = folder / "image1.jpg";
  // Slide 2 does not follow its master, so its background export is its own yellow.
  deck.Slides().Item(2).Background().Export(background.string(), ppShapeFormatJPG);
  Picture p = Identify(background, 10, 10);
  EXPECT_EQ(p.format, "JPEG");
  ExpectColour(p, 255, 255, 0);

  fs::path shape = folder / "master2.jpg";
  deck.Slides().Item(1).Shapes().Item(2).Export(shape.string(), ppShapeFormatJPG);
  p = Identify(shape, 5, 5);
  // Rect 2 is 200 x 100 points: 200*96/72 ≈ 266.7 rounds to 267 and 100*96/72 ≈ 133.3 to 133.
  EXPECT_EQ(p.width, 267);
  EXPECT_EQ(p.height, 133);
  // Only a lower bound is checked on red, since this pixel mixes red with whatever lies under the
  // transparent fill.
  EXPECT_GT(p.r, 150);
}

TEST_F(MediaFiles, SoundsExportAsPlayableWav) {
  fs::path wav = folder / "sound1.wav";
  // Sound 3 was built with a length of 1.5 seconds, which sets the length of the exported tone.
  deck.Slides().Item(2).Shapes().Item(2).SoundFormat().Export(wav.string());
  std::string duration = Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + wav.string() + "'");
  EXPECT_NEAR(std::stod(duration.empty() ? "0" : duration), 1.5, 0.01);
  std::string read = Output("python3 -c \"import wave,sys; w=wave.open(sys.argv[1]); "
                         "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\" '" +
                         wav.string() + "'");
  // Mono, 2-byte samples at 22050 Hz, and 1.5 s x 22050 = 33075 frames.
  EXPECT_EQ(read, "1 2 22050 33075\n");
}

TEST_F(MediaFiles, ASoundWithAFileOfItsOwnExportsThatFile) {
  fs::path mp3 = folder / "tone.mp3";
  Output("ffmpeg -v error -f lavfi -i sine=frequency=660:duration=2 -b:a 64k '" + mp3.string() + "'");
  // ASSERT ends the test here if ffmpeg produced no file, before the deck refers to it.
  ASSERT_TRUE(fs::exists(mp3));
  DeckBuilder built("/decks/mp3.ppt");
  ShapeData sound = SoundShape("Sound 1", 10, 10, 0, "/media/tone.mp3", ppSoundMIDI);
  // With mediaFile set, Export copies that file byte for byte, while Type still reports the
  // ppSoundMIDI the shape was built with.
  sound.sound->mediaFile = mp3.string();
  built.Add(built.AddSlide(), sound);
  program.backend->AddDeck("/decks/mp3.ppt", built.Build());
  Presentation opened = program.app.Presentations().Open("/decks/mp3.ppt");
  SoundFormat format = opened.Slides().Item(1).Shapes().Item(1).SoundFormat();
  EXPECT_EQ(format.Type(), ppSoundMIDI);
  fs::path exported = folder / "sound1.mp3";
  format.Export(exported.string());
  EXPECT_EQ(testfiles::ReadAll(exported), testfiles::ReadAll(mp3));
}

TEST_F(MediaFiles, AFileThatCannotBeWrittenFailsTheMember) {
  fs::path missing = folder / "no such folder";
  try {
    deck.Slides().Item(1).Export((missing / "slide.jpg").string(), "jpg");
    FAIL() << "no failure";
  } catch (const OfficeError& e) {
    EXPECT_EQ(e.Member(), "Slide.Export");
  }
  try {
    deck.Slides().Item(2).Shapes().Item(2).SoundFormat().Export((missing / "sound.wav").string());
    FAIL() << "no failure";
  } catch (const OfficeError& e) {
    EXPECT_EQ(e.Member(), "SoundFormat.Export");
  }
  // Neither failed export created the missing folder.
  EXPECT_FALSE(fs::exists(missing));
}

}  // namespace
