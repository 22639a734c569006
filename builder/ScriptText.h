// Values from the structure document as they are put into ActionScript statements.
#pragma once

#include <string>
#include <string_view>

namespace builder {

// For a quoted field: the text escaped in full, so that the player receives it unchanged. Texts
// longer than one SWF action can hold come out as pieces joined by '+'.
std::string EscapeScriptText(std::string_view text);

// For a quoted field the export control has already escaped (run texts, picture and fill paths):
// kept as it is, only made well-formed. An unescaped apostrophe gets its backslash, a raw line
// break becomes \n, and a backslash that escapes nothing (at the end, before a line break, or
// before an escape the compiler refuses, \x00 and \u0000) is doubled.
std::string MendScriptText(std::string_view text);

// True for a plain decimal number the compiler reads as one literal: optional minus, digits with
// an optional fraction, optional exponent.
bool IsScriptNumber(std::string_view text);

// For an unquoted field: the value without surrounding blanks when it is a number, else fallback.
std::string ScriptNumber(std::string_view text, std::string_view fallback);

// For a number that completes a variable name: decimal digits only, else fallback.
std::string ScriptNameNumber(std::string_view text, std::string_view fallback);

}  // namespace builder
