// The window as a module of its own (panel_window.so), opened with dlopen only when a window is
// to be shown, so that a headless or terminal run maps no SDL or X library. The module has one
// C entry point; both sides are built together, so C++ types may cross it.
#pragma once

#include <memory>
#include <string>

#include "platform/realtime/realtime_host.h"
#include "platform/screen_view.h"
#include "platform/window/window_settings.h"

namespace panel {

struct WindowOpening {
  std::unique_ptr<RealtimeHost> host;  // empty when no window could be opened
  std::string failure;                 // and why not, for the user
};

// The file name of the module and of its entry point; the _v suffix changes with the types.
inline constexpr const char* kWindowModuleFile = "panel_window.so";
inline constexpr const char* kOpenWindowSymbol = "panel_open_window_v1";
using OpenWindowEntry = void (*)(const ScreenView* view, const WindowSettings* settings,
                                 WindowOpening* opening);

}  // namespace panel

extern "C" void panel_open_window_v1(const panel::ScreenView* view,
                                     const panel::WindowSettings* settings,
                                     panel::WindowOpening* opening);
