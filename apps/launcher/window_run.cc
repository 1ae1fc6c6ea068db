#include <memory>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/realtime_run.h"
#include "platform/window/window_host.h"

namespace panel {

FrontendRun run_in_window(RunOptions& options, Framebuffer& fb, const AtRunEnd& at_end,
                          const AtRunEnd& display_lost) {
  const WindowSettings settings{
      PANEL_PROGRAM,         options.display.phosphor,   options.display.aspect,
      options.display.scale, options.display.fullscreen, options.display.kiosk,
      display_lost};
  auto opened = WindowHost::open(framebuffer_view(fb), settings);
  if (auto* failure = std::get_if<std::string>(&opened)) {
    return {std::nullopt,
            "no display is available: " + *failure +
                "; in a terminal use --frontend terminal, or run without a display with "
                "--frontend headless --keys SCRIPT (see --help)",
            *failure};
  }
  WindowHost& host = *std::get<std::unique_ptr<WindowHost>>(opened);
  const RunEnded ended = run_realtime(host, options, fb);
  at_end();
  return {ended, {}, {}};
}

}  // namespace panel
