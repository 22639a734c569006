// What the writers write, walked by the builder: run texts, hyperlinks and names reach the scripts
// and slides.xml intact, backslashes, apostrophes and every script's characters included.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "exportctl/StructureDocument.h"
#include "exportctl/StructureSchema.h"
#include "exportctl/StructureValues.h"
#include "TestControl.h"
#include "WalkerSupport.h"

namespace sv = tavelo::structure;

TEST(WritersWalked, TextsReachTheScriptIntact) {
  TestControl control;
  sv::StructureDocument doc;
  const pugi::xml_node root = doc.Root();
  sv::StructureDocument::AppendRecord(root, sv::kPageSetup, {"720", "540"});
  sv::StructureDocument::AppendElement(root, sv::kSlideMaster);
  sv::StructureDocument::AppendElement(root, sv::kTitleMaster);
  const pugi::xml_node slide = sv::StructureDocument::AppendElement(root, sv::kSlide);
  std::string name = "C:\\dir l'été 中文";
  control.noValidTag(name);
  control.StringReplaceXML(name);
  sv::StructureDocument::AppendValue(slide, sv::kName, name);
  const pugi::xml_node object = sv::StructureDocument::AppendObject(slide, 1);
  const pugi::xml_node text = control.AddText(object, std::string("text1"), 10, 20, 300, 40, 1.0);
  const pugi::xml_node paragraph = control.AddParagraph(text, 1LL, 1, std::string("left"), 0.0, 1.0, 0.0);
  std::string run = "C:\\temp\\new 'q' Ωμέγα 😀\vnext";
  WordValues word{std::string("Arial"), 18, 0, 0, 0, 0.0, std::string("http://x/a'b\\c\"d"), control.StringReplace(run)};
  control.addWord(paragraph, word);
  ASSERT_TRUE(control.logs.empty());

  const WalkResult walked = WalkXml(doc.ToXml());
  ASSERT_FALSE(walked.error) << walked.errorText;
  const std::string script = ScriptOf(walked, "Slide1.swf");
  // The literal the compiler reads gives back the typed text: a backslash as "\\", an apostrophe as
  // "\'", the line break as "\n", and every other character as its UTF-8 bytes.
  EXPECT_NE(script.find("pContent:'C:\\\\temp\\\\new \\'q\\' Ωμέγα 😀\\nnext'"), std::string::npos) << script;
  EXPECT_NE(script.find("pHyperlink:'http://x/a\\'b\\\\c\"d'"), std::string::npos) << script;
  EXPECT_NE(walked.slidesXml.find("<title>C:\\dir l'&#233;t&#233; &#20013;&#25991;</title>"), std::string::npos)
      << walked.slidesXml;
}
