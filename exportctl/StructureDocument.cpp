/*
 * Builds, saves and loads the structure document as a pugixml tree whose root is a Slides element.
 * Static helpers append elements under any node: AppendValue adds text, AppendRecord checks and
 * lays out a fixed record from the schema's rules, and AppendFill turns a Fill into its type word
 * plus the fields that type needs. ToXml writes the fixed declaration and the raw tree, and
 * SaveCause writes those bytes over the file. The two loaders share one set of parse flags and
 * leave the document empty when they fail.
 */
#include "StructureDocument.h"

#include <stdexcept>

#include "ExportFolder.h"
#include "platform/FileSystem.h"
#include "StructureSchema.h"
#include "StructureValues.h"

namespace tavelo::structure {

namespace {

// Gathers pugixml's output in memory, so ToXml can put its own declaration in front of it.
struct StringWriter : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

// The Slides root is created here, so Root() has an element before anything is appended.
StructureDocument::StructureDocument() { doc_.append_child(kSlides); }

pugi::xml_node StructureDocument::AppendElement(pugi::xml_node parent, std::string_view name) {
  // The name is copied into a std::string because a string_view need not end in a null, and
  // pugixml wants a C string.
  return parent.append_child(std::string(name).c_str());
}

pugi::xml_node StructureDocument::AppendValue(pugi::xml_node parent, std::string_view name, std::string_view text) {
  pugi::xml_node e = AppendElement(parent, name);
  // With no text node the element is written as <Name/> rather than <Name></Name>.
  if (!text.empty()) e.append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
  return e;
}

pugi::xml_node StructureDocument::AppendRecord(pugi::xml_node parent, std::string_view name,
                                               std::initializer_list<std::string_view> values,
                                               std::string_view attribute) {
  // Both checks run before anything is appended, so a call that throws leaves parent unchanged.
  const ElementRule* rule = FindElementRule(name);
  if (!rule) throw std::invalid_argument("no record rule for element " + std::string(name));
  if (values.size() != rule->children.size())
    throw std::invalid_argument("element " + std::string(name) + " takes " + std::to_string(rule->children.size()) +
                                " values");
  pugi::xml_node e = AppendElement(parent, name);
  // The attribute is written only when the rule names one; for rules with an empty attribute name
  // the argument is ignored.
  if (!rule->attribute.empty())
    e.append_attribute(std::string(rule->attribute).c_str()).set_value(std::string(attribute).c_str());
  auto value = values.begin();
  for (const ChildRule& child : rule->children) {
    if (child.container)
      AppendElement(e, child.name);
    else
      AppendValue(e, child.name, *value);
    // The iterator also advances past container children, so values match children by position.
    // For Slide, {"S1", "", "1", "n"} gives Name S1, an empty Background, DisplayMaster 1 and
    // Notes n.
    ++value;
  }
  return e;
}

pugi::xml_node StructureDocument::AppendObject(pugi::xml_node parent, int number) {
  pugi::xml_node e = AppendElement(parent, kObject);
  // For number 3 the name attribute is "obj3".
  e.append_attribute(kNameAttribute).set_value(("obj" + std::to_string(number)).c_str());
  return e;
}

void StructureDocument::AppendFill(pugi::xml_node e, const Fill& fill) {
  AppendValue(e, kType, WordOrNumber(FillTypeWord(fill.type), fill.type));
  // Types 1, 2, 4, 5 and -2 add one background colour, 3 adds the gradient fields, 6 adds the
  // picture source, and any other type gets only the Type element.
  switch (fill.type) {
    case 1:
    case 2:
    case 4:
    case 5:
    case -2:
      AppendValue(e, kBackgroundColor, RGBToHex(fill.foreColor));
      break;
    case 3: {
      AppendValue(e, "GradientColorType", WordOrNumber(GradientColorTypeWord(fill.gradientColorType),
                                                       fill.gradientColorType));
      AppendValue(e, "ForeColor", RGBToHex(fill.foreColor));
      // When gradientColorType is 1, BackColor comes from the fore colour and gradientDegree, and
      // backColor is not used.
      AppendValue(e, "BackColor", fill.gradientColorType == 1
                                      ? OneColorGradientBackColor(fill.foreColor, fill.gradientDegree)
                                      : RGBToHex(fill.backColor));
      AppendValue(e, "GradientStyle", WordOrNumber(GradientStyleWord(fill.gradientStyle), fill.gradientStyle));
      AppendValue(e, "GradientVariant", std::to_string(fill.gradientVariant));
      AppendValue(e, "PresetGradientType",
                  WordOrNumber(PresetGradientTypeWord(fill.presetGradientType), fill.presetGradientType));
      break;
    }
    case 6:
      AppendValue(e, kSrcElement,
                  fill.pictureFileName.empty() ? std::string() : exportfolder::FillPictureSrc(fill.pictureFileName));
      break;
    default:
      break;
  }
}

void StructureDocument::AppendFollowMasterFill(pugi::xml_node e, bool showsMasterShapes, double foreColor) {
  if (showsMasterShapes) {
    AppendValue(e, kType, word::kFillPicture);
    // The empty text leaves src as an element with no content.
    AppendValue(e, kSrcElement, "");
  } else {
    AppendValue(e, kType, word::kFillSolid);
    AppendValue(e, kBackgroundColor, RGBToHex(foreColor));
  }
}

std::string StructureDocument::ToXml() const {
  StringWriter w;
  // The declaration goes in first, and print appends after it.
  w.out = kDeclaration;
  // Only the root element is printed, so kDeclaration is the only declaration in the output.
  // format_raw adds no whitespace between elements.
  doc_.document_element().print(w, "", pugi::format_raw, pugi::encoding_utf8);
  w.out += "\r\n";
  return w.out;
}

std::string StructureDocument::SaveCause(const std::string& path) const {
  // An empty result means the write worked, which is the test Save uses.
  return ReplaceFileContent(path, ToXml());  // created fresh: a link at the path is replaced
}

// A text of spaces alone is a value (a run of spaces in a format of its own), not layout.
constexpr unsigned kStructureParse = pugi::parse_default | pugi::parse_ws_pcdata_single;

bool LoadStructureFromString(std::string_view text, pugi::xml_document& doc) {
  // The reset runs first, so a failed load never leaves an earlier tree behind.
  doc.reset();
  const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), kStructureParse, pugi::encoding_auto);
  // A parse that succeeds but yields no root element also counts as a failure.
  if (!r || !doc.document_element()) {
    doc.reset();
    return false;
  }
  return true;
}

bool LoadStructure(const std::string& path, pugi::xml_document& doc) {
  // Parsed straight from the file: pugixml reads it into its own buffer once.
  const pugi::xml_parse_result r = doc.load_file(path.c_str(), kStructureParse, pugi::encoding_auto);
  // These are the same failure rules as LoadStructureFromString, so a file and a string with the
  // same text load alike.
  if (!r || !doc.document_element()) {
    doc.reset();
    return false;
  }
  return true;
}

}  // namespace tavelo::structure
