#include "platform/realtime/realtime_run.h"

#include <utility>

#include "platform/realtime/realtime_services.h"
#include "platform/realtime/tick_clock.h"

namespace panel {
namespace {

// The blank screen between two runs of a loop, in the same host.
constexpr std::chrono::seconds kPauseBetweenRuns{3};

}  // namespace

RunEnded run_realtime(RealtimeHost& host, RealtimeRun run,
                      const std::function<void(PcServices&)>& program) {
  for (;;) {
    // Each run plays the script from its start; the last needs no copy.
    RealtimeServices pc(host, run.loop ? run.keys : std::move(run.keys),
                        run.clock_start.value_or(ticks_since_midnight()), run.observers);
    try {
      program(pc);
    } catch (const RunEnded& ended) {
      // Only the program's own exit starts it again; the user's ending ends the loop.
      if (!run.loop || !ended.by_program) return ended;
    }
    try {
      pc.rest(kPauseBetweenRuns);
    } catch (const RunEnded& ended) {
      return ended;
    }
  }
}

}  // namespace panel
