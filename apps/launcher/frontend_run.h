// A run on one of the real-time frontends: how it ended, or why the frontend could not start.
#pragma once

#include <optional>
#include <string>

#include "apps/launcher/options.h"
#include "display/framebuffer.h"
#include "platform/run_ended.h"

namespace panel {

struct FrontendRun {
  std::optional<RunEnded> ended;  // empty when the frontend could not start
  std::string failure;            // why not, for the user
};

// The run in a window on the graphical session.
FrontendRun run_in_window(RunOptions& options, Framebuffer& fb);
// The run in the terminal the program was started from.
FrontendRun run_in_terminal(RunOptions& options, Framebuffer& fb);

}  // namespace panel
