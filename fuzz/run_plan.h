// A whole run as the fuzzer plans it, and what it showed, in terms that both display
// variants' builds share. Each variant's core is compiled into a namespace of its own for the
// fuzzer, so that both run side by side in one process; nothing here names either.
#pragma once

#include <cstdint>
#include <vector>

namespace fuzz {

struct PlannedKey {
  std::uint8_t code;
  std::uint32_t pause_before;  // ticks after the key before it was taken
};

struct RunPlan {
  std::uint16_t clock_start = 0;
  std::vector<PlannedKey> keys;
  std::uint32_t trailing_pause = 0;
};

struct RunSeen {
  bool by_program = false;  // the program exited, rather than running out of keys
  std::uint8_t exit_code = 0;
  // The top 256 rows each time a key was taken, and once more when the run had ended.
  std::vector<std::uint64_t> frames;
};

// The whole program on the headless stand-in, checked as it goes (see run_checks.h).
RunSeen run_400(const RunPlan& plan);
RunSeen run_480(const RunPlan& plan);

}  // namespace fuzz
