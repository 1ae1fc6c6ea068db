#include "apps/launcher/realtime_run.h"

#include <utility>

#include "operation/program_sequence.h"

namespace panel {

RunEnded run_realtime(RealtimeHost& host, RunOptions& options, Framebuffer& fb,
                      const RunObservers& observers) {
  // The program clears the screen as it starts and again before it exits.
  RealtimeRun run{options.loop ? options.keys : std::move(options.keys),
                  options.clock_start,
                  observers,
                  options.loop,
                  std::move(options.start_at),
                  options.cues};
  return run_realtime(host, run, [&fb](PcServices& pc) { run_program(pc, fb); });
}

}  // namespace panel
