// structure.xml in memory: built by appending, saved exactly as the export control saves it, and
// loaded for the builder's walk.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tavelo::structure {

// The declaration the document is saved with (version only), and what follows it.
inline constexpr std::string_view kDeclaration = "<?xml version=\"1.0\"?>\r\n";

// A fill as PowerPoint describes it; AppendFill turns it into the fill description.
struct Fill {
  int type = 1;             // PowerPoint fill type (1 solid ... 6 picture, -2 mixed)
  double foreColor = 0;     // OLE colours, red in the low byte
  double backColor = 0;
  int gradientColorType = 2;
  int gradientStyle = 1;
  int gradientVariant = 1;
  int presetGradientType = 1;
  double gradientDegree = 0;   // one-colour gradients derive BackColor from it
  std::string pictureFileName;  // picture fill: the exported image<N>.jpg, empty when unnamed
};

class StructureDocument {
 public:
  // An empty document whose root is Slides.
  StructureDocument();

  pugi::xml_node Root() const { return doc_.document_element(); }
  pugi::xml_document& Dom() { return doc_; }

  // Appends an empty element as the last child of parent.
  static pugi::xml_node AppendElement(pugi::xml_node parent, std::string_view name);
  // Appends <name>text</name>; an empty text leaves the element without a child.
  static pugi::xml_node AppendValue(pugi::xml_node parent, std::string_view name, std::string_view text);
  // Appends an element written as one record (FindElementRule) with its attribute (when it has one)
  // and its children in their fixed order; `values` holds one element text per child, "" for a
  // container child, which is created empty. Throws std::invalid_argument when the name has no
  // record rule or the count of values differs.
  static pugi::xml_node AppendRecord(pugi::xml_node parent, std::string_view name,
                                     std::initializer_list<std::string_view> values,
                                     std::string_view attribute = {});
  // An Object with its name attribute ("obj<N>").
  static pugi::xml_node AppendObject(pugi::xml_node parent, int number);

  // Writes the fill description into a Background or BackgroundStyle element (every other fill).
  static void AppendFill(pugi::xml_node fillElement, const Fill& fill);
  // The description of a slide that follows its master's background: "FillPicture" and an empty src
  // when the slide shows the master's shapes, else "FillSolid" and the fore colour.
  static void AppendFollowMasterFill(pugi::xml_node fillElement, bool showsMasterShapes, double foreColor);

  // The saved bytes: the declaration, the tree in UTF-8 without whitespace between elements (empty
  // elements as <Name/>), "\r\n".
  std::string ToXml() const;
  // Saves ToXml() as the whole file; false when it cannot be written.
  bool Save(const std::string& path) const { return SaveCause(path).empty(); }
  // As Save, answering "" or why the file cannot be written ("No space left on device").
  std::string SaveCause(const std::string& path) const;

 private:
  pugi::xml_document doc_;
};

// Loads a structure document the way the builder walks it: whitespace-only text nodes dropped,
// entities decoded, text in UTF-8. False (and an empty document) when the file is missing or not
// well-formed.
bool LoadStructure(const std::string& path, pugi::xml_document& doc);
bool LoadStructureFromString(std::string_view text, pugi::xml_document& doc);

}  // namespace tavelo::structure
