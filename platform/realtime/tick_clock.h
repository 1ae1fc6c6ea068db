// The PC's time-of-day count on a host clock: 1193182 / 65536 ticks a second (about 18.2065),
// counted from a fixed instant, the low 16 bits read as the BIOS gives them.
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/pc_timer.h"

namespace panel {

using HostClock = std::chrono::steady_clock;

// One refresh of a 60 Hz display: how often a real-time host that is told no other draws.
inline constexpr HostClock::duration kRefresh = std::chrono::microseconds(16667);

class TickClock {
 public:
  // The count reads start_count at origin and moves on one tick every 65536 / 1193182 s.
  TickClock(HostClock::time_point origin, std::uint16_t start_count)
      : origin_(origin), start_count_(start_count) {}

  // Whole ticks gone by since origin; 0 before it.
  std::uint64_t ticks_at(HostClock::time_point t) const;
  // The first instant at which ticks_at reaches tick.
  HostClock::time_point time_of(std::uint64_t tick) const;
  // What the BIOS would report at t: the low 16 bits of the count.
  std::uint16_t count_at(HostClock::time_point t) const {
    return static_cast<std::uint16_t>(start_count_ + ticks_at(t));
  }

 private:
  HostClock::time_point origin_;
  std::uint16_t start_count_;
};

// The BIOS count starts at midnight; its low 16 bits for the local time now.
std::uint16_t ticks_since_midnight();

}  // namespace panel
