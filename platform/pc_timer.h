// The PC's timer chip and the BIOS tick it drives: 1193182 / 65536 ticks a second (about
// 18.2065), whichever clock counts them, a real one or a movie's.
#pragma once

#include <cstdint>

namespace panel {

inline constexpr std::uint64_t kTimerHz = 1193182;     // the timer chip's input clock
inline constexpr std::uint64_t kTimerDivisor = 65536;  // timer counts per BIOS tick

}  // namespace panel
