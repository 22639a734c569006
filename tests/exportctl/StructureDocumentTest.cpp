/*
 * Tests the structure document that the export control writes, as the tests here exercise it. A
 * small presentation is built through the static Append helpers, then checked three ways: its XML
 * against a golden file, a save-and-reload round trip, and positional lookups. Other tests cover
 * how the loader treats whitespace, entities and malformed or missing input. The last test shows
 * that records take their values positionally, in the fixed child order their schema rule gives,
 * and that they throw on a wrong count or an unknown name.
 */
#include "exportctl/StructureDocument.h"
#include "platform/XmlNode.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <gtest/gtest.h>

#include "exportctl/ExportFolder.h"
#include "exportctl/StructureSchema.h"
#include "exportctl/StructureValues.h"

using namespace tavelo::structure;
namespace ef = tavelo::exportfolder;

namespace {

// Binary mode keeps line endings byte for byte, so the golden comparison sees exactly what is on
// disk.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One slide master with a shape, a title master with a picture background, one slide with an
// animated picture.
StructureDocument SmallPresentation() {
  using D = StructureDocument;
  D doc;
  const pugi::xml_node root = doc.Root();
  // Width and height go in as 16-bit formatted integers, in the order the PageSetup rule lists its
  // children.
  D::AppendRecord(root, kPageSetup, {FormatInt16(720), FormatInt16(540)});

  const pugi::xml_node master = D::AppendElement(root, kSlideMaster);
  D::AppendFill(D::AppendElement(master, kBackground), Fill{.type = 1, .foreColor = 255, .pictureFileName = {}});
  // Values are positional and must match the AutoShape rule's child count. The record also creates
  // an empty BackgroundStyle child, which the next statement fills.
  const pugi::xml_node shape = D::AppendRecord(
      D::AppendObject(master, 1), kAutoShape,
      {"autoshape1", "10", "20", "100", "50", FormatNumber(0), *AutoShapeTypeWord(1), "", "100", FormatVisible(true),
       *AutoShapeDashStyleWord(1), RGBToHex(0), "1", FormatVisible(false), "0x000000", "", FormatFlip(0, 0)});
  // The fore color works out to 255 * 65536 = 16711680.
  D::AppendFill(shape.child(kBackgroundStyle), Fill{.type = 3,
                                                    .foreColor = 255 * 65536,
                                                    .gradientColorType = 1,
                                                    .gradientStyle = 1,
                                                    .gradientVariant = 1,
                                                    .presetGradientType = 6,
                                                    .gradientDegree = 0.25,
                                                    .pictureFileName = {}});

  const pugi::xml_node title = D::AppendElement(root, kTitleMaster);
  D::AppendFill(D::AppendElement(title, kBackground), Fill{.type = 6, .pictureFileName = "image1.jpg"});

  const pugi::xml_node slide =
      D::AppendRecord(root, kSlide, {EncodeForNames("Q&A <1>"), "", "SlideMaster1", EncodeForNames("é")});
  // The Slide record already contains a Background child, so this fills it rather than adding one.
  D::AppendFollowMasterFill(slide.child(kBackground), true, 0);
  const pugi::xml_node obj = D::AppendObject(slide, 2);
  D::AppendRecord(obj, kAnimation,
                  {"1", *AdvanceModeWord(1), *EntryEffectWord(3329), *AfterEffectWord(0), FormatTruth(false),
                   *TextLevelEffectWord(0), "0"});
  // The trailing argument becomes the element's src attribute, not one of its children.
  D::AppendRecord(obj, kImage, {"img1", "200", "100", "50", "60"}, ef::ImageSrc("imag1.jpg"));
  return doc;
}

}  // namespace

TEST(StructureDocument, WritesTheExactDocument) {
  // TAVELO_SOURCE_DIR is a build-time macro, so the golden file is found regardless of the working
  // directory.
  const std::string golden = ReadAll(std::string(TAVELO_SOURCE_DIR) + "/tests/exportctl/golden/structure_small.xml");
  EXPECT_EQ(SmallPresentation().ToXml(), golden);
}

TEST(StructureDocument, SaveAndLoadForTheWalk) {
  const std::filesystem::path dir = std::filesystem::path(TAVELO_TEST_BINARY_DIR) / "exportctl_structure";
  // The directory must exist before Save, which reports failure as false.
  std::filesystem::create_directories(dir);
  const std::string path = (dir / ef::kStructureFileName).string();
  ASSERT_TRUE(SmallPresentation().Save(path));
  pugi::xml_document doc;
  ASSERT_TRUE(LoadStructure(path, doc));
  const pugi::xml_node slide = doc.document_element().child(kSlide);
  // Names and notes come back as the export control stored them: entities kept as text.
  EXPECT_EQ(tavelo::xml::NodeText(slide.child(kName).first_child()), "Q&amp;A &lt;1&gt;");
  // The expected text is not the single character passed in. The encoded form stored by
  // EncodeForNames is what is read back.
  EXPECT_EQ(tavelo::xml::NodeText(slide.child(kNotes)), "Ã©");
  EXPECT_EQ(std::string(slide.child(kObject).child(kImage).attribute("src").value()), "Images\\\\imag1.jpg");
  // The first slide stands at position 3 in normal mode.
  int index = 0;
  // The root's children are PageSetup (0), SlideMaster (1), TitleMaster (2), then Slide, so the
  // count stops at 3.
  for (pugi::xml_node n = doc.document_element().first_child(); n != slide; n = n.next_sibling()) ++index;
  EXPECT_EQ(index, kFirstSlideIndexNormal);
  // BackgroundStyle is child 7 of its AutoShape.
  pugi::xml_node c = doc.document_element().child(kSlideMaster).child(kObject).child(kAutoShape).first_child();
  // This steps kBackgroundStyleIndex siblings past the first child.
  for (int i = 0; i < kBackgroundStyleIndex; ++i) c = c.next_sibling();
  EXPECT_STREQ(c.name(), kBackgroundStyle);
}

// Spaces between elements are layout; spaces alone inside one are its value (a run of spaces).
TEST(StructureDocument, LoadDropsLayoutKeepsSpacesOfAValueAndDecodes) {
  pugi::xml_document doc;
  // The newlines and indentation between elements are dropped, so the first child of Slides is
  // PageSetup rather than a text node.
  ASSERT_TRUE(LoadStructureFromString("<?xml version=\"1.0\"?>\n<Slides>\n  <PageSetup>\n    <SlideWidth> 720 </SlideWidth>"
                                      "<SlideHeight>  </SlideHeight>\n  </PageSetup>\n<Slide><Name>a&amp;amp;b &#233;</Name></Slide></Slides>",
                                      doc));
  const pugi::xml_node setup = doc.document_element().first_child();
  EXPECT_STREQ(setup.name(), "PageSetup");
  EXPECT_STREQ(setup.first_child().name(), "SlideWidth");
  EXPECT_EQ(tavelo::xml::NodeText(setup.child("SlideWidth")), " 720 ");
  EXPECT_EQ(tavelo::xml::NodeText(setup.child("SlideHeight")), "  ");
  // The doubled entity is decoded only once, and the Slide's text is reached through its only
  // content, Name.
  EXPECT_EQ(tavelo::xml::NodeText(doc.document_element().child("Slide")), "a&amp;b é");
  EXPECT_FALSE(LoadStructureFromString("<Slides><Slide></Slides>", doc));
  // A failed parse leaves the document with no root element.
  EXPECT_FALSE(doc.document_element());
  EXPECT_FALSE(LoadStructure("/nonexistent/structure.xml", doc));
}

TEST(StructureDocument, RecordsKeepTheirFixedOrder) {
  StructureDocument doc;
  // Image needs more than two values, and a name without a rule is rejected too.
  EXPECT_THROW(StructureDocument::AppendRecord(doc.Root(), kImage, {"too", "few"}), std::invalid_argument);
  EXPECT_THROW(StructureDocument::AppendRecord(doc.Root(), "Unknown", {}), std::invalid_argument);
  const pugi::xml_node video = StructureDocument::AppendRecord(
      doc.Root(), kVideo, {"Video1", "320", "240", "11", "22", "1", "0", "0", "0", "0", "0", "OnClick"}, "Video/Video1.htm");
  // The child after Height is PosY, so positions follow the rule and not the X-then-Y habit.
  EXPECT_STREQ(video.child("Width").next_sibling().next_sibling().name(), "PosY");  // PosY before PosX
  const pugi::xml_node para = StructureDocument::AppendRecord(doc.Root(), kParagraph, {"1", "0", "left", "0", "1", "0", ""});
  pugi::xml_node content = para.first_child();
  for (int i = 0; i < kContentIndex; ++i) content = content.next_sibling();
  EXPECT_STREQ(content.name(), kContent);
  // An empty value yields a Content element with no text node inside it.
  EXPECT_FALSE(content.first_child());
  const ElementRule* connector = FindElementRule(kConnector);
  ASSERT_NE(connector, nullptr);
  EXPECT_EQ(connector->children.size(), 23u);
  EXPECT_EQ(FindElementRule(kLine)->children.size(), 21u);
  // Connector's children 2 to 21 match Line's 1 to 20, so their shared run sits one place further
  // along in Connector.
  for (std::size_t i = 1; i < 21; ++i) EXPECT_EQ(connector->children[i + 1].name, FindElementRule(kLine)->children[i].name);
}
