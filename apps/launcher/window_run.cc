#include "apps/launcher/frontend_run.h"

namespace panel {

FrontendRun run_in_window(RunOptions&, Framebuffer&) {
  return {std::nullopt, "the window frontend is not built yet"};
}

}  // namespace panel
