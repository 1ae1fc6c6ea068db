// A run on the real clock as the programs start one, through a host that a real-time stand-in
// opened (a window, a terminal, the page): the program given the PC it runs on, with the keys
// of a script played first on real ticks. Everything else of the real clock stays inside
// platform/realtime/.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/key_script/key_script.h"
#include "platform/pc_services.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"

namespace panel {

class RealtimeHost;
class CueSource;

// The end-of-run pause before each Temp row: a counted loop on the PC, a fixed time here.
inline constexpr std::chrono::milliseconds kDelayPause{50};

struct RealtimeRun {
  KeyScript keys;  // played from its start by each run
  // The BIOS count at the start; the time of day's when none is given.
  std::optional<std::uint16_t> clock_start;
  RunObservers observers;
  // After each exit of the program's own, a pause on the blank screen it left, then the program
  // again, until the user ends it there.
  bool loop = false;
  // Each run starts at the state after this script, reached at once on the virtual clock;
  // the keys then play from there.
  KeyScript start_at{};
  // Show control's cues, if any.
  CueSource* cues = nullptr;
};

// The program on the real clock through host until it exits or the user ends it (with loop,
// until the user ends it); how it ended.
RunEnded run_realtime(RealtimeHost& host, const RealtimeRun& run,
                      const std::function<void(PcServices&)>& program);

// Where a run on the real clock starts its BIOS count when none is given: at the ticks since
// midnight, as the PC's does.
std::uint16_t real_clock_start();

}  // namespace panel
