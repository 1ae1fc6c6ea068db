#include "apps/launcher/realtime_run.h"

#include <utility>

#include "operation/program_sequence.h"
#include "platform/realtime/realtime_services.h"
#include "platform/realtime/tick_clock.h"

namespace panel {

RunEnded run_realtime(RealtimeHost& host, RunOptions& options, Framebuffer& fb,
                      const RunObservers& observers) {
  RealtimeServices pc(host, std::move(options.keys),
                      options.clock_start.value_or(ticks_since_midnight()), observers);
  try {
    run_program(pc, fb);
  } catch (const RunEnded& ended) {
    return ended;
  }
}

}  // namespace panel
