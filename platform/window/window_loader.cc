#include "platform/window/window_loader.h"

#include <array>

#include "platform/modules/module_loader.h"

namespace panel {
namespace {

// What the module needs that a machine may lack, and the Debian package that brings it.
// clang-format off
constexpr std::array<NeededLibrary, 2> kNeeded{{
  {"libSDL2-2.0.so.0", "libSDL2", "libsdl2-2.0-0"},
  {"libX11.so.6",      "libX11",  "libx11-6"},
}};
// clang-format on

}  // namespace

WindowOpening open_window(const ScreenView& view, const WindowSettings& settings) {
  const OpenedModule opened =
      open_module(kWindowModuleFile, kOpenWindowSymbol, "the window", kNeeded);
  if (opened.entry == nullptr) return {nullptr, opened.failure};
  WindowOpening opening;
  reinterpret_cast<OpenWindowEntry>(opened.entry)(&view, &settings, &opening);
  return opening;
}

}  // namespace panel
