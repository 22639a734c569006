// The statements of a text frame: its paragraphs with their word runs and bullets, the ruler, the
// left tab stops, and the _root.createText call that draws it.
#include <array>
#include <string_view>

#include "PresentationBuilder.h"
#include "ScriptText.h"
#include "WalkerValues.h"

using builder::EscapeScriptText;
using builder::MendScriptText;
using builder::ScriptNumber;

namespace {

bool Named(pugi::xml_node node, std::string_view name) {
  return node.type() == pugi::node_element && name == node.name();
}

std::string WordStatement(pugi::xml_node word) {
  std::string font = "Arial", size = "12", bold = "0", italic = "0", underline = "0", color = "0x00CC99",
              hyperlink = "False", content;
  for (pugi::xml_node child = word.first_child(); child; child = child.next_sibling()) {
    builder::ReadNamedValue(child, "Font", font) || builder::ReadNamedValue(child, "Size", size) ||
        builder::ReadNamedValue(child, "Bold", bold) || builder::ReadNamedValue(child, "Italic", italic) ||
        builder::ReadNamedValue(child, "Underline", underline) || builder::ReadNamedValue(child, "Color", color) ||
        builder::ReadNamedValue(child, "Hyperlink", hyperlink) ||
        builder::ReadNamedValue(child, "ContentWord", content);
  }
  // The run's text arrives escaped for scripts by the export control.
  return "word = {pFont:'" + EscapeScriptText(font) + "',pSize:'" + EscapeScriptText(size) + "',pBold:'" +
         EscapeScriptText(bold) + "',pItalic:'" + EscapeScriptText(italic) + "',pUnderline:'" +
         EscapeScriptText(underline) + "',pColorRGB:'" + EscapeScriptText(color) + "',pHyperlink:'" +
         EscapeScriptText(hyperlink) + "',pContent:'" + MendScriptText(content) + "'};\n";
}

std::string BulletObject(pugi::xml_node bullet) {
  std::string type = "ppBulletNumbered", style = "ppBulletTradChinPeriod", character = "111", relativeSize = "1",
              startValue = "1", font = "Times New Roman", color = "0x00CC9";
  builder::ReadNamedValues(bullet, {{"BulletType", &type},
                                    {"BulletStyle", &style},
                                    {"BulletCharacter", &character},
                                    {"BulletRelativeSize", &relativeSize},
                                    {"BulletStartValue", &startValue},
                                    {"BulletFont", &font},
                                    {"BulletColor", &color}});
  return "{bType:'" + EscapeScriptText(type) + "',bStyle:'" + EscapeScriptText(style) + "',bCharacter:'" +
         EscapeScriptText(character) + "',bRelativeSize:'" + EscapeScriptText(relativeSize) + "',bStartValue:'" +
         EscapeScriptText(startValue) + "',bFont:'" + EscapeScriptText(font) + "',bColor:'" + EscapeScriptText(color) +
         "'}";
}

}  // namespace

void CPresentationBuilder::OnText(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex) {
  std::string name, posX = "0", posY = "0", width = "0", height = "0", spaceWithin = "1", defaultSpacing;
  std::string rulerText = "ruler = 'none';\n";
  std::string paragraphsText = "paragraphs = new Array();\n";
  // A Text without a Ruler gets an empty tab-stop array of its own rather than an earlier one's.
  std::string tabStopText = "tabStopLeft = new Array();\n";

  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (builder::ReadNamedValue(child, "Name", name) || builder::ReadNamedValue(child, "PosX", posX) ||
        builder::ReadNamedValue(child, "PosY", posY) || builder::ReadNamedValue(child, "Width", width) ||
        builder::ReadNamedValue(child, "Height", height) ||
        builder::ReadNamedValue(child, "SpaceWithin", spaceWithin))
      continue;

    if (Named(child, "Ruler")) {
      std::array<std::string, 5> firstMargin{"0", "0", "0", "0", "0"};
      std::array<std::string, 5> leftMargin{"0", "0", "0", "0", "0"};
      tabStopText = "tabStopLeft = new Array();\n";
      for (pugi::xml_node value = child.first_child(); value; value = value.next_sibling()) {
        bool read = builder::ReadNamedValue(value, "DefaultSpacing", defaultSpacing);
        for (int level = 0; level < 5 && !read; ++level) {
          const std::string digit = std::to_string(level + 1);
          read = builder::ReadNamedValue(value, "FirstMargin" + digit, firstMargin[level]) ||
                 builder::ReadNamedValue(value, "LeftMargin" + digit, leftMargin[level]);
        }
        std::string tabStop;
        // A tab stop that is not a number has no position to give: it is left out like an empty one.
        if (!read && builder::ReadNamedValue(value, "TabStopLeft", tabStop)) {
          const std::string position = ScriptNumber(tabStop, "");
          if (!position.empty()) tabStopText += "tabStopLeft.push(" + position + ");\n";
        }
      }
      rulerText = "ruler = new Array();\n";
      for (int level = 0; level < 5; ++level)
        rulerText += "ruler.push({rFirstMargin:" + ScriptNumber(firstMargin[level], "0") +
                     ",rLeftMargin:" + ScriptNumber(leftMargin[level], "0") + "});\n";
      continue;
    }

    if (Named(child, "Paragraph")) {
      std::string number = "1", indent = "1", alignment = "left", spaceBefore = "0", paragraphSpaceWithin = "1",
                  spaceAfter = "0";
      std::string bulletText = "'none'";
      // A Paragraph without a Content gets an empty word array of its own.
      std::string wordsText = "wordsArray = new Array();\n";
      for (pugi::xml_node value = child.first_child(); value; value = value.next_sibling()) {
        if (builder::ReadNamedValue(value, "Number", number) || builder::ReadNamedValue(value, "Indent", indent) ||
            builder::ReadNamedValue(value, "Alignment", alignment) ||
            builder::ReadNamedValue(value, "SpaceBefore", spaceBefore) ||
            builder::ReadNamedValue(value, "SpaceWithin", paragraphSpaceWithin) ||
            builder::ReadNamedValue(value, "SpaceAfter", spaceAfter))
          continue;
        if (Named(value, "Content")) {
          wordsText = "wordsArray = new Array();\n";
          for (pugi::xml_node word = value.first_child(); word; word = word.next_sibling()) {
            if (!Named(word, "Word")) continue;
            wordsText += WordStatement(word);
            wordsText += "wordsArray.push(word);\n";
          }
        } else if (Named(value, "Bullet")) {
          bulletText = BulletObject(value);
        }
      }
      const std::string paragraphNumber = builder::ScriptNameNumber(number, "1");
      m_strScript += wordsText + "paragraph" + paragraphNumber + " = {pIndent:'" + EscapeScriptText(indent) +
                     "',pAlignment:'" + EscapeScriptText(alignment) + "',pSpaceBefore:'" +
                     EscapeScriptText(spaceBefore) + "',pSpaceWithin:'" + EscapeScriptText(paragraphSpaceWithin) +
                     "',pSpaceAfter:'" + EscapeScriptText(spaceAfter) + "',words:wordsArray,pBullet:" + bulletText +
                     "};\n";
      paragraphsText += "paragraphs.push(paragraph" + paragraphNumber + ");\n";
    }
  }

  m_strScript += paragraphsText;
  m_strScript += rulerText;
  m_strScript += tabStopText;
  m_strScript += "_root.createText('" + EscapeScriptText(ownerPath) + "','" + EscapeScriptText(name) + "'," +
                 objectIndex + ",'" + EscapeScriptText(posX) + "','" + EscapeScriptText(posY) + "','" +
                 EscapeScriptText(width) + "','" + EscapeScriptText(height) + "','" + EscapeScriptText(spaceWithin) +
                 "','" + EscapeScriptText(defaultSpacing) + "',ruler,tabStopLeft,paragraphs);\n";
}
