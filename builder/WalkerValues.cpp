#include "WalkerValues.h"

#include "CodePage.h"
#include "XmlText.h"

namespace builder {

std::string CannotCreateMessage(const std::string& path, const std::string& cause) {
  return "Cannot create the following file: '" + path + "'\n" + cause;
}

bool IsTextNode(pugi::xml_node node) {
  return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

std::string NodeText(pugi::xml_node node) { return tavelo::Utf8ToCp1252(tavelo::DomText(node)); }

std::string FirstChildText(pugi::xml_node node) {
  pugi::xml_node first = node.first_child();
  if (!first) throw StructureError(std::string("element '") + node.name() + "' has no child node");
  return NodeText(first);
}

bool ReadNamedValue(pugi::xml_node child, std::string_view name, std::string& value) {
  if (child.type() != pugi::node_element || name != child.name() || !child.first_child()) return false;
  value = NodeText(child.first_child());
  return true;
}

void ReadNamedValues(pugi::xml_node element, std::initializer_list<NamedValue> values) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    for (const NamedValue& v : values) {
      if (ReadNamedValue(child, v.name, *v.value)) break;
    }
  }
}

}  // namespace builder
