// The live part of the status screen: idle passes, firing steps paced by the clock, the two
// counters, the Temp and R(M) bars and the warning at low rounds.
#pragma once

#include <cstdint>

#include "display/framebuffer.h"
#include "platform/pc_services.h"

namespace panel {

struct FiringState {
  std::uint16_t rounds = 500;
  std::uint16_t time_units = 10000;  // 1/300 s of firing left at full rate: 20 per round
  std::uint16_t shown_rounds_hundreds = 5;
  std::uint16_t shown_rounds_tens = 0;
  std::uint16_t shown_time_tens = 3;
  std::uint16_t shown_time_units = 3;
  std::uint16_t shown_time_tenths = 3;
  std::uint16_t heat_level = 158;  // the Temp row the next heating step lights
  std::uint16_t idle_count = 0;
  std::uint16_t seed = 0x3947;
  std::uint16_t range_top = 0;
};

inline constexpr std::uint16_t kHeatLimit = 100;  // heating only while above
inline constexpr std::uint16_t kHeatRest = 158;   // cooling only while below

// Runs from the finished status screen until the step that brings the rounds to 0.
FiringState run_firing_loop(PcServices& pc, Framebuffer& fb);

void range_random(FiringState& state);
void draw_range_bar(Framebuffer& fb, const FiringState& state);
void erase_range_bar(Framebuffer& fb);
void show_rounds(Framebuffer& fb, FiringState& state);
void show_time(Framebuffer& fb, FiringState& state);

}  // namespace panel
