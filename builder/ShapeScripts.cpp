// Statements of the drawn shapes: page numbers, auto shapes, pictures, videos, Flash movies,
// lines and connectors.
#include <cstdlib>
#include <string_view>
#include <vector>

#include "PresentationBuilder.h"
#include "ScriptText.h"
#include "exportctl/StructureSchema.h"
#include "WalkerValues.h"

using builder::EscapeScriptText;
using builder::MendScriptText;
using builder::ScriptNumber;
using namespace tavelo::structure;

// Emits one _root.createPageNumber call. The owner path, name, font, colour and alignment go in as
// escaped quoted texts, objectIndex goes in as it stands, and each position, size and flag goes in
// as a bare number. Any field the node does not give keeps its default below.
void CPresentationBuilder::OnPageNumber(pugi::xml_node node, const std::string& ownerPath,
                                        const std::string& objectIndex) {
  std::string name, posX = "0", posY = "0", width = "0", height = "0", font = "Arial", size = "10", bold = "0",
                    italic = "0", underline = "0", colorRgb = "0x000000", alignment = word::kAlignLeft;
  builder::ReadNamedValues(node, {{kName, &name},
                                  {kPosX, &posX},
                                  {kPosY, &posY},
                                  {kWidth, &width},
                                  {kHeight, &height},
                                  {kFont, &font},
                                  {kSize, &size},
                                  {kBold, &bold},
                                  {kItalic, &italic},
                                  {kUnderline, &underline},
                                  {kColorRGB, &colorRgb},
                                  {kAlignment, &alignment}});
  // the player reads the flags as numbers
  const auto flag = [](const std::string& value) {
    // A flag counts as set only when it reads as 1 or -1. So "-1" and "1.0" give true and "2"
    // gives false; a word such as "True" is no number, falls back to "0" and gives false.
    const double number = std::strtod(ScriptNumber(value, "0").c_str(), nullptr);
    return number == 1 || number == -1;
  };
  // Records in m_faceFiles the face file the player needs for this font, with the flags as read
  // above.
  NoteFace(font, flag(bold), flag(italic));
  // A value that is not a plain number takes its fallback rather than breaking the call: a size of
  // "12pt" becomes 10 and a position of "" becomes 0. The flags are passed as their numbers, not
  // as the booleans above.
  m_strScript += "_root.createPageNumber('" + EscapeScriptText(ownerPath) + "','" + EscapeScriptText(name) + "'," +
                 objectIndex + "," + ScriptNumber(posX, "0") + "," + ScriptNumber(posY, "0") + "," +
                 ScriptNumber(width, "0") + "," + ScriptNumber(height, "0") + ",'" + EscapeScriptText(font) + "'," +
                 ScriptNumber(size, "10") + "," + ScriptNumber(bold, "0") + "," + ScriptNumber(italic, "0") + "," +
                 ScriptNumber(underline, "0") + ",'" + EscapeScriptText(colorRgb) + "','" +
                 EscapeScriptText(alignment) + "');\n";
}

// Walks the children once. BackgroundStyle and Shadow elements are handled where they stand, every
// other child is matched against the named fields, and one _root.createAutoShape call is emitted
// after the walk.
void CPresentationBuilder::OnAutoShape(pugi::xml_node node, const std::string& ownerPath,
                                       const std::string& objectIndex) {
  // The export control writes the line's dash word under "Tickness"; both spellings are read.
  std::string name, posX = "0", posY = "0", width = "0", height = "0", rotation = "0", type = word::kRectangle,
                    alphaFill = "100", fillVisible, thickness = word::kDashSolid, rgbLine = "0x00000", lineWeight = "0",
                    lineVisible, adjustments, flip = "0:0", exactBox;
  // Fill values last through the element: a second BackgroundStyle keeps what it does not give.
  // A picture fill keeps its picture, which the player draws inside the shape's outline.
  FillValues fill;
  std::string shadow;  // the blurred shadow's fields, where the shape casts one
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    // Each BackgroundStyle emits its own background statement at once. With several, the call
    // below, which passes the script variable background, sees the last one.
    if (child.type() == pugi::node_element && std::string_view(child.name()) == kBackgroundStyle) {
      fill.Read(child);
      // A picture fill's source is replaced by PictureMovieReference's result before Fields mends
      // it.
      if (fill.type == word::kFillPicture) fill.src = PictureMovieReference(fill.src);
      m_strScript += "background = {" + fill.Fields() + "};\n";
      continue;
    }
    // A later Shadow replaces an earlier one. Missing fields keep their defaults, and the colour
    // is the only quoted field of the object.
    if (child.type() == pugi::node_element && std::string_view(child.name()) == kShadow) {
      std::string color = "0x808080", offsetX = "0", offsetY = "0", transparency = "0", blur = "0";
      builder::ReadNamedValues(child, {{kShadowColor, &color},
                                       {kShadowOffsetX, &offsetX},
                                       {kShadowOffsetY, &offsetY},
                                       {kShadowTransparency, &transparency},
                                       {kShadowBlur, &blur}});
      shadow = "{color:'" + EscapeScriptText(color) + "',x:" + ScriptNumber(offsetX, "0") +
               ",y:" + ScriptNumber(offsetY, "0") + ",transparency:" + ScriptNumber(transparency, "0") +
               ",blur:" + ScriptNumber(blur, "0") + "}";
      continue;
    }
    // Each child fills at most one field: the first name it matches wins and the loop stops.
    // Thickness and Tickness share one string, so whichever of the two children comes later sets
    // it.
    for (const builder::NamedValue& v : {builder::NamedValue{kName, &name}, {kPosX, &posX}, {kPosY, &posY},
                                         {kWidth, &width}, {kHeight, &height}, {kRotation, &rotation},
                                         {kType, &type}, {kAlphaFill, &alphaFill}, {kFillVisible, &fillVisible},
                                         {kThickness, &thickness}, {kTickness, &thickness},
                                         {kRGBLine, &rgbLine},
                                         {kLineWeight, &lineWeight}, {kLineVisible, &lineVisible},
                                         {kAdjustments, &adjustments}, {kFlip, &flip},
                                         {kExactBox, &exactBox}}) {
      if (builder::ReadNamedValue(child, v.name, *v.value)) break;
    }
  }
  // Unlike the page number, every position, size and angle is a quoted escaped text here, and
  // objectIndex is quoted too. alphaFill is the only bare number, and it becomes 100 when it is
  // not one.
  m_strScript += "_root.createAutoShape('" + EscapeScriptText(ownerPath) + "','" + EscapeScriptText(name) + "','" +
                 objectIndex + "','" + EscapeScriptText(posX) + "','" + EscapeScriptText(posY) + "','" +
                 EscapeScriptText(width) + "','" + EscapeScriptText(height) + "','" + EscapeScriptText(rotation) +
                 "','" + EscapeScriptText(type) + "',background," + ScriptNumber(alphaFill, "100") + ",'" +
                 EscapeScriptText(fillVisible) + "','" + EscapeScriptText(thickness) + "','" +
                 EscapeScriptText(rgbLine) + "','" + EscapeScriptText(lineWeight) + "','" +
                 EscapeScriptText(lineVisible) + "','" + EscapeScriptText(adjustments) + "','" +
                 EscapeScriptText(flip) + "'";
  // The box with its fractions comes after the shadow, which a shape without one leaves undefined.
  if (!exactBox.empty()) m_strScript += "," + (shadow.empty() ? "undefined" : shadow) + ",'" + EscapeScriptText(exactBox) + "'";
  else if (!shadow.empty()) m_strScript += "," + shadow;
  m_strScript += ");\n";
}

// Images, videos and every other kind (taken as Flash) share the owner, name and index head but
// differ in argument order. An image passes x, y, w, h, while video and Flash pass w, h, x, y.
void CPresentationBuilder::OnMediaElement(pugi::xml_node node, const std::string& ownerPath,
                                          const std::string& objectIndex) {
  const std::string_view kind = node.name();
  const std::string reference = Reference(node);
  std::string name, width = "0", height = "0", posX = "0", posY = "0";
  builder::ReadNamedValues(
      node, {{kName, &name}, {kWidth, &width}, {kHeight, &height}, {kPosX, &posX}, {kPosY, &posY}});
  // The head ends by opening the fourth argument's quote, so each branch appends the reference
  // directly and then closes it.
  const std::string head = EscapeScriptText(ownerPath) + "','" + EscapeScriptText(name) + "'," + objectIndex + ",'";
  const std::string x = ScriptNumber(posX, "0"), y = ScriptNumber(posY, "0");
  const std::string w = ScriptNumber(width, "0"), h = ScriptNumber(height, "0");
  if (kind == kImage) {
    // Picture paths arrive with their backslashes doubled for scripts.
    m_strScript += "_root.createImage('" + head + MendScriptText(PictureMovieReference(reference)) + "'," + x + "," +
                   y + "," + w + "," + h + ");\n";
  } else {
    // Video and Flash references are escaped in full, unlike the picture path above.
    m_strScript += std::string(kind == kVideo ? "_root.createVideo('" : "_root.createFlash('") + head +
                   EscapeScriptText(reference) + "'," + w + "," + h + "," + x + "," + y + ");\n";
  }
}

// Lines and connectors share one builder: a Connector also reads Type and Adjustments. Every
// argument of the call, numbers included, is an escaped quoted text.
void CPresentationBuilder::OnLine(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex) {
  const bool connector = std::string_view(node.name()) == kConnector;
  std::string name, type, posX = "0", posY = "0", width = "0", height = "0", rotation = "0", horizontalFlip,
                          verticalFlip, backColor = "0xFFFFFF", foreColor = "0x000000", beginLength = word::kArrowheadMedium,
                          beginStyle = word::kArrowheadNone, beginWidth = word::kArrowheadMedium,
                          endLength = word::kArrowheadMedium, endStyle = word::kArrowheadNone,
                          endWidth = word::kArrowheadMedium, dashStyle = word::kDashSolid, style = word::kLineSingle, pattern = "-2",
                          transparency = "0", weight = "1", adjustments, exactBox;
  std::vector<builder::NamedValue> named = {
      {kName, &name},
      {kPosX, &posX},
      {kPosY, &posY},
      {kWidth, &width},
      {kHeight, &height},
      {kRotation, &rotation},
      {kHorizontalFlip, &horizontalFlip},
      {kVerticalFlip, &verticalFlip},
      {kBackColor, &backColor},
      {kForeColor, &foreColor},
      {kBeginArrowheadLength, &beginLength},
      {kBeginArrowheadStyle, &beginStyle},
      {kBeginArrowheadWidth, &beginWidth},
      {kEndArrowheadLength, &endLength},
      {kEndArrowheadStyle, &endStyle},
      {kEndArrowheadWidth, &endWidth},
      {kDashStyle, &dashStyle},
      {kStyle, &style},
      {kPattern, &pattern},
      {kTransparency, &transparency},
      {kWeight, &weight},
      {kExactBox, &exactBox},
  };
  // Only a Connector looks for these names, so a Line's Type or Adjustments child matches no entry
  // and is ignored.
  if (connector) {
    named.push_back({kType, &type});
    named.push_back({kAdjustments, &adjustments});
  }
  // A child fills the first entry it matches; a name given twice keeps the later child's value.
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    for (const builder::NamedValue& v : named) {
      if (builder::ReadNamedValue(child, v.name, *v.value)) break;
    }
  }
  // The position in values is the argument position of the call. A Line has 23 values and a
  // Connector 25 (type after the index, adjustments after weight); each has one more when ExactBox
  // is given.
  std::vector<std::string> values = {ownerPath, name, objectIndex};
  if (connector) values.push_back(type);
  for (const std::string* v : {&posX, &posY, &width, &height, &rotation, &horizontalFlip, &verticalFlip, &backColor,
                               &foreColor, &beginLength, &beginStyle, &beginWidth, &endLength, &endStyle, &endWidth,
                               &dashStyle, &style, &pattern, &transparency, &weight})
    values.push_back(*v);
  if (connector) values.push_back(adjustments);
  if (!exactBox.empty()) values.push_back(exactBox);

  std::string statement = connector ? "_root.createConnector('" : "_root.createLine('";
  // Joins the values with ',' between quotes. The opening quote is in statement and the closing
  // one in the final append, so an empty value comes out as ''.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) statement += "','";
    statement += EscapeScriptText(values[i]);
  }
  m_strScript += statement + "');\n";
}
