// Where the run stands, as a stand-in can tell from outside: from the keys the program has
// taken, from whether it polls (only the firing loop does) and from whether it pauses without
// looking at the keyboard (only the cool-down does). Enough to tell a newcomer which keys the
// program takes now, with no look into the program itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace panel {

enum class ProgramStage : std::uint8_t {
  NamingUnit,  // waiting for a to d
  Walking,     // the set-up table
  Firing,      // the status screen
  Cooling,     // after the last round: the Temp bar cools, and no key is read meanwhile
  Ending,      // two keys end the run
};
inline constexpr int kProgramStages = static_cast<int>(ProgramStage::Ending) + 1;

class StageGuess {
 public:
  ProgramStage stage() const { return stage_; }
  // The program waits for a key: after the firing, the first wait ends the cooling.
  void reading() {
    if (polled_) stage_ = ProgramStage::Ending;
  }
  // The program looks for a key without waiting.
  void polling() {
    polled_ = true;
    stage_ = ProgramStage::Firing;
  }
  // The program pauses without looking at the keyboard: after the firing, only the cool-down
  // does, and keys typed meanwhile wait to be taken as the two that end the run.
  void pausing() {
    if (stage_ == ProgramStage::Firing) stage_ = ProgramStage::Cooling;
  }
  // The program took the key code while it waited for one.
  void took(std::uint8_t code) {
    if (stage_ == ProgramStage::NamingUnit && code >= 'a' && code <= 'd') {
      stage_ = ProgramStage::Walking;
    }
  }

 private:
  ProgramStage stage_ = ProgramStage::NamingUnit;
  bool polled_ = false;
};

// The keys the program takes at a stage, in a line.
constexpr std::string_view stage_keys(ProgramStage stage) {
  switch (stage) {
    case ProgramStage::NamingUnit:
      return "a, b, c or d names the unit";
    case ProgramStage::Walking:
      return "Enter takes a heading or an option, Space shows the next option";
    case ProgramStage::Firing:
      return "Space starts and stops firing";
    case ProgramStage::Cooling:
      return "the Temp bar cools down before any key is read";
    case ProgramStage::Ending:
      return "any two keys end the run";
  }
  return {};
}

}  // namespace panel
