#include "apps/icon/unit_icon.h"
#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/frontend_run.h"
#include "apps/launcher/realtime_run.h"
#include "apps/launcher/strip_font.h"
#include "platform/window/window_loader.h"

namespace panel {
namespace {

constexpr int kIconSize = 48;

// The window takes its icon as words of 0xAARRGGBB.
ArgbImage window_icon(Rgb lit) {
  const IconImage icon = unit_icon(UnitLetter::A, kIconSize, lit);
  ArgbImage image{icon.size, icon.size, {}};
  image.pixels.reserve(icon.rgba.size() / 4);
  for (std::size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
    image.pixels.push_back(std::uint32_t{icon.rgba[i + 3]} << 24 |
                           std::uint32_t{icon.rgba[i]} << 16 |
                           std::uint32_t{icon.rgba[i + 1]} << 8 | icon.rgba[i + 2]);
  }
  return image;
}

}  // namespace

FrontendRun run_in_window(RunOptions& options, Framebuffer& fb, const AtRunStart& at_start,
                          const AtRunEnd& at_end, const AtRunEnd& display_lost,
                          const RunObservers& observers) {
  const DisplayOptions& display = options.display;
  WindowSettings settings;
  settings.program = PANEL_PROGRAM;
  settings.phosphor = display.phosphor;
  settings.aspect = display.aspect;
  settings.scale = display.scale;
  settings.fullscreen = display.fullscreen;
  settings.present = display.present;
  settings.view = display.view;
  settings.kiosk = display.kiosk;
  settings.demo = options.demo;
  settings.icon = window_icon(lit_color(display.phosphor));
  if (!display.kiosk) settings.strip_font = strip_font();
  settings.display_lost = display_lost;
  settings.look = display.look;
  WindowOpening opened = open_window(framebuffer_view(fb), settings);
  if (!opened.host) {
    return {std::nullopt,
            "no display is available: " + opened.failure +
                "; in a terminal use --frontend terminal, or run without a display "
                "with --frontend headless --keys SCRIPT (see --help)",
            opened.failure};
  }
  at_start();
  const RunEnded ended = run_realtime(*opened.host, options, fb, observers);
  at_end();
  return {ended, {}, {}};
}

}  // namespace panel
