/*
 * Builds the message of an object-model failure from the failing member and, when one is given,
 * its reason.
 */
#include "OfficeError.h"

namespace tavelo::office {

namespace {
// "Shape.Fill" and "no file" give "Shape.Fill: no file"; an empty reason leaves only "Shape.Fill".
std::string Describe(std::string_view member, std::string_view reason) {
  std::string text(member);
  if (!reason.empty()) {
    text += ": ";
    text += reason;
  }
  return text;
}
}  // namespace

OfficeError::OfficeError(std::string_view member, std::string_view reason)
    : std::runtime_error(Describe(member, reason)), member_(member), reason_(reason) {}

OfficeError::~OfficeError() = default;

}  // namespace tavelo::office
