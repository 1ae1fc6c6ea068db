#include "apps/launcher/realtime_run.h"

#include <utility>

#include "operation/program_sequence.h"

namespace panel {

RunEnded run_realtime(RealtimeHost& host, RunOptions& options, Framebuffer& fb,
                      const RunObservers& observers) {
  RealtimeRun run{options.loop ? options.keys : std::move(options.keys), options.clock_start,
                  observers, options.loop, [&fb] { clear_screen(fb); }};
  return run_realtime(host, std::move(run), [&fb](PcServices& pc) { run_program(pc, fb); });
}

}  // namespace panel
