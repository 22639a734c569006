/*
 * Reads text out of a pugixml tree and integers out of text, keeping no state between calls.
 */
#include "XmlNode.h"

#include <algorithm>

namespace tavelo::xml {

bool IsText(pugi::xml_node node) { return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata; }

std::string NodeText(pugi::xml_node node) {
  if (IsText(node)) return node.value();
  std::string out;
  pugi::xml_node current = node.first_child();
  // Depth-first without recursion: step into a first child when there is one, otherwise climb
  // until an ancestor below node has a next sibling; getting back to node ends the walk.
  while (current) {
    if (IsText(current)) out += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    if (!current || current == node) break;
    current = current.next_sibling();
  }
  return out;
}

std::optional<std::string> NamedValue(pugi::xml_node child, std::string_view name) {
  // Only the first child's text counts: for <a>x<b>y</b></a> the value is "x", not "xy".
  if (child.type() != pugi::node_element || name != child.name() || !child.first_child()) return std::nullopt;
  return NodeText(child.first_child());
}

int32_t LeadingInteger(std::string_view text, LeadingBlanks blanks) {
  // Blanks are space and the controls tab through carriage return.
  std::size_t i = 0;
  if (blanks == LeadingBlanks::Skipped)
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  // Past INT32_MAX + 1 the value only clamps, so the digits stop mattering.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{INT32_MAX} + 1);
  // "-2147483648" clamps at 2147483648 and negates to INT32_MIN exactly; "99999999999" ends at
  // INT32_MAX.
  if (negative) value = -value;
  return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

}  // namespace tavelo::xml
