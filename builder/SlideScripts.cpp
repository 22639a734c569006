// Statements for a master or slide as a whole: its background, the masters it shows, its notes
// and the entry animation of the object just created.
#include <string_view>

#include "PresentationBuilder.h"
#include "ScriptText.h"
#include "documents/SlideList.h"
#include "exportctl/StructureSchema.h"
#include "WalkerValues.h"

using builder::EscapeScriptText;
using builder::MendScriptText;
using namespace tavelo::structure;

// Each field is left as it was when the element does not name it.
void CPresentationBuilder::FillValues::Read(pugi::xml_node fill) {
  builder::ReadNamedValues(fill, {{kType, &type},
                                  {kBackgroundColor, &backgroundColor},
                                  {kSrcElement, &src},
                                  {kGradientColorType, &gradientColorType},
                                  {kForeColor, &foreColor},
                                  {kBackColor, &backColor},
                                  {kGradientStyle, &gradientStyle},
                                  {kGradientVariant, &gradientVariant},
                                  {kPresetGradientType, &presetGradientType}});
}

// Builds the inside of an object literal without braces, which callers add. Type is always there,
// followed by the fields of a solid, picture or gradient fill; any other type gives Type alone.
// Each branch leaves its last value's quote open for the closing quote returned below.
std::string CPresentationBuilder::FillValues::Fields() const {
  std::string fields = "Type:'" + EscapeScriptText(type);
  if (type == word::kFillSolid) {
    fields += "',BackgroundColor:'" + EscapeScriptText(backgroundColor);
  } else if (type == word::kFillPicture) {
    // The export control writes picture paths with their backslashes already doubled.
    fields += "',src:'" + MendScriptText(src);
  } else if (type == word::kFillGradient) {
    fields += "',GradientColorType:'" + EscapeScriptText(gradientColorType) + "',ForeColor:'" +
              EscapeScriptText(foreColor) + "',BackColor:'" + EscapeScriptText(backColor) + "',GradientStyle:'" +
              EscapeScriptText(gradientStyle) + "',GradientVariant:'" + EscapeScriptText(gradientVariant) +
              "',PresetGradientType:'" + EscapeScriptText(presetGradientType);
  }
  return fields + "'";
}

// The statement goes to m_strBackgroundScript while m_bInMaster is 1, else to m_strScript.
// OnBackground makes the same choice, so both of its statements land in one script.
void CPresentationBuilder::BackgroundToScript(pugi::xml_node fill) {
  FillValues values;
  values.Read(fill);
  const std::string statement =
      "if(_root.backgroundBack!='') _root.backgroundBack = '';\n else _root.backgroundBack = {" +
      values.Fields() + "};\n";
  (m_bInMaster == 1 ? m_strBackgroundScript : m_strScript) += statement;
}

// Draws the background as a rectangle auto shape at index -100 that covers the slide's width and
// height, filled from _root.backgroundBack. BackgroundToScript must run first so that the
// assignment comes before the call that reads it.
void CPresentationBuilder::OnBackground(pugi::xml_node node, const std::string& ownerPath) {
  BackgroundToScript(node);
  // Inside a master, the owner is the fixed slideMasterBackground rather than the given path.
  const std::string owner = m_bInMaster == 1 ? std::string("slideMasterBackground") : EscapeScriptText(ownerPath);
  const std::string statement = "_root.createAutoShape('" + owner + "','backgroundSlide',-100,0,0,'" + m_szSlideWidth +
                                "','" + m_szSlideHeight +
                                "',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');\n";
  (m_bInMaster == 1 ? m_strBackgroundScript : m_strScript) += statement;
}

// Always loads a Background movie. Its number is the text after the kNoMasterShapes prefix, else
// the text from the twelfth character on, else nothing, which gives Background.swf.
void CPresentationBuilder::OnDisplayMaster(pugi::xml_node node) {
  const std::string dm = node.first_child() ? builder::NodeText(node.first_child()) : std::string();
  std::string number;
  if (dm.starts_with(word::kNoMasterShapes))
    number = dm.substr(std::string_view(word::kNoMasterShapes).size());
  else if (dm.size() > 11)
    number = dm.substr(11);
  m_strScript += "_root.loadExtra('bkgd','Background" + EscapeScriptText(number) + ".swf');\n";
  // A text of exactly 11 characters gives no number above but still has its whole text compared
  // here. A match loads a slide or title movie named by the whole text.
  if (dm.size() > 10) {
    const std::string_view head = std::string_view(dm).substr(0, 11);
    if (head == kSlideMaster)
      m_strScript += "_root.loadExtra('slide','" + EscapeScriptText(dm) + ".swf');\n";
    else if (head == kTitleMaster)
      m_strScript += "_root.loadExtra('title','" + EscapeScriptText(dm) + ".swf');\n";
  }
}

// The notes go into slides.xml. With an empty face, only characters that need the player's
// fallback faces are noted.
void CPresentationBuilder::OnNotes(pugi::xml_node node) {
  const std::string notes = node.first_child() ? builder::NodeText(node.first_child()) : std::string();
  m_strSlidesXml += tavelo::SlideEntryNotes(notes, tavelo::TextForm::Builder);
  NoteFaceNeeds("", notes);
}

// Hides mc and stores its animation in animationN, where N is m_nAnimationCount plus one. The
// counter then rises, so the next call takes the next number. Only AnimationOrder is a bare
// number, falling back to 1.
void CPresentationBuilder::OnAnimation(pugi::xml_node node) {
  std::string order = "1", advanceMode = word::kAdvanceOnTime, entryEffect = word::kEffectFlyFromLeft,
              afterEffect = word::kAfterEffectNothing, animateBackground,
              textLevelEffect = word::kAnimateLevelNone,
              advanceTime = "0";
  builder::ReadNamedValues(node, {{kAnimationOrder, &order},
                                  {kAdvanceMode, &advanceMode},
                                  {kEntryEffect, &entryEffect},
                                  {kAfterEffect, &afterEffect},
                                  {kAnimateBackground, &animateBackground},
                                  {kTextLevelEffect, &textLevelEffect},
                                  {kAdvanceTime, &advanceTime}});
  m_strScript += "mc._visible = false;\nanimation" + std::to_string(m_nAnimationCount + 1) +
                 " = {mc:mc,AnimationOrder:" + builder::ScriptNumber(order, "1") + ",AdvanceMode:'" +
                 EscapeScriptText(advanceMode) + "',EntryEffect:'" + EscapeScriptText(entryEffect) +
                 "',AfterEffect:'" + EscapeScriptText(afterEffect) + "',AnimateBackground:'" +
                 EscapeScriptText(animateBackground) + "',TextLevelEffect:'" + EscapeScriptText(textLevelEffect) +
                 "',AdvanceTime:'" + EscapeScriptText(advanceTime) + "'};\n";
  ++m_nAnimationCount;
}
