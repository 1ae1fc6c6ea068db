#include "platform/realtime/realtime_run.h"

#include <optional>
#include <utility>

#include "platform/realtime/cue_source.h"
#include "platform/realtime/realtime_services.h"
#include "platform/realtime/tick_clock.h"

namespace panel {
namespace {

// The blank screen between two runs of a loop, in the same host.
constexpr std::chrono::seconds kPauseBetweenRuns{3};

}  // namespace

RunEnded run_realtime(RealtimeHost& host, const RealtimeRun& run,
                      const std::function<void(PcServices&)>& program) {
  std::optional<KeyScript> cued;
  for (;;) {
    // Each run plays the script from its start; a cue plays none after its own.
    RealtimeServices pc(host, cued ? KeyScript{} : run.keys,
                        run.clock_start.value_or(ticks_since_midnight()), run.observers,
                        {cued ? KeyScript(std::move(*cued)) : run.start_at, run.cues});
    cued.reset();
    try {
      program(pc);
    } catch (const RunEnded& ended) {
      // Only the program's own exit starts it again; the user's ending ends the loop.
      if (!run.loop || !ended.by_program) return ended;
    } catch (CueStartAt& cue) {
      cued = std::move(cue.script);
      continue;
    }
    try {
      pc.rest(kPauseBetweenRuns);
    } catch (const RunEnded& ended) {
      return ended;
    } catch (CueStartAt& cue) {
      cued = std::move(cue.script);
    }
  }
}

std::uint16_t real_clock_start() {
  return ticks_since_midnight();
}

}  // namespace panel
