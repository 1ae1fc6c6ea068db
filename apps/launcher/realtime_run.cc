#include "apps/launcher/realtime_run.h"

#include <utility>

#include "operation/program_sequence.h"
#include "platform/realtime/realtime_services.h"

namespace panel {

RunEnded run_realtime(RealtimeHost& host, KeyScript script, std::uint16_t clock_start,
                      Framebuffer& fb) {
  RealtimeServices pc(host, std::move(script), clock_start);
  try {
    run_program(pc, fb);
  } catch (const RunEnded& ended) {
    return ended;
  }
}

}  // namespace panel
