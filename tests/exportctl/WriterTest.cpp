// The element writers: every record writer against the one table of element children, the values
// as they are formatted, and the failures that must not send children astray.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "office/memory/DeckBuilder.h"
#include "office/memory/MemoryBackend.h"
#include "exportctl/StructureDocument.h"
#include "exportctl/StructureSchema.h"
#include "TestControl.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
namespace office = tavelo::office;
namespace memory = tavelo::office::memory;
namespace sv = tavelo::structure;

namespace {

std::string Xml(pugi::xml_node node) {
  struct W : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
  } w;
  node.print(w, "", pugi::format_raw);
  return w.out;
}

std::vector<std::string> ChildNames(pugi::xml_node e) {
  std::vector<std::string> names;
  for (pugi::xml_node c : e.children()) names.emplace_back(c.name());
  return names;
}

class Writers : public ::testing::Test {
 protected:
  void SetUp() override {
    memory::DeckBuilder deck(path);
    office::ShapeData box = memory::AutoShape("Box", 10, 20, 100, 50);
    box.fill.foreColor = office::RGB(255, 0, 0);
    deck.Add(deck.AddSlide(), box);
    backend->AddDeck(path, deck.Build());
    control.pptApplication = office::CreateApplication();
    control.openedCopy = control.pptApplication.Presentations().Open(path);
    shape = control.openedCopy.Slides().Item(1).Shapes().Item(1);
  }

  const std::string path = "/decks/w.ppt";
  std::shared_ptr<memory::MemoryBackend> backend = std::make_shared<memory::MemoryBackend>();
  memory::UseMemoryBackend use{backend};
  TestControl control;
  sv::StructureDocument doc;
  office::Shape shape;
};

// Each record writer appends the children the table gives, in its order; the one table is what the
// walker's fixtures and the builder's reader rely on.
TEST_F(Writers, EveryRecordHasTheChildrenOfTheTable) {
  const pugi::xml_node object = sv::StructureDocument::AppendObject(doc.Root(), 1);
  const pugi::xml_node text = control.AddText(object, std::string("text1"), 1, 2, 3, 4, 1.5);
  std::array<XmlValue, 10> margins{0.0, 18.0, 1.5, 2.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  const pugi::xml_node ruler = control.AddRuller(text, margins);
  const pugi::xml_node paragraph = control.AddParagraph(text, 1LL, 1, std::string("left"), 0.0, 1.0, 0.0);
  WordValues word{std::string("Arial"), 18, -1, 0, 0, 255.0, std::string("False"), "Hello"};
  const pugi::xml_node w = control.addWord(paragraph, word);
  BulletValues bullet{std::string("ppBulletUnnumbered"), std::string("ppBulletArabicPeriod"), 8226LL, 1.0, 1LL,
                      std::string("Symbol"), 0.0};
  const pugi::xml_node b = control.AddBullet(paragraph, bullet);
  const pugi::xml_node animation = control.AddAnimation(object, 1, std::string("ppAdvanceOnClick"),
                                                        std::string("ppEffectAppear"),
                                                        std::string("ppAfterEffectNothing"), -1LL,
                                                        std::string("ppAnimateLevelNone"), 2);
  std::string src = "Images\\imag1.jpg";
  const pugi::xml_node image = control.AddImage(object, src, std::string("img1"), 5, 6, 7, 8);
  const pugi::xml_node sound = control.AddSound(object, "/out/t/Sounds/sound1.wav", std::string("sound1"),
                                                std::string("wav"));
  MovieValues movie{std::string("Video/Video1.htm"), std::string("Video1"), 320, 240, 10, 20,
                    std::string("1"), std::string("0"), std::string("1"), std::string("0"), std::string("0"),
                    std::string("0"), std::string("OnClick")};
  const pugi::xml_node video = control.AddMovie(object, movie);
  AutoShapeValues autoShape{std::string("autoshape1"), 10, 20, 100, 50, 0.0, std::string("Rectangle"), shape,
                            100.0, std::string("true"), std::string("Solid"), std::string("0x000000"), 0.75,
                            std::string("true"), std::string("0xFFFFFF"), std::string(""), "0:0"};
  const pugi::xml_node a = control.AddAutoShape(object, autoShape);
  LineValues line{std::string("Line1"), "", 1, 2, 3, 4, 0.0, 0LL, 0LL, 0.0, 0.0,
                  2LL, 2LL, 1LL, 2LL, 1LL, 3LL, 3LL, 4LL, -2LL, 0.0, 0.75, std::string("")};
  const pugi::xml_node l = control.AddLine(object, line);
  LineValues connector = line;
  connector.Type = "elbow";
  connector.Adjustments = std::string("0.5");
  const pugi::xml_node c = control.addConnector(object, connector);
  PageNumberValues page{std::string("page"), 1, 2, 3, 4, std::string("Arial"), 12LL, Truth{false}, Truth{false},
                        Truth{false}, 0.0, std::string("left")};
  const pugi::xml_node p = control.AddPageNumber(object, page);
  EXPECT_TRUE(control.logs.empty());

  for (pugi::xml_node e : {text, ruler, paragraph, w, b, animation, image, sound, video, a, l, c, p}) {
    ASSERT_TRUE(e);
    const sv::ElementRule* rule = sv::FindElementRule(e.name());
    ASSERT_NE(rule, nullptr) << e.name();
    std::vector<std::string> expected;
    for (const sv::ChildRule& child : rule->children) expected.emplace_back(child.name);
    std::vector<std::string> got = ChildNames(e);
    if (e == text) got.resize(expected.size());       // Ruler and Paragraph follow
    if (e == paragraph) got.resize(expected.size());  // Bullet follows
    EXPECT_EQ(got, expected) << e.name();
  }
  // The positions the builder and stored files rely on.
  EXPECT_EQ(std::string(text.child(sv::kRuler).previous_sibling().name()), "SpaceWithin");
  EXPECT_EQ(ChildNames(text).at(sv::kRulerIndex), "Ruler");
  EXPECT_EQ(ChildNames(text).at(sv::kFirstParagraphIndex), "Paragraph");
  EXPECT_EQ(ChildNames(paragraph).at(sv::kBulletIndex), "Bullet");
  EXPECT_EQ(ChildNames(a).at(sv::kBackgroundStyleIndex), "BackgroundStyle");

  // Values as written: numbers with a point, colours red first, words for line values, the movie's
  // PosY before PosX, Style 4 as a number, the path with its backslash doubled (the caller's too).
  EXPECT_EQ(Xml(ruler), "<Ruler><FirstMargin1>0</FirstMargin1><LeftMargin1>18</LeftMargin1><FirstMargin2>1.5"
                        "</FirstMargin2><LeftMargin2>2.5</LeftMargin2><FirstMargin3>0</FirstMargin3><LeftMargin3>0"
                        "</LeftMargin3><FirstMargin4>0</FirstMargin4><LeftMargin4>0</LeftMargin4><FirstMargin5>0"
                        "</FirstMargin5><LeftMargin5>0</LeftMargin5></Ruler>");
  EXPECT_EQ(Xml(w), "<Word><Font>Arial</Font><Size>18</Size><Bold>True</Bold><Italic>False</Italic><Underline>False"
                    "</Underline><Color>0xFF0000</Color><Hyperlink>False</Hyperlink><ContentWord>Hello</ContentWord>"
                    "</Word>");
  EXPECT_EQ(src, "Images\\\\imag1.jpg");
  EXPECT_EQ(std::string(image.attribute("src").value()), "Images\\\\imag1.jpg");
  EXPECT_EQ(ChildNames(video)[3], "PosY");
  EXPECT_EQ(std::string(video.child_value("PosY")), "10");
  EXPECT_EQ(Xml(a.child(sv::kBackgroundStyle)),
            "<BackgroundStyle><Type>FillSolid</Type><BackgroundColor>0xFF0000</BackgroundColor></BackgroundStyle>");
  EXPECT_EQ(std::string(l.child_value("BeginArrowheadLength")), "Medium");
  EXPECT_EQ(std::string(l.child_value("BeginArrowheadWidth")), "Narow");
  EXPECT_EQ(std::string(l.child_value("EndArrowheadWidth")), "Wide");
  EXPECT_EQ(std::string(l.child_value("DashStyle")), "RoundDot");
  EXPECT_EQ(std::string(l.child_value("Style")), "4");
  EXPECT_EQ(std::string(l.child_value("Pattern")), "-2");
  EXPECT_EQ(std::get<std::string>(line.DashStyle), "RoundDot");  // the caller's value became the word
  EXPECT_EQ(std::string(c.child_value("Type")), "elbow");
  EXPECT_EQ(std::string(c.child_value("Adjustments")), "0.5");
}

TEST_F(Writers, ContentWordsAndNumbers) {
  const pugi::xml_node text = control.AddText(doc.Root(), std::string("2,000"), 70000, -5, 0, 0, std::string("1,5"));
  // Texts are never rewritten; whole numbers are never cut to 16 bits.
  EXPECT_EQ(std::string(text.child_value("Name")), "2,000");
  EXPECT_EQ(std::string(text.child_value("SpaceWithin")), "1,5");
  EXPECT_EQ(std::string(text.child_value("PosX")), "70000");
  const pugi::xml_node paragraph = control.AddParagraph(text, 1LL, 1, std::string("left"), 0.0, 1.0, 0.0);
  // A run's text is written as it comes: a run that starts at a line break keeps it.
  for (auto [in, out] : {std::pair{"\\n", "\\n"}, {"\\nabc", "\\nabc"}, {"a\\nb", "a\\nb"}}) {
    WordValues word;
    word.ContentWord = in;
    EXPECT_EQ(std::string(control.addWord(paragraph, word).child_value("ContentWord")), out) << in;
  }
}

// A writer that failed is logged, and the writers after it address the elements they were given:
// nothing of theirs lands in another element.
TEST_F(Writers, AFailedWriterSendsNoChildAstray) {
  const pugi::xml_node lost = control.AddText(pugi::xml_node(), std::string("text1"), 0, 0, 0, 0, 1.0);
  EXPECT_FALSE(lost);
  std::array<XmlValue, 10> margins{};
  for (auto& m : margins) m = 0.0;
  EXPECT_FALSE(control.AddRuller(lost, margins));
  EXPECT_FALSE(control.AddParagraph(lost, 1LL, 1, std::string("left"), 0.0, 1.0, 0.0));
  WordValues word;
  EXPECT_THROW(control.addWord(pugi::xml_node(), word), std::exception);  // to the caller's handler
  EXPECT_EQ(control.logs, (std::vector<std::string>{"AddText", "AddRuller", "AddParagraph"}));
  EXPECT_FALSE(doc.Root().first_child());

  // A fill the program cannot read leaves the element as far as it was written.
  backend->Fail("Shape.Fill");
  const pugi::xml_node background = sv::StructureDocument::AppendElement(doc.Root(), sv::kBackground);
  control.CreateBackground(background, shape, 0);
  EXPECT_EQ(control.logs.back(), "CreateBackground start");
  EXPECT_FALSE(background.first_child());
}

TEST_F(Writers, MoviePagesAndCopies) {
  const fs::path dir = testfiles::FreshFolder("writers", "movies");
  control.exportFolder = dir.string() + "/";
  fs::create_directories(dir / "Video");
  testfiles::WriteAll((dir / "talk.avi").string(), "movie");
  control.videoCounter = 4;  // the movie counter runs on across exports
  const MovieCopy copy = control.CopyMovie((dir / "talk.avi").string(), 320, 240);
  EXPECT_EQ(copy.src, "Video/Video5.htm");
  EXPECT_EQ(copy.Name, "Video5");
  EXPECT_EQ(testfiles::ReadAll(dir / "Video/Video5.avi"), "movie");
  const std::string page = testfiles::ReadAll(dir / "Video/Video5.htm");
  EXPECT_EQ(page.rfind("<HTML><HEAD><TITLE>Movie</TITLE>", 0), 0u);
  EXPECT_NE(page.find("<OBJECT ID='MediaPlayer1' width=320 height=290 classid="), std::string::npos);
  EXPECT_NE(page.find("<PARAM NAME='FileName' VALUE='Video5.avi'>"), std::string::npos);
  EXPECT_NE(page.find("SRC='Video5.avi' name='MediaPlayer1' width=320 height=290 AutoStart=true"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 9), "</HTML>\r\n");
  // Written again for the same number (a re-export), the page is written anew.
  control.writeMoviePage((dir / "Video/Video5.htm").string(), "Video5.avi", 320, 240);
  EXPECT_EQ(testfiles::ReadAll(dir / "Video/Video5.htm"), page);
}

TEST_F(Writers, TextHelpersRewriteTheCallersText) {
  std::string text = "a&&b";
  EXPECT_EQ(control.pReplace(text, "&", "&amp;"), "a&amp;&amp;b");
  EXPECT_EQ(text, "a&amp;&amp;b");
  EXPECT_TRUE(control.currentOperation.empty());
  text = "<<>>";
  control.noValidTag(text);
  EXPECT_EQ(text, "&lt;&lt;&gt;&gt;");
  text = "l'été";
  EXPECT_EQ(control.StringReplace(text), "l\\'Ã©tÃ©");
  text = "l'été";
  EXPECT_EQ(control.StringReplaceXML(text), "l'Ã©tÃ©");
  text = "it's";
  EXPECT_EQ(control.validString(text), "it\\'s");
  EXPECT_EQ(control.RGBToHex(255), "0xFF0000");
  EXPECT_EQ(control.currentOperation, "RGBToHex tag_color=255");
  XmlValue number = 12.5, truth = Truth{true}, word = std::string("1,5");
  EXPECT_EQ(control.formatXmlValue(number), "12.5");
  EXPECT_EQ(std::get<std::string>(number), "12.5");  // the caller's value became its text
  EXPECT_EQ(control.formatXmlValue(truth), "True");
  EXPECT_EQ(control.formatXmlValue(word), "1,5");
  const std::string long100k(100000, 'a');
  text = long100k + "'";
  EXPECT_EQ(control.StringReplace(text).size(), 100002u);
}

TEST_F(Writers, NumbersIgnoreTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma";
  XmlValue number = 0.75;
  EXPECT_EQ(control.formatXmlValue(number), "0.75");
  EXPECT_EQ(control.RGBToHex(65280.0), "0x00FF00");
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace

// The two members nothing calls. The picture export through a web page: the picture's own format
// from the scratch page's first image data; the scratch presentation never stays open.
TEST(ControlUtilities, ExportPictureViaHtmlAnswersThePicturesFormat) {
  const std::string path = "/decks/pictures.ppt";
  auto backend = std::make_shared<memory::MemoryBackend>();
  memory::UseMemoryBackend use{backend};
  memory::DeckBuilder deck(path);
  office::SlideData& slide = deck.AddSlide();
  office::ShapeData png = memory::Picture("Logo", 10, 10, 50, 50, office::RGB(1, 2, 3));
  png.picture.format = "png";
  deck.Add(slide, png);
  deck.Add(slide, memory::Picture("Unknown", 70, 10, 50, 50, office::RGB(1, 2, 3)));
  deck.Add(slide, memory::AutoShape("Box", 10, 70, 50, 50));
  office::ShapeData jpeg = memory::Picture("Photo", 10, 10, 50, 50, office::RGB(1, 2, 3));
  jpeg.picture.format = "jpg";
  deck.Add(slide, memory::Group("Framed", {memory::AutoShape("Frame", 0, 0, 60, 60), jpeg}));
  backend->AddDeck(path, deck.Build());
  TestControl control;
  control.pptApplication = office::CreateApplication();
  const office::Presentation opened = control.pptApplication.Presentations().Open(path);
  const office::Shapes shapes = opened.Slides().Item(1).Shapes();
  const char* expected[] = {"png", "", "", "jpg"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(control.exportPictureViaHtml(shapes.Item(i)), expected[i - 1]) << i;
    EXPECT_EQ(control.pptApplication.Presentations().Count(), 1) << "the scratch presentation is closed";
    EXPECT_EQ(control.currentOperation, "");
  }
  EXPECT_TRUE(control.logs.empty());
  EXPECT_EQ(opened.Slides().Count(), 1);
  EXPECT_EQ(shapes.Count(), 4);
  // A shape that cannot be copied (an unset one) fails, logs, and leaves nothing open.
  EXPECT_EQ(control.exportPictureViaHtml(office::Shape()), "");
  EXPECT_EQ(control.logs, std::vector<std::string>{"exportPictureViaHtml"});
  EXPECT_EQ(control.pptApplication.Presentations().Count(), 1);
}

// The replacement with an empty search text finds nothing: the text comes back as it was, at once,
// however long, where a scan for the empty text would never end.
TEST(ControlUtilities, ReplaceWithCarriageReturnLeavesTheText) {
  TestControl control;
  for (std::string text : {std::string(), std::string("a\nb\vc"), std::string(200000, 'x')}) {
    const std::string before = text;
    EXPECT_EQ(control.replaceWithCarriageReturn(text), before);
    EXPECT_EQ(text, before);
    EXPECT_EQ(control.currentOperation, "");
  }
  EXPECT_TRUE(control.logs.empty());
}
