// Statements for a master or slide as a whole: its background, the masters it shows, its notes
// and the entry animation of the object just created.
#include <string_view>

#include "PresentationBuilder.h"
#include "ScriptText.h"
#include "SlideList.h"
#include "WalkerValues.h"

using builder::EscapeScriptText;
using builder::MendScriptText;

void CPresentationBuilder::FillValues::Read(pugi::xml_node fill) {
  builder::ReadNamedValues(fill, {{"Type", &type},
                                  {"BackgroundColor", &backgroundColor},
                                  {"src", &src},
                                  {"GradientColorType", &gradientColorType},
                                  {"ForeColor", &foreColor},
                                  {"BackColor", &backColor},
                                  {"GradientStyle", &gradientStyle},
                                  {"GradientVariant", &gradientVariant},
                                  {"PresetGradientType", &presetGradientType}});
}

std::string CPresentationBuilder::FillValues::Fields(bool withPicture) const {
  std::string fields = "Type:'" + EscapeScriptText(type);
  if (type == "FillSolid") {
    fields += "',BackgroundColor:'" + EscapeScriptText(backgroundColor);
  } else if (type == "FillPicture" && withPicture) {
    // The export control writes picture paths with their backslashes already doubled.
    fields += "',src:'" + MendScriptText(src);
  } else if (type == "FillGradient") {
    fields += "',GradientColorType:'" + EscapeScriptText(gradientColorType) + "',ForeColor:'" +
              EscapeScriptText(foreColor) + "',BackColor:'" + EscapeScriptText(backColor) + "',GradientStyle:'" +
              EscapeScriptText(gradientStyle) + "',GradientVariant:'" + EscapeScriptText(gradientVariant) +
              "',PresetGradientType:'" + EscapeScriptText(presetGradientType);
  }
  return fields + "'";
}

void CPresentationBuilder::BackgroundToScript(pugi::xml_node fill) {
  FillValues values;
  values.Read(fill);
  const std::string statement =
      "if(_root.backgroundBack!='') _root.backgroundBack = '';\n else _root.backgroundBack = {" +
      values.Fields(true) + "};\n";
  (m_bInMaster == 1 ? m_strBackgroundScript : m_strScript) += statement;
}

void CPresentationBuilder::OnBackground(pugi::xml_node node, const std::string& ownerPath) {
  BackgroundToScript(node);
  const std::string owner = m_bInMaster == 1 ? std::string("slideMasterBackground") : EscapeScriptText(ownerPath);
  const std::string statement = "_root.createAutoShape('" + owner + "','backgroundSlide',-100,0,0,'" + m_szSlideWidth +
                                "','" + m_szSlideHeight +
                                "',0,'Rectangle',_root.backgroundBack,100,'true',Solid,'0x000000',0,'false','');\n";
  (m_bInMaster == 1 ? m_strBackgroundScript : m_strScript) += statement;
}

void CPresentationBuilder::OnDisplayMaster(pugi::xml_node node) {
  const std::string dm = node.first_child() ? builder::NodeText(node.first_child()) : std::string();
  std::string number;
  if (dm.compare(0, 5, "False") == 0 && dm.size() >= 5)
    number = dm.substr(5);
  else if (dm.size() > 11)
    number = dm.substr(11);
  m_strScript += "_root.loadExtra('bkgd','Background" + EscapeScriptText(number) + ".swf');\n";
  if (dm.size() > 10) {
    const std::string_view head = std::string_view(dm).substr(0, 11);
    if (head == "SlideMaster")
      m_strScript += "_root.loadExtra('slide','" + EscapeScriptText(dm) + ".swf');\n";
    else if (head == "TitleMaster")
      m_strScript += "_root.loadExtra('title','" + EscapeScriptText(dm) + ".swf');\n";
  }
}

void CPresentationBuilder::OnNotes(pugi::xml_node node) {
  const std::string notes = node.first_child() ? builder::NodeText(node.first_child()) : std::string();
  m_strSlidesXml += tavelo::SlideEntryNotes(notes, tavelo::TextForm::Builder);
}

void CPresentationBuilder::OnAnimation(pugi::xml_node node) {
  std::string order = "1", advanceMode = "ppAdvanceOnTime", entryEffect = "ppEffectFlyFromLeft",
              afterEffect = "ppAfterEffectNothing", animateBackground, textLevelEffect = "ppAnimateLevelNone",
              advanceTime = "0";
  builder::ReadNamedValues(node, {{"AnimationOrder", &order},
                                  {"AdvanceMode", &advanceMode},
                                  {"EntryEffect", &entryEffect},
                                  {"AfterEffect", &afterEffect},
                                  {"AnimateBackground", &animateBackground},
                                  {"TextLevelEffect", &textLevelEffect},
                                  {"AdvanceTime", &advanceTime}});
  m_strScript += "mc._visible = false;\nanimation" + std::to_string(m_nAnimationCount + 1) +
                 " = {mc:mc,AnimationOrder:" + builder::ScriptNumber(order, "1") + ",AdvanceMode:'" +
                 EscapeScriptText(advanceMode) + "',EntryEffect:'" + EscapeScriptText(entryEffect) +
                 "',AfterEffect:'" + EscapeScriptText(afterEffect) + "',AnimateBackground:'" +
                 EscapeScriptText(animateBackground) + "',TextLevelEffect:'" + EscapeScriptText(textLevelEffect) +
                 "',AdvanceTime:'" + EscapeScriptText(advanceTime) + "'};\n";
  ++m_nAnimationCount;
}
