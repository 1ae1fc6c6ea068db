#pragma once

#include <string>

namespace panel {

// How writing one output file went.
struct WriteOutcome {
  std::string error;  // empty when the file is in place; else "cannot write PATH: REASON"

  bool ok() const { return error.empty(); }
};

}  // namespace panel
