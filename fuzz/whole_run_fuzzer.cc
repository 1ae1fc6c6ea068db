// Any bytes as a whole run of both programs: a clock start, a trailing pause, then keys with
// the pauses before them. Each variant checks its display memory as it goes (run_checks.h),
// and both must show the same top 256 rows at every key and at the end.
//
// Read through FuzzedDataProvider, whose numbers come from the end of the input: the clock
// start (two bytes), the trailing pause, then for each key its pause and the key. A pause is
// one byte, odd for a pause that two more bytes give (0 to 2000 ticks); a key is one byte,
// below 0xF0 for one of the keys the program takes, else the next byte is the code.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/finding.h"
#include "fuzz/run_plan.h"

namespace {

// Enough keys for the walk, a few starts and stops and the two at the end; the pauses keep
// every run to a few thousand ticks.
constexpr std::size_t kMostKeys = 48;
constexpr std::uint32_t kLongestPause = 2000;
// ENTER and SPACE come most often, so that runs reach the status screen and the end.
constexpr std::array<std::uint8_t, 8> kTakenKeys{13, 32, 13, 32, 'a', 'b', 'c', 'd'};

std::uint32_t pause(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, kLongestPause) : 0;
}

std::uint8_t key(FuzzedDataProvider& in) {
  const auto pick = in.ConsumeIntegral<std::uint8_t>();
  if (pick < 0xF0) return kTakenKeys[pick % kTakenKeys.size()];
  return in.ConsumeIntegral<std::uint8_t>();
}

fuzz::RunPlan plan_of(FuzzedDataProvider& in) {
  fuzz::RunPlan plan;
  plan.clock_start = in.ConsumeIntegral<std::uint16_t>();
  plan.trailing_pause = pause(in);
  while (in.remaining_bytes() > 0 && plan.keys.size() < kMostKeys) {
    const std::uint32_t before = pause(in);
    plan.keys.push_back({key(in), before});
  }
  return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const fuzz::RunPlan plan = plan_of(in);
  const fuzz::RunSeen interleaved = fuzz::run_400(plan);
  const fuzz::RunSeen linear = fuzz::run_480(plan);
  if (interleaved.by_program != linear.by_program || interleaved.frames != linear.frames) {
    std::size_t first = 0;
    while (first < interleaved.frames.size() && first < linear.frames.size() &&
           interleaved.frames[first] == linear.frames[first]) {
      ++first;
    }
    fuzz::report("the two variants show different pictures", "from look " + std::to_string(first));
  }
  return 0;
}
