// The text helpers as members of the control: their log texts, the caller's text rewritten.
#include <new>

#include "ExportMembers.h"
#include "StructureValues.h"

namespace sv = tavelo::structure;

namespace {

// Numbers in log texts and XML values go through FormatNumber, so they get a decimal point and up
// to 15 significant digits whatever the locale.
std::string NumberText(double value) { return sv::FormatNumber(value); }

}  // namespace

// Runs one text helper for a member. Messages are pumped first, logText becomes currentOperation,
// and the helper's result replaces the caller's text and is returned. On success currentOperation
// is cleared. If the helper throws, the operation is logged, the caller's text stays as it was and
// an empty text comes back. Callers build logText before the rewrite, so it shows the input.
template <class Helper>
static std::string RunTextHelper(CExportMembers& control, std::string& text, const std::string& logText,
                                 Helper helper) {
  control.LetMessagesRun();
  control.currentOperation = logText;
  try {
    text = helper(text);
    control.currentOperation.clear();
    return text;
  } catch (...) {
    control.writeLog(control.currentOperation);
    return {};
  }
}

std::string CExportMembers::pReplace(std::string& strExpression, const std::string& strFind,
                                     const std::string& strReplace) {
  return RunTextHelper(*this, strExpression,
                       "pReplace strExpression=" + strExpression + " strFind=" + strFind + " strReplace=" + strReplace,
                       [&](const std::string& t) { return sv::pReplace(t, strFind, strReplace); });
}

std::string CExportMembers::replaceWithCarriageReturn(std::string& text) { return pReplace(text, "", "\r"); }

std::string CExportMembers::StringReplace(std::string& str) {
  return RunTextHelper(*this, str, "StringReplace str=" + str,
                       [](const std::string& t) { return sv::StringReplace(t); });
}

std::string CExportMembers::StringReplaceXML(std::string& str) {
  return RunTextHelper(*this, str, "StringReplaceXML str=" + str,
                       [](const std::string& t) { return sv::StringReplaceXML(t); });
}

std::string CExportMembers::TypedTextXML(std::string& str) {
  return RunTextHelper(*this, str, "TypedTextXML str=" + str,
                       [](const std::string& t) { return sv::TypedTextXML(t); });
}

std::string CExportMembers::validPath(std::string& strp) {
  return RunTextHelper(*this, strp, "validPath strp=" + strp, [](const std::string& t) { return sv::validPath(t); });
}

std::string CExportMembers::validString(std::string& strp) {
  return RunTextHelper(*this, strp, "validString strp=" + strp,
                       [](const std::string& t) { return sv::validString(t); });
}

std::string CExportMembers::noValidTag(std::string& strp) {
  return RunTextHelper(*this, strp, "noValidTag strp=" + strp,
                       [](const std::string& t) { return sv::noValidTag(t); });
}

// Whole numbers and doubles are turned into text and stored back into value, so a later call takes
// the string branch and returns the same text; for example 2.5 becomes "2.5". A Truth is written
// as "True" or "False", but value keeps its Truth.
std::string CExportMembers::formatXmlValue(XmlValue& value) {
  // Only numbers are rewritten: a text such as "2,000" stays as it was typed.
  if (const auto* whole = std::get_if<long long>(&value)) {
    std::string text = std::to_string(*whole);
    currentOperation.clear();
    value = text;
    return text;
  }
  if (const auto* number = std::get_if<double>(&value)) {
    std::string text = NumberText(*number);
    currentOperation.clear();
    value = text;
    return text;
  }
  if (const auto* truth = std::get_if<Truth>(&value)) return sv::FormatTruth(truth->value);
  return std::get<std::string>(value);
}

// The colour is logged through FormatNumber so the log line reads the same in any locale; a
// failure logs it and returns an empty text.
std::string CExportMembers::RGBToHex(double tag_color) {
  LetMessagesRun();
  currentOperation = "RGBToHex tag_color=" + NumberText(tag_color);
  try {
    return sv::RGBToHex(tag_color);
  } catch (...) {
    writeLog(currentOperation);
    return {};
  }
}
