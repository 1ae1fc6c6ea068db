#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/realtime_run.h"
#include "apps/launcher/unit_icon.h"
#include "apps/launcher/window_module.h"

namespace panel {
namespace {

constexpr int kIconSize = 48;

}  // namespace

FrontendRun run_in_window(RunOptions& options, Framebuffer& fb, const AtRunEnd& at_end,
                          const AtRunEnd& display_lost) {
  const DisplayOptions& display = options.display;
  const WindowSettings settings{
      PANEL_PROGRAM,      display.phosphor,
      display.aspect,     display.scale,
      display.fullscreen, display.present,
      display.view,       unit_icon(kIconSize, lit_color(display.phosphor)),
      display_lost};
  WindowOpening opened = open_window(framebuffer_view(fb), settings);
  if (!opened.host) {
    return {std::nullopt, "no display is available: " + opened.failure +
                              "; in a terminal use --frontend terminal, or run without a display "
                              "with --frontend headless --keys SCRIPT (see --help)"};
  }
  const RunEnded ended = run_realtime(*opened.host, options, fb);
  at_end();
  return {ended, {}};
}

}  // namespace panel
