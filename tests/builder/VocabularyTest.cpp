// The export control's writers and the builder's walker share one structure.xml vocabulary: every
// child a writer writes changes what the walk produces, or is listed here as passed over on
// purpose, with the reason. A misspelt name on either side (the walker once looked for
// "Thickness" where the writer writes "Tickness") fails here.
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "exportctl/StructureSchema.h"
#include "WalkerSupport.h"

namespace st = tavelo::structure;

namespace {

using ChildKey = std::pair<std::string_view, std::string_view>;  // element, child

// Children the writers write that the walker reads nothing from, each with the reason.
const std::map<ChildKey, std::string_view> kPassedOver = {
    {{st::kVideo, st::kPlayOnEntry}, "the player's createVideo takes no play settings"},
    {{st::kVideo, st::kRewind}, "the player's createVideo takes no play settings"},
    {{st::kVideo, st::kStop}, "the player's createVideo takes no play settings"},
    {{st::kVideo, st::kHide}, "the player's createVideo takes no play settings"},
    {{st::kVideo, st::kLoop}, "the player's createVideo takes no play settings"},
    {{st::kVideo, st::kPause}, "the player's createVideo takes no play settings"},
    {{st::kVideo, st::kVideoAnimation}, "the player's createVideo takes no play settings"},
    {{st::kAutoShape, st::kLineBackcolor}, "the player's createAutoShape draws lines in RGBLine alone"},
};

// Elements the walker has no handler for, with the reason: all their children are passed over.
const std::map<std::string_view, std::string_view> kElementsPassedOver = {
    {st::kPageNumber, "the walker's page-number handler answers to PageNumber-temp only"},
    {st::kSound, "sounds add nothing to a movie until the MP3 front end comes"},
};

// Where each written element sits for the walker to reach it: the document around "@".
std::string Context(std::string_view element) {
  const std::string slide = "<Slides><Slide><Name>s</Name><Object name=\"obj1\">@</Object></Slide></Slides>";
  const std::string inText = "<Slides><Slide><Name>s</Name><Object name=\"obj1\"><Text><Name>t</Name>@</Text>"
                             "</Object></Slide></Slides>";
  if (element == st::kPageSetup) return "<Slides>@<Slide><Name>s</Name></Slide></Slides>";
  if (element == st::kSlide) return "<Slides>@</Slides>";
  if (element == st::kRuler || element == st::kParagraph) return inText;
  if (element == st::kWord)
    return "<Slides><Slide><Name>s</Name><Object name=\"obj1\"><Text><Paragraph><Content>@</Content></Paragraph>"
           "</Text></Object></Slide></Slides>";
  if (element == st::kBullet)
    return "<Slides><Slide><Name>s</Name><Object name=\"obj1\"><Text><Paragraph>@</Paragraph></Text></Object>"
           "</Slide></Slides>";
  return slide;
}

// A value that fills a container child the way its other writers do.
void FillContainer(pugi::xml_node container) {
  container.append_child(st::kType).text().set(st::word::kFillSolid);
  container.append_child(st::kBackgroundColor).text().set("0x123456");
  pugi::xml_node word = container.append_child(st::kWord);
  word.append_child(st::kContentWord).text().set("words");
}

// The walk's whole output: every movie's script and slides.xml.
std::string WalkOutput(const pugi::xml_document& doc) {
  std::ostringstream xml;
  doc.save(xml, "", pugi::format_raw);
  WalkOptions options;
  options.writer = [](const std::string&, std::string_view) { return std::string(); };
  const WalkResult r = WalkXml(xml.str(), options);
  std::string out = r.slidesXml;
  for (const auto& [file, script] : r.movies) out += file + "\n" + script;
  return out + (r.error ? "error " + r.errorText : "");
}

// The document with `rule`'s element in its context, each value child holding `value`, except
// `changed`, which holds `changedValue` or, when that is null, is left out.
pugi::xml_document Document(const st::ElementRule& rule, std::string_view changed, const char* changedValue) {
  const std::string context = Context(rule.name);
  pugi::xml_document doc;
  const std::string text = context.substr(0, context.find('@')) + "<Here/>" + context.substr(context.find('@') + 1);
  EXPECT_TRUE(doc.load_string(text.c_str()));
  pugi::xml_node here = doc.select_node("//Here").node();
  here.set_name(std::string(rule.name).c_str());
  if (!rule.attribute.empty()) here.append_attribute(std::string(rule.attribute).c_str()) = "Images\\\\a.jpg";
  for (const st::ChildRule& child : rule.children) {
    const bool isChanged = child.name == changed;
    if (isChanged && !changedValue) continue;
    pugi::xml_node node = here.append_child(std::string(child.name).c_str());
    if (child.container)
      isChanged ? void(node.text().set(changedValue)) : FillContainer(node);
    else
      node.text().set(isChanged ? changedValue : "3");
  }
  return doc;
}

// True when some other value of the child, or its absence, changes what the walk produces.
bool WalkerReads(const st::ElementRule& rule, std::string_view child) {
  const std::string base = WalkOutput(Document(rule, "", nullptr));
  for (const char* other : {static_cast<const char*>(nullptr), "7", "True", "0x654321", st::word::kFillGradient}) {
    if (WalkOutput(Document(rule, child, other)) != base) return true;
  }
  return false;
}

}  // namespace

TEST(Vocabulary, EveryWrittenChildIsReadByTheWalkerOrPassedOverOnPurpose) {
  std::set<ChildKey> listed;
  for (const st::ElementRule& rule : st::ElementRules()) {
    const bool elementPassedOver = kElementsPassedOver.contains(rule.name);
    for (const st::ChildRule& child : rule.children) {
      const ChildKey key{rule.name, child.name};
      const bool passedOver = elementPassedOver || kPassedOver.contains(key);
      if (kPassedOver.contains(key)) listed.insert(key);
      EXPECT_EQ(WalkerReads(rule, child.name), !passedOver)
          << rule.name << "/" << child.name
          << (passedOver ? " is listed as passed over but the walker reads it" : " is written but never read");
    }
  }
  // Every listed child is one the writers write.
  for (const auto& [key, reason] : kPassedOver)
    EXPECT_TRUE(listed.contains(key)) << key.first << "/" << key.second << " is not written: " << reason;
}

TEST(Vocabulary, TheWalkerHandlesEveryWrittenElementItDoesNotPassOver) {
  // An element with a handler makes the walk say something; one without adds nothing at all.
  for (const st::ElementRule& rule : st::ElementRules()) {
    pugi::xml_document doc = Document(rule, "", nullptr);
    const std::string with = WalkOutput(doc);
    pugi::xml_node here = doc.select_node(("//" + std::string(rule.name)).c_str()).node();
    here.parent().remove_child(here);
    const bool handled = WalkOutput(doc) != with;
    EXPECT_EQ(handled, !kElementsPassedOver.contains(rule.name)) << rule.name;
  }
}
