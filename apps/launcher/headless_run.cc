#include "apps/launcher/headless_run.h"

#include <utility>

#include "operation/program_sequence.h"
#include "platform/headless/headless_services.h"

namespace panel {

RunEnded run_headless(KeyScript script, std::uint16_t clock_start, Framebuffer& fb,
                      const RunObservers& observers) {
  HeadlessServices pc(std::move(script), clock_start, observers);
  try {
    run_program(pc, fb);
  } catch (const RunEnded& ended) {
    return ended;
  }
}

}  // namespace panel
