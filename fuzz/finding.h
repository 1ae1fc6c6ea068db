// A property a fuzz target checks has failed: say which, then abort, so that libFuzzer keeps
// the input and the replay of the kept inputs fails.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

[[noreturn]] inline void report(std::string_view what, std::string_view detail = {}) {
  std::string line = "finding: " + std::string(what);
  if (!detail.empty()) line += ": " + std::string(detail);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::abort();
}

}  // namespace fuzz
