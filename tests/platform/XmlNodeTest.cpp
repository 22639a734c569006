// Reading the document tree: the leading integer under both blank rules, node text at any depth,
// and the named-value rule.
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/XmlNode.h"

using tavelo::xml::LeadingBlanks;

// One input and the integer expected under each blank rule.
struct IntegerCase {
  const char* text;
  int32_t skipped;  // LeadingBlanks::Skipped
  int32_t kept;     // LeadingBlanks::Kept
};

class LeadingInteger : public testing::TestWithParam<IntegerCase> {};

TEST_P(LeadingInteger, ReadsTheDigitsAfterAnOptionalSign) {
  const IntegerCase& c = GetParam();
  EXPECT_EQ(tavelo::xml::LeadingInteger(c.text, LeadingBlanks::Skipped), c.skipped) << c.text;
  EXPECT_EQ(tavelo::xml::LeadingInteger(c.text, LeadingBlanks::Kept), c.kept) << c.text;
}

// Reading stops at the first non-digit ("405.5" gives 405, "-12px" gives -12), no digits give 0,
// leading blanks are passed over only under Skipped, and values past the 32-bit range clamp to
// INT32_MAX or INT32_MIN.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeadingInteger,
    testing::Values(IntegerCase{"720", 720, 720}, IntegerCase{"405.5", 405, 405}, IntegerCase{"-12px", -12, -12},
                    IntegerCase{"+7", 7, 7}, IntegerCase{"", 0, 0}, IntegerCase{"abc", 0, 0},
                    IntegerCase{" \t42", 42, 0},  // the one place the rules differ
                    IntegerCase{"99999999999999999999", INT32_MAX, INT32_MAX},
                    IntegerCase{"-99999999999999999999", INT32_MIN, INT32_MIN}));

// A hundred thousand nested elements check that any depth is handled; texts join in document
// order, CDATA included.
TEST(NodeText, JoinsEveryTextBelowAtAnyDepth) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  deep += "x";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(("<r><b>1</b>" + deep + "<![CDATA[2]]></r>").c_str()));
  EXPECT_EQ(tavelo::xml::NodeText(doc.document_element()), "1x2");
  // On the text node inside <b>, only that node's own text comes back.
  EXPECT_EQ(tavelo::xml::NodeText(doc.document_element().first_child().first_child()), "1");
}

// Only an element with the exact, case-sensitive name and at least one child node matches, and
// only its first child's text counts, so the result is "5" rather than "56".
TEST(NamedValue, AnElementOfThatExactNameWithChildNodesGivesItsFirstChildsText) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<r><PosX>5<b>6</b></PosX><posx>7</posx><PosX/>text</r>"));
  pugi::xml_node child = doc.document_element().first_child();
  EXPECT_EQ(tavelo::xml::NamedValue(child, "PosX"), "5");
  EXPECT_EQ(tavelo::xml::NamedValue(child.next_sibling(), "PosX"), std::nullopt) << "names are case-sensitive";
  EXPECT_EQ(tavelo::xml::NamedValue(child.next_sibling().next_sibling(), "PosX"), std::nullopt) << "no child nodes";
  // A text node gives no value.
  EXPECT_EQ(tavelo::xml::NamedValue(doc.document_element().last_child(), ""), std::nullopt) << "a text node";
}
