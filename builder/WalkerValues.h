// How the walker and the element handlers read the structure document.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace builder {

// A structure node the walker needed is missing (no attribute, no child node).
class StructureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure the user is told about in its own words: a file that cannot be written, a structure
// beyond what a movie or the walk can hold.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message for a file of the output that could not be written: its path and the cause.
std::string CannotCreateMessage(const std::string& path, const std::string& cause);

// The DOM text of a node (a text node's value, or every text below an element joined), converted
// from the document's Unicode to Windows-1252.
std::string NodeText(pugi::xml_node node);

// The text of the node's first child node; a node without children raises StructureError.
std::string FirstChildText(pugi::xml_node node);

// The common rule for one child: an element named exactly `name` that has child nodes sets
// `value` to the text of its first child node. True when it did.
bool ReadNamedValue(pugi::xml_node child, std::string_view name, std::string& value);

struct NamedValue {
  std::string_view name;
  std::string* value;
};

// The common rule over every child of `element`, in document order (a later child wins).
void ReadNamedValues(pugi::xml_node element, std::initializer_list<NamedValue> values);

}  // namespace builder
