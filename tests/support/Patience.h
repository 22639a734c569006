// How long a test waits for an event of the program it drives (a process gone, a window shown, a
// page answered). Machines running the suite are shared and often loaded, so no wait has a fixed
// length of its own: every wait may last until shortly before CTest would end the test (its TIMEOUT,
// passed as TAVELO_TEST_TIMEOUT in seconds), and a wait that ends without its event can still say
// which event it waited for.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace testpatience {

using Clock = std::chrono::steady_clock;

inline const Clock::time_point kStarted = Clock::now();

// When every wait of this test process gives up: its CTest time less a tenth (at least 10 s) for
// the failure to be reported.
inline Clock::time_point Deadline() {
  static const Clock::time_point deadline = [] {
    long seconds = 120;
    if (const char* text = std::getenv("TAVELO_TEST_TIMEOUT")) {
      char* end = nullptr;
      const long given = std::strtol(text, &end, 10);
      if (end != text && given > 0) seconds = given;
    }
    const long margin = std::max(10L, seconds / 10);
    return kStarted + std::chrono::seconds(std::max(seconds - margin, 5L));
  }();
  return deadline;
}

// What is left of the patience (never negative).
inline std::chrono::milliseconds Left() {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline() - Clock::now());
  return std::max(left, std::chrono::milliseconds(0));
}

}  // namespace testpatience
