// The operator's walk through the set-up table as a pure decision table: a state and a key in,
// the next state and the bands to invert out. The walk remembers only its position; the
// choices live on the screen.
#pragma once

#include <array>
#include <cstdint>

namespace panel {

enum class WalkPhase : std::uint8_t {
  HeadingWait,     // heading band of group inverted, waiting for ENTER
  OptionWait,      // an option of group shown
  SafeFixed,       // first visit of WEAPON STATUS: only SAFE can be taken
  ArmHeadingWait,  // WEAPON STATUS again, before ARMED is shown
  ArmedWait,       // ARMED shown: ENTER ends the walk
  SafeWait,        // SAFE shown during the arming: ENTER does nothing
  Done,
};

struct WalkState {
  WalkPhase phase;
  std::uint8_t group;   // 1 to 7
  std::uint8_t option;  // 0-based, in screen order; meaningful in OptionWait
  friend bool operator==(const WalkState&, const WalkState&) = default;
};

struct Band {
  std::int16_t x1, top, x2, rows;
  friend bool operator==(const Band&, const Band&) = default;
};

// Bands to invert, in order: a band left is restored before the next is inverted.
struct WalkStep {
  WalkState next;
  std::array<Band, 2> inversions;
  std::uint8_t inversion_count;
};

inline constexpr WalkState kWalkStart{WalkPhase::HeadingWait, 1, 0};

Band heading_band(int group);
Band option_band(int group, int option);

// Inverting this band enters kWalkStart.
Band walk_start_band();
WalkStep walk_transition(WalkState state, std::uint8_t key);

}  // namespace panel
