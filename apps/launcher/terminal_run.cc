#include <memory>
#include <string>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/realtime_run.h"
#include "platform/terminal/terminal_host.h"
#include "platform/terminal/terminal_session.h"

namespace panel {

FrontendRun run_in_terminal(RunOptions& options, Framebuffer& fb, const AtRunEnd& at_end) {
  std::string why;
  const std::unique_ptr<TerminalSession> session = TerminalSession::open(why);
  if (!session) {
    return {std::nullopt,
            "no display is available: " + why +
                "; run it in a terminal, on a graphical session with --frontend "
                "window, or without a display with --frontend headless --keys "
                "SCRIPT (see --help)",
            why};
  }
  TerminalHost host(*session, framebuffer_view(fb), options.display.phosphor);
  const RunEnded ended = run_realtime(host, options, fb);
  at_end();  // before the terminal is handed back
  return {ended, {}, {}};
}

}  // namespace panel
