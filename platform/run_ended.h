#pragma once

#include <cstdint>

namespace panel {

// Unwinds the run to the entry point: the program called exit_program, or its input is over
// (a key script that holds no more keys, a window that was closed).
struct RunEnded {
  bool by_program;         // exit_program was called, after the final clear_screen
  std::uint8_t exit_code;  // the code the program passed; 0 when the input ended
};

}  // namespace panel
