#include "apps/launcher/realtime_run.h"

#include <utility>

#include "operation/program_sequence.h"
#include "platform/realtime/realtime_services.h"
#include "platform/realtime/tick_clock.h"

namespace panel {

RunEnded run_realtime(RealtimeHost& host, RunOptions& options, Framebuffer& fb,
                      const RunObservers& observers) {
  for (;;) {
    // Each run plays the script from its start; the last needs no copy.
    RealtimeServices pc(host, options.loop ? options.keys : std::move(options.keys),
                        options.clock_start.value_or(ticks_since_midnight()), observers);
    try {
      run_program(pc, fb);
    } catch (const RunEnded& ended) {
      // Only the program's own exit starts it again; the user's ending ends the loop.
      if (!options.loop || !ended.by_program) return ended;
    }
    try {
      pc.rest(kPauseBetweenRuns);
    } catch (const RunEnded& ended) {
      return ended;
    }
    clear_screen(fb);  // as the mode switch leaves it
  }
}

}  // namespace panel
