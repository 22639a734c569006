// The one failure of the presentation program's object model: the member that failed, and why.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tavelo::office {

class OfficeError : public std::runtime_error {
 public:
  // member: "Object.Member" as the object model names it, such as "Shape.Fill" or "Slide.Export".
  OfficeError(std::string_view member, std::string_view reason);
  ~OfficeError() override;

  const std::string& Member() const { return member_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string member_;
  std::string reason_;
};

}  // namespace tavelo::office
