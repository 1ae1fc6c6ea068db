// A run typed into a real frontend with --record and replayed headless: one scenario, typed by
// whichever typist the frontend takes its keys from (tmux into a pane, xdotool into a window).
#pragma once

#include <string>
#include <string_view>

#include "tests/support/program_runner.h"

namespace panel::testing {

// How one tool names the keys the scenario types.
struct KeyNames {
  const char* enter;
  const char* space;
};
inline constexpr KeyNames kTmuxKeys{"Enter", "Space"};
inline constexpr KeyNames kXdotoolKeys{"Return", "space"};

// The key of the script's own spelling (a letter, ENTER or SPACE) as a tool names it.
std::string named(std::string_view key, const KeyNames& names);

// One who types into a frontend.
class Typist {
 public:
  virtual ~Typist() = default;
  // One key, in the key script's spelling.
  virtual void type(std::string_view key) = 0;
  // Ends the run as the frontend's user would; returns once the program has written its dump.
  virtual void end() = 0;
};

// The unit key, a walk with SPACE choices to ARMED and two bursts of firing, each key typed once
// the recording shows the one before taken (the type-ahead holds 15); then the run is ended.
// The recording holds the keys typed, the bursts fired, and its headless replay leaves the
// memory of the dump, byte for byte.
void type_and_replay(Typist& typist, const testing::Program& program, const std::string& recording,
                     const std::string& dump);

}  // namespace panel::testing
