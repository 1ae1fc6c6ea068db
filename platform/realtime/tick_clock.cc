#include "platform/realtime/tick_clock.h"

#include <ctime>

namespace panel {
namespace {

using Micros = std::chrono::microseconds;

// A tick is 65536 / 1193182 s = 32768e6 / 596591 µs. Whole periods of 596591 ticks are split
// off so that the rest fits 64 bits for as long as a run can last.
constexpr std::uint64_t kTicksPerPeriod = kTimerHz / 2;                  // 596591
constexpr std::uint64_t kMicrosPerPeriod = kTimerDivisor / 2 * 1000000;  // 32768e6

}  // namespace

std::uint64_t TickClock::ticks_at(HostClock::time_point t) const {
  if (t <= origin_) return 0;
  const auto us = static_cast<std::uint64_t>(std::chrono::floor<Micros>(t - origin_).count());
  return us / kMicrosPerPeriod * kTicksPerPeriod +
         us % kMicrosPerPeriod * kTicksPerPeriod / kMicrosPerPeriod;
}

HostClock::time_point TickClock::time_of(std::uint64_t tick) const {
  // Rounded up, so that ticks_at(time_of(n)) is n and not one short.
  const std::uint64_t rest = tick % kTicksPerPeriod * kMicrosPerPeriod;
  const std::uint64_t us =
      tick / kTicksPerPeriod * kMicrosPerPeriod + (rest + kTicksPerPeriod - 1) / kTicksPerPeriod;
  return origin_ + Micros(static_cast<Micros::rep>(us));
}

std::uint16_t ticks_since_midnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const auto seconds = static_cast<std::uint64_t>(local.tm_hour) * 3600 +
                       static_cast<std::uint64_t>(local.tm_min) * 60 +
                       static_cast<std::uint64_t>(local.tm_sec);
  return static_cast<std::uint16_t>(seconds * kTimerHz / kTimerDivisor);
}

}  // namespace panel
