// A run on one of the real-time frontends: how it ended, or why the frontend could not start.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "apps/launcher/options.h"
#include "display/framebuffer.h"
#include "platform/readout/screen_reading.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"

namespace panel {

struct FrontendRun {
  std::optional<RunEnded> ended;  // empty when the frontend could not start
  std::string failure;            // why not, for the user, with the ways on
  std::string cause;              // why not, alone: for a notice that goes on another way
};

// What the launcher does once the frontend is there and the run begins: the outputs may
// replace what was at their paths from then on, and not while the run can still be refused.
using AtRunStart = std::function<void()>;
// What the launcher does once the run has ended, while the frontend still holds the screen:
// writes the outputs, so that nothing between the end and the last file lets a signal in
// through a terminal already handed back.
using AtRunEnd = std::function<void()>;

// The run in a window on the graphical session. Should the display go away under it,
// display_lost is called there and then (the picture it showed is intact), and the program
// ends with kExitDisplayLost.
FrontendRun run_in_window(RunOptions& options, Framebuffer& fb, const AtRunStart& at_start,
                          const AtRunEnd& at_end, const AtRunEnd& display_lost,
                          const RunObservers& observers);
// The run in the terminal the program was started from; reading, the run's, is what the text
// and the lines show.
FrontendRun run_in_terminal(RunOptions& options, Framebuffer& fb, ReadingSource& reading,
                            const AtRunStart& at_start, const AtRunEnd& at_end,
                            const RunObservers& observers);

}  // namespace panel
