// The hand-written structure fixtures follow the document's element tree, so the walker's and the
// player's tests can rely on them.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "exportctl/StructureDocument.h"
#include "exportctl/StructureSchema.h"

using namespace tavelo::structure;
namespace fs = std::filesystem;

namespace {

const fs::path kFixtures = fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/structure";

// "Images\\imag1.jpg" as a path under the fixture folder.
fs::path MediaPath(const fs::path& folder, std::string src) {
  std::string out;
  for (std::size_t i = 0; i < src.size(); ++i) {
    if (src[i] == '\\') {
      if (i + 1 < src.size() && src[i + 1] == '\\') ++i;
      out += '/';
    } else {
      out += src[i];
    }
  }
  return folder / out;
}

bool IsMasterKind(const char* n, const char* kind) {
  return std::strcmp(n, kind) == 0 || (std::strncmp(n, "No", 2) == 0 && std::strcmp(n + 2, kind) == 0);
}

// Four numbers "x:y:w:h", each within half a point of its whole-number field.
void CheckExactBox(pugi::xml_node box, pugi::xml_node shape) {
  const std::string text = box.child_value();
  const char* names[] = {kPosX, kPosY, kWidth, kHeight};
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = i < 3 ? text.find(':', at) : text.size();
    ASSERT_NE(end, std::string::npos) << text;
    const double exact = std::atof(text.substr(at, end - at).c_str());
    EXPECT_LE(std::abs(exact - std::atof(shape.child_value(names[i]))), 0.5) << names[i] << " in " << text;
    at = end + 1;
  }
}

void CheckRecords(pugi::xml_node node, const fs::path& folder, std::set<std::string>& kinds) {
  for (pugi::xml_node e : node.children()) {
    if (e.type() != pugi::node_element) continue;
    kinds.insert(e.name());
    SCOPED_TRACE(std::string("element ") + e.name() + " at offset " + std::to_string(e.offset_debug()));
    if (const ElementRule* rule = FindElementRule(e.name())) {
      pugi::xml_node child = e.first_child();
      for (const ChildRule& c : rule->children) {
        // A PageSetup may lack SlideWidth; every other record has all its children.
        if (std::strcmp(e.name(), kPageSetup) == 0 && c.name == kSlideWidth && std::string(child.name()) != kSlideWidth)
          continue;
        ASSERT_TRUE(child) << "missing " << c.name;
        EXPECT_EQ(std::string(child.name()), c.name);
        child = child.next_sibling();
      }
      if (std::strcmp(e.name(), kText) == 0) {
        // the frame's width with its fraction, where Width is that width rounded
        if (child && std::strcmp(child.name(), kExactWidth) == 0) {
          const double exact = std::atof(child.child_value());
          EXPECT_GT(exact, 0) << child.child_value();
          EXPECT_LE(std::abs(exact - std::atof(e.child_value(kWidth))), 0.5) << child.child_value();
          child = child.next_sibling();
        }
        // the side the frame sets its text from, where it is not the middle
        if (child && std::strcmp(child.name(), kVerticalAnchor) == 0) {
          const std::string side = child.child_value();
          EXPECT_TRUE(side == word::kAnchorTop || side == word::kAnchorBottom) << side;
          child = child.next_sibling();
        }
        EXPECT_STREQ(child.name(), kRuler);
        for (child = child.next_sibling(); child; child = child.next_sibling()) EXPECT_STREQ(child.name(), kParagraph);
      } else if (std::strcmp(e.name(), kRuler) == 0) {
        while (child && std::strcmp(child.name(), kTabStopLeft) == 0) child = child.next_sibling();
        EXPECT_STREQ(child.name(), kDefaultSpacing);
        EXPECT_FALSE(child.next_sibling());
      } else if (std::strcmp(e.name(), kParagraph) == 0) {
        // a right-to-left paragraph says so before its bullet
        if (child && std::strcmp(child.name(), kTextDirection) == 0) {
          EXPECT_STREQ(child.child_value(), word::kRightToLeft);
          child = child.next_sibling();
        }
        if (child) {
          EXPECT_STREQ(child.name(), kBullet);
          EXPECT_FALSE(child.next_sibling()) << "unexpected " << child.next_sibling().name();
        }
      } else if (std::strcmp(e.name(), kAutoShape) == 0 && child) {
        // The box with its fractions, then a blurred shadow the player draws, after the shape's own values.
        if (std::strcmp(child.name(), kExactBox) == 0) {
          CheckExactBox(child, e);
          child = child.next_sibling();
        }
        if (child) {
          EXPECT_STREQ(child.name(), kShadow);
          pugi::xml_node value = child.first_child();
          for (const char* name : {kShadowColor, kShadowOffsetX, kShadowOffsetY, kShadowTransparency, kShadowBlur}) {
            EXPECT_STREQ(value.name(), name);
            value = value.next_sibling();
          }
          EXPECT_FALSE(value);
          EXPECT_FALSE(child.next_sibling()) << "unexpected " << child.next_sibling().name();
        }
      } else if ((std::strcmp(e.name(), kLine) == 0 || std::strcmp(e.name(), kConnector) == 0) && child) {
        EXPECT_STREQ(child.name(), kExactBox);
        CheckExactBox(child, e);
        EXPECT_FALSE(child.next_sibling()) << "unexpected " << child.next_sibling().name();
      } else if (std::strcmp(e.name(), kSlide) != 0) {
        EXPECT_FALSE(child) << "unexpected " << child.name();
      }
      if (!rule->attribute.empty()) {
        const std::string src = e.attribute("src").value();
        ASSERT_FALSE(src.empty());
        EXPECT_TRUE(fs::exists(MediaPath(folder, src))) << src;
      }
    }
    if (std::strcmp(e.name(), kObject) == 0) {
      EXPECT_EQ(std::string(e.attribute("name").value()).rfind("obj", 0), 0u);
    }
    if ((std::strcmp(e.name(), kBackground) == 0 || std::strcmp(e.name(), kBackgroundStyle) == 0)) {
      const std::string type = e.child_value(kType);
      EXPECT_FALSE(type.empty());
      if (type == "FillPicture" && e.child(kSrcElement).first_child()) {
        EXPECT_TRUE(fs::exists(MediaPath(folder, e.child_value(kSrcElement))));
      }
    }
    CheckRecords(e, folder, kinds);
  }
}

// The folder's structure.xml follows the element tree; the element names met are added to kinds.
void CheckStructureFolder(const fs::path& folder, std::set<std::string>& kinds) {
  SCOPED_TRACE(folder.string());
  pugi::xml_document doc;
  ASSERT_TRUE(LoadStructure((folder / "structure.xml").string(), doc));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), kSlides);
  pugi::xml_node n = root.first_child();
  EXPECT_STREQ(n.name(), kPageSetup);
  int slideMasters = 0, titleMasters = 0, slides = 0;
  std::set<std::string> masters;
  for (n = n.next_sibling(); n && IsMasterKind(n.name(), kSlideMaster); n = n.next_sibling())
    if (std::strcmp(n.name(), kSlideMaster) == 0) masters.insert("SlideMaster" + std::to_string(++slideMasters));
    else ++slideMasters;
  for (; n && IsMasterKind(n.name(), kTitleMaster); n = n.next_sibling())
    if (std::strcmp(n.name(), kTitleMaster) == 0) masters.insert("TitleMaster" + std::to_string(++titleMasters));
    else ++titleMasters;
  EXPECT_EQ(slideMasters, titleMasters);
  for (; n; n = n.next_sibling(), ++slides) {
    ASSERT_STREQ(n.name(), kSlide);
    const std::string shown = n.child_value(kDisplayMaster);
    // Normal mode appends "1" to the master's name; template mode names the template.
    if (shown.rfind("False", 0) != 0) {
      EXPECT_TRUE(masters.count(shown) || masters.count(shown.substr(0, shown.size() - 1))) << shown;
    }
  }
  EXPECT_GT(slides, 0);
  CheckRecords(root, folder, kinds);
}

}  // namespace

TEST(StructureFixtures, FollowTheElementTree) {
  const char* names[] = {"basic", "two-masters", "template-mode", "no-slidewidth", "all-elements", "no-title-master"};
  std::set<std::string> kinds;
  for (const char* name : names) CheckStructureFolder(kFixtures / name, kinds);
  for (const char* kind : {"Text", "Ruler", "Paragraph", "Content", "Word", "Bullet", "Image", "Sound", "Video",
                           "AutoShape", "Line", "Connector", "Animation", "PageNumber", "NoSlideMaster",
                           "NoTitleMaster", "TabStopLeft", "BackgroundStyle"})
    EXPECT_TRUE(kinds.count(kind)) << kind << " appears in no fixture";
}

// Export folders written from real presentations follow the same tree. The end-to-end test names
// them, separated by newlines, in TAVELO_CHECK_STRUCTURES; only then is there such a test (a test
// of nothing would be reported skipped on every run).
namespace {

class ExportedFolders : public ::testing::Test {
public:
  explicit ExportedFolders(std::string folders) : folders_(std::move(folders)) {}
  void TestBody() override {
    std::set<std::string> kinds;
    for (std::size_t start = 0; start < folders_.size();) {
      std::size_t end = folders_.find('\n', start);
      if (end == std::string::npos) end = folders_.size();
      if (end > start) CheckStructureFolder(folders_.substr(start, end - start), kinds);
      start = end + 1;
    }
  }

private:
  std::string folders_;
};

const bool kExportedFoldersRegistered = [] {
  const char* list = std::getenv("TAVELO_CHECK_STRUCTURES");
  if (!list || !*list) return false;
  const std::string folders = list;
  ::testing::RegisterTest("StructureFixtures", "ExportedFoldersFollowTheElementTree", nullptr, nullptr, __FILE__,
                          __LINE__, [folders]() -> ::testing::Test* { return new ExportedFolders(folders); });
  return true;
}();

}  // namespace
