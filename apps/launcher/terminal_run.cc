#include "apps/launcher/frontend_run.h"

namespace panel {

FrontendRun run_in_terminal(RunOptions&, Framebuffer&) {
  return {std::nullopt,
          "no display is available: the terminal frontend is not built yet; on a graphical "
          "session use --frontend window, or run without a display with --frontend headless "
          "--keys SCRIPT (see --help)"};
}

}  // namespace panel
