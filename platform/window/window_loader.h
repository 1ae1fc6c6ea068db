// Opens the window module from the modules' folder (see module_loader.h), and the window
// through it. Linked into the programs; it knows SDL only by the names of the libraries the
// module needs.
#pragma once

#include "platform/screen_view.h"
#include "platform/window/window_module.h"
#include "platform/window/window_settings.h"

namespace panel {

// The window, or why there is none: the module or SDL missing is said in plain words.
WindowOpening open_window(const ScreenView& view, const WindowSettings& settings);

}  // namespace panel
