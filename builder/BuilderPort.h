// What the builder shows while it works: the status line and the progress bar. The converter's
// dialog implements it; the builder never touches a window itself.
#pragma once

#include <string>

class CBuilderPort {
 public:
  virtual ~CBuilderPort() = default;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetProgressRange(int lower, int upper) = 0;
  virtual void SetProgressPosition(int position) = 0;
};
