// Reading the document tree (the DOM substitute): a node's text, the named-value rule, and the
// leading integer of a text. Every reader of the program's XML files reads through these.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tavelo::xml {

// Character data: a text or CDATA node.
bool IsText(pugi::xml_node node);

// The DOM's text of a node: a text node's value, or every text below an element joined in
// document order. Walked without recursion, so any depth of nesting reads with a fixed stack.
std::string NodeText(pugi::xml_node node);

// The named-value rule: when `child` is an element named exactly `name` (case-sensitive) that has
// child nodes, the text of its first child node; otherwise nothing.
std::optional<std::string> NamedValue(pugi::xml_node child, std::string_view name);

// Whether blanks before the sign or digits are passed over or end the number.
enum class LeadingBlanks { Skipped, Kept };

// The leading decimal integer of a text: an optional sign and the digits after it, 0 when there
// are none, clamped to the 32-bit range.
int32_t LeadingInteger(std::string_view text, LeadingBlanks blanks = LeadingBlanks::Skipped);

}  // namespace tavelo::xml
