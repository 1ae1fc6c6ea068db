#include <string>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/realtime_run.h"
#include "platform/terminal/terminal_opening.h"

namespace panel {
namespace {

std::string no_terminal(const std::string& why) {
  return "no display is available: " + why +
         "; run it in a terminal, on a graphical session with --frontend window, or without a "
         "display with --frontend headless --keys SCRIPT (see --help)";
}

}  // namespace

FrontendRun run_in_terminal(RunOptions& options, Framebuffer& fb, ReadingSource& reading,
                            const AtRunStart& at_start, const AtRunEnd& at_end,
                            const RunObservers& observers) {
  const TerminalSettings settings{options.terminal.graphics, options.terminal.symbols,
                                  options.display.phosphor, options.display.view, &reading};
  if (auto problem = settings_problem(settings)) return {std::nullopt, *problem, {}};
  const TerminalOpening opened = open_terminal(framebuffer_view(fb), settings);
  if (!opened.host) {
    if (opened.canvas_missing) return {std::nullopt, opened.failure, opened.failure};
    return {std::nullopt, no_terminal(opened.failure), opened.failure};
  }
  at_start();
  const RunEnded ended =
      run_realtime(*opened.host, options, fb,
                   opened.follows_run ? observers.and_then(opened.follows_run) : observers);
  at_end();  // before the terminal is handed back
  return {ended, {}, {}};
}

}  // namespace panel
