// The statements of a text frame: its paragraphs with their word runs and bullets, the ruler, the
// left tab stops, and the _root.createText call that draws it.
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "PlayerFaces.h"
#include "PresentationBuilder.h"
#include "platform/CodePage.h"
#include "exportctl/StructureSchema.h"
#include "ScriptText.h"
#include "WalkerValues.h"

using builder::EscapeScriptText;
using builder::MendScriptText;
using builder::ScriptNumber;
using namespace tavelo::structure;

namespace {

bool Named(pugi::xml_node node, std::string_view name) {
  return node.type() == pugi::node_element && name == node.name();
}

// The families whose faces travel with the player (fonts/ beside index.html).
constexpr std::array<std::string_view, 8> kPlayerFaces{"Liberation Sans", "Liberation Serif", "Liberation Mono",
                                                       "Carlito",         "Caladea",          "DejaVu Sans",
                                                       "DejaVu Serif",    "Liberation Sans Narrow"};

std::string WordStatement(pugi::xml_node word, const std::function<const std::string&(const std::string&)>& face) {
  std::string font = "Arial", size = "12", bold = "0", italic = "0", underline = "0", color = "0x00CC99",
              hyperlink = "False", content;
  for (pugi::xml_node child = word.first_child(); child; child = child.next_sibling()) {
    builder::ReadNamedValue(child, kFont, font) || builder::ReadNamedValue(child, kSize, size) ||
        builder::ReadNamedValue(child, kBold, bold) || builder::ReadNamedValue(child, kItalic, italic) ||
        builder::ReadNamedValue(child, kUnderline, underline) || builder::ReadNamedValue(child, kColor, color) ||
        builder::ReadNamedValue(child, kHyperlink, hyperlink) ||
        builder::ReadNamedValue(child, kContentWord, content);
  }
  // The run's text arrives escaped for scripts by the export control.
  return "word = {pFont:'" + EscapeScriptText(face(font)) + "',pSize:'" + EscapeScriptText(size) + "',pBold:'" +
         EscapeScriptText(bold) + "',pItalic:'" + EscapeScriptText(italic) + "',pUnderline:'" +
         EscapeScriptText(underline) + "',pColorRGB:'" + EscapeScriptText(color) + "',pHyperlink:'" +
         EscapeScriptText(hyperlink) + "',pContent:'" + MendScriptText(content) + "'};\n";
}

constexpr const char* kDefaultBulletType = word::kBulletNumbered;
constexpr const char* kDefaultBulletFont = "Times New Roman";

std::string BulletObject(pugi::xml_node bullet) {
  std::string type = kDefaultBulletType, style = word::kBulletTradChinPeriod, character = "111", relativeSize = "1",
              startValue = "1", font = kDefaultBulletFont, color = "0x00CC9";
  builder::ReadNamedValues(bullet, {{kBulletType, &type},
                                    {kBulletStyle, &style},
                                    {kBulletCharacter, &character},
                                    {kBulletRelativeSize, &relativeSize},
                                    {kBulletStartValue, &startValue},
                                    {kBulletFont, &font},
                                    {kBulletColor, &color}});
  return "{bType:'" + EscapeScriptText(type) + "',bStyle:'" + EscapeScriptText(style) + "',bCharacter:'" +
         EscapeScriptText(character) + "',bRelativeSize:'" + EscapeScriptText(relativeSize) + "',bStartValue:'" +
         EscapeScriptText(startValue) + "',bFont:'" + EscapeScriptText(font) + "',bColor:'" + EscapeScriptText(color) +
         "'}";
}

// The paragraph's ",pWiden:N": how many times as wide as the player's its lines are where the
// office sets them; "" for as wide.
std::string WidenText(double office, double player) {
  if (!(office > 0 && player > 0)) return "";
  const double ratio = office / player;
  if (!(std::fabs(ratio - 1) >= 0.00001 && std::fabs(ratio - 1) < 0.1)) return "";
  char out[32];
  std::snprintf(out, sizeof out, ",pWiden:%.5f", ratio);
  return out;
}

}  // namespace

// The player draws a character in the run's own face below Armenian, in the Latin additions and
// in general punctuation up to the letter-like signs; anything else, and every character of a
// DejaVu face or the narrow face, with its fallback faces.
void CPresentationBuilder::NoteFaceNeeds(std::string_view face, std::string_view builderText) {
  if (face.substr(0, 6) == "DejaVu" || face == "Liberation Sans Narrow") m_needsFallbackFaces = true;
  // both fallback faces named: nothing more to learn from the text
  if (m_faceFiles.count("DejaVuSans") && m_faceFiles.count("DroidSansFallbackFull")) return;
  const std::string text = tavelo::MixedCp1252ToUtf8(builderText);
  for (std::size_t at = 0; at < text.size();) {
    const long c = tavelo::DecodeUtf8(text, at);
    const std::string_view file = c > 0 ? builder::PlayerFallbackFile(static_cast<unsigned long>(c)) : "";
    if (!file.empty()) {
      m_needsFallbackFaces = true;
      m_faceFiles.emplace(file);
    }
  }
}

bool CPresentationBuilder::RunWidths(const std::string& font, bool bold, bool italic, const std::string& size,
                                     std::string_view content, double& office, double& player) {
  bool shipped = false;
  for (std::string_view face : kPlayerFaces) shipped = shipped || face == font;
  const std::string number = ScriptNumber(size, "");
  if (!shipped || number.empty()) return false;
  double points = 0;
  std::from_chars(number.data(), number.data() + number.size(), points);
  // the run's characters: the export's escapes undone, breaks and tabs left out (they draw nothing)
  std::string bytes;
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == '\\' && i + 1 < content.size()) {
      c = content[++i];
      if (c == 'n' || c == 't') continue;
    }
    if (c != '\n' && c != '\r' && c != '\t') bytes += c;
  }
  const std::string text = tavelo::MixedCp1252ToUtf8(bytes);
  std::u32string chars;
  for (std::size_t at = 0; at < text.size();) {
    const long c = tavelo::DecodeUtf8(text, at);
    // a character another face draws takes that face's widths: the run is not measured
    if (c <= 0 || !builder::PlayerFallbackFile(static_cast<unsigned long>(c)).empty()) return false;
    chars += static_cast<char32_t>(c);
  }
  int unitsPerEm = 0;
  const std::vector<long> units = m_advances.Units(font, bold, italic, chars, unitsPerEm);
  const double o = builder::OfficeRunWidth(units, unitsPerEm, points);
  const double p = builder::PlayerRunWidth(units, unitsPerEm, points);
  if (!(o > 0 && p > 0)) return false;
  office += o;
  player += p;
  return true;
}

void CPresentationBuilder::NoteFace(std::string_view playerFont, bool bold, bool italic) {
  m_faceFiles.emplace(builder::PlayerFaceFile(playerFont, bold, italic));
}

const std::string& CPresentationBuilder::PlayerFontName(const std::string& font) {
  auto known = m_playerFaces.find(font);
  if (known != m_playerFaces.end()) return known->second;
  const std::string family = m_fontFamily(font);
  bool shipped = false;
  for (std::string_view face : kPlayerFaces) shipped = shipped || face == family;
  return m_playerFaces.emplace(font, shipped ? family : font).first->second;
}

void CPresentationBuilder::OnText(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex) {
  std::string name, posX = "0", posY = "0", width = "0", height = "0", spaceWithin = "1", defaultSpacing, exactWidth,
              anchor;
  std::string rulerText = "ruler = 'none';\n";
  std::string paragraphsText = "paragraphs = new Array();\n";
  // A Text without a Ruler gets an empty tab-stop array of its own rather than an earlier one's.
  std::string tabStopText = "tabStopLeft = new Array();\n";

  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (builder::ReadNamedValue(child, kName, name) || builder::ReadNamedValue(child, kPosX, posX) ||
        builder::ReadNamedValue(child, kPosY, posY) || builder::ReadNamedValue(child, kWidth, width) ||
        builder::ReadNamedValue(child, kHeight, height) ||
        builder::ReadNamedValue(child, kSpaceWithin, spaceWithin) ||
        builder::ReadNamedValue(child, kExactWidth, exactWidth) ||
        builder::ReadNamedValue(child, kVerticalAnchor, anchor))
      continue;

    if (Named(child, kRuler)) {
      std::array<std::string, 5> firstMargin{"0", "0", "0", "0", "0"};
      std::array<std::string, 5> leftMargin{"0", "0", "0", "0", "0"};
      tabStopText = "tabStopLeft = new Array();\n";
      for (pugi::xml_node value = child.first_child(); value; value = value.next_sibling()) {
        bool read = builder::ReadNamedValue(value, kDefaultSpacing, defaultSpacing);
        for (int level = 0; level < 5 && !read; ++level) {
          const std::string digit = std::to_string(level + 1);
          read = builder::ReadNamedValue(value, kFirstMarginPrefix + digit, firstMargin[level]) ||
                 builder::ReadNamedValue(value, kLeftMarginPrefix + digit, leftMargin[level]);
        }
        std::string tabStop;
        // A tab stop that is not a number has no position to give: it is left out like an empty one.
        if (!read && builder::ReadNamedValue(value, kTabStopLeft, tabStop)) {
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

    if (Named(child, kParagraph)) {
      std::string number = "1", indent = "1", alignment = word::kAlignLeft, spaceBefore = "0", paragraphSpaceWithin = "1",
                  spaceAfter = "0", direction;
      std::string bulletText = "'none'";
      // what the player sets the bullet in: a number in its paragraph's first face, a symbol in its own
      std::string bulletType, bulletFont, firstFont;
      bool bulleted = false, firstBold = false, firstItalic = false, anyWord = false;
      // the widths of the runs the office and the player both set in a shipped face
      double officeWidth = 0, playerWidth = 0;
      // A Paragraph without a Content gets an empty word array of its own.
      std::string wordsText = "wordsArray = new Array();\n";
      for (pugi::xml_node value = child.first_child(); value; value = value.next_sibling()) {
        if (builder::ReadNamedValue(value, kNumber, number) || builder::ReadNamedValue(value, kIndent, indent) ||
            builder::ReadNamedValue(value, kAlignment, alignment) ||
            builder::ReadNamedValue(value, kSpaceBefore, spaceBefore) ||
            builder::ReadNamedValue(value, kSpaceWithin, paragraphSpaceWithin) ||
            builder::ReadNamedValue(value, kSpaceAfter, spaceAfter) ||
            builder::ReadNamedValue(value, kTextDirection, direction))
          continue;
        if (Named(value, kContent)) {
          wordsText = "wordsArray = new Array();\n";
          officeWidth = playerWidth = 0;
          for (pugi::xml_node word = value.first_child(); word; word = word.next_sibling()) {
            if (!Named(word, kWord)) continue;
            std::string font = "Arial", size = "12", bold = "0", italic = "0", content;
            builder::ReadNamedValues(word, {{kFont, &font}, {kSize, &size}, {kBold, &bold}, {kItalic, &italic}, {kContentWord, &content}});
            NoteFaceNeeds(PlayerFontName(font), content);
            NoteFace(PlayerFontName(font), builder::PlayerFlag(bold), builder::PlayerFlag(italic));
            if (!anyWord) {
              anyWord = true;
              firstFont = PlayerFontName(font);
              firstBold = builder::PlayerFlag(bold);
              firstItalic = builder::PlayerFlag(italic);
            }
            RunWidths(PlayerFontName(font), builder::PlayerFlag(bold), builder::PlayerFlag(italic), size, content,
                      officeWidth, playerWidth);
            wordsText += WordStatement(word, [this](const std::string& font) -> const std::string& {
              return PlayerFontName(font);
            });
            wordsText += "wordsArray.push(word);\n";
          }
        } else if (Named(value, kBullet)) {
          bulletText = BulletObject(value);
          std::string type, character;
          bulletFont = kDefaultBulletFont;
          builder::ReadNamedValues(value, {{kBulletType, &type}, {kBulletCharacter, &character}, {kBulletFont, &bulletFont}});
          bulleted = true;
          bulletType = type.empty() ? kDefaultBulletType : type;
          int code = 0;
          if (type != word::kBulletNumbered && std::from_chars(character.data(), character.data() + character.size(), code).ec == std::errc() &&
              code >= 32 && code <= 0x10FFFF && !(code >= 0xF000 && code < 0xF100)) {
            // (a symbol font's own codes the player draws as look-alikes in the run's face)
            std::string bullet;
            tavelo::AppendUtf8(bullet, static_cast<unsigned long>(code));
            NoteFaceNeeds("", tavelo::Utf8ToCp1252(bullet, tavelo::Unmappable::KeepUtf8));
          }
        }
      }
      if (bulleted) {
        const bool numbered = bulletType == word::kBulletNumbered && anyWord;
        std::string_view face = numbered && !firstFont.empty() ? firstFont : builder::PlayerBulletFont(bulletFont);
        NoteFace(face, numbered && firstBold, numbered && firstItalic);
      }
      const std::string paragraphNumber = builder::ScriptNameNumber(number, "1");
      m_strScript += wordsText + "paragraph" + paragraphNumber + " = {pIndent:'" + EscapeScriptText(indent) +
                     "',pAlignment:'" + EscapeScriptText(alignment) + "',pSpaceBefore:'" +
                     EscapeScriptText(spaceBefore) + "',pSpaceWithin:'" + EscapeScriptText(paragraphSpaceWithin) +
                     "',pSpaceAfter:'" + EscapeScriptText(spaceAfter) + "',words:wordsArray,pBullet:" + bulletText +
                     (direction == word::kRightToLeft ? ",pRtl:true" : "") + WidenText(officeWidth, playerWidth) + "};\n";
      paragraphsText += "paragraphs.push(paragraph" + paragraphNumber + ");\n";
    }
  }

  // The player breaks lines at the frame's width to the fraction the office does, where the Text
  // gives it; a width that is not the rounded Width's is not the same frame's.
  if (const std::string exact = ScriptNumber(exactWidth, ""); !exact.empty()) {
    double e = 0, whole = 0;
    std::from_chars(exact.data(), exact.data() + exact.size(), e);
    const std::string number = ScriptNumber(width, "");
    std::from_chars(number.data(), number.data() + number.size(), whole);
    if (!number.empty() && e > 0 && std::fabs(e - whole) <= 0.5) width = exact;
  }
  // The side of its box the player sets the text from, where it is not the middle (any other word).
  std::string side;
  if (anchor == word::kAnchorTop) side = ",'top'";
  else if (anchor == word::kAnchorBottom) side = ",'bottom'";
  m_strScript += paragraphsText;
  m_strScript += rulerText;
  m_strScript += tabStopText;
  m_strScript += "_root.createText('" + EscapeScriptText(ownerPath) + "','" + EscapeScriptText(name) + "'," +
                 objectIndex + ",'" + EscapeScriptText(posX) + "','" + EscapeScriptText(posY) + "','" +
                 EscapeScriptText(width) + "','" + EscapeScriptText(height) + "','" + EscapeScriptText(spaceWithin) +
                 "','" + EscapeScriptText(defaultSpacing) + "',ruler,tabStopLeft,paragraphs" + side + ");\n";
}
