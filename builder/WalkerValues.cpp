/*
 * Turns nodes of the structure document into Windows-1252 text for the walker and its element
 * handlers. ReadNamedValues offers each child of an element to the listed slots in turn; every
 * matching child overwrites its slot, so the last match in document order stands.
 */
#include "WalkerValues.h"

#include "platform/CodePage.h"
#include "platform/XmlNode.h"

namespace builder {

std::string CannotCreateMessage(const std::string& path, const std::string& cause) {
  return "Cannot create the following file: '" + path + "'\n" + cause;
}

std::string NodeText(pugi::xml_node node) { return tavelo::Utf8ToCp1252(tavelo::xml::NodeText(node)); }

std::string FirstChildText(pugi::xml_node node) {
  pugi::xml_node first = node.first_child();
  if (!first) throw StructureError(std::string("element '") + node.name() + "' has no child node");
  return NodeText(first);
}

bool ReadNamedValue(pugi::xml_node child, std::string_view name, std::string& value) {
  std::optional<std::string> text = tavelo::xml::NamedValue(child, name);
  if (!text) return false;
  value = tavelo::Utf8ToCp1252(*text);
  return true;
}

void ReadNamedValues(pugi::xml_node element, std::initializer_list<NamedValue> values) {
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    for (const NamedValue& v : values) {
      // The first slot whose name matches takes the child, and the later slots are not tried for
      // it.
      if (ReadNamedValue(child, v.name, *v.value)) break;
    }
  }
}

}  // namespace builder
