// What the window asks of the X session itself, beyond what SDL tells: why a display cannot
// be reached, whether GL there could only draw in software, and full screen where no window
// manager runs.
#pragma once

#include <SDL.h>

#include <string>

namespace panel {

// Why DISPLAY gives no window, in words that name it and say what to look at.
std::string describe_unreachable_display();

// True when the X server under window offers no direct rendering (neither DRI3, DRI2 nor
// NVIDIA's GLX): GL there is Mesa's software rasteriser, as on Xvfb, Xvnc or a remote X.
bool x_gl_is_software(SDL_Window* window);

// Names window on its X server: _NET_WM_NAME in UTF-8, and WM_NAME, which is Latin-1 by its
// definition, in plain ASCII for window managers that know only that one. SDL 2.26 sets both
// through the C locale, which has no UTF-8: the dash went out as Latin-1, and no _NET_WM_NAME.
void name_x_window(SDL_Window* window, const std::string& utf8, const std::string& ascii);

// SDL 2.26 leaves full screen on X to the window manager (_NET_WM_STATE_FULLSCREEN); with none,
// as when xinit starts the program alone on a prop's screen, no one answers and the window keeps
// its windowed size. There the window is laid over the whole screen, or back to windowed
// (windowed_w x windowed_h, centred), by the program itself. Under a window manager, or on
// another video driver, it does nothing.
void place_unmanaged_x_window(SDL_Window* window, bool full, int windowed_w, int windowed_h);

// While it lives, an X error that says a wake-up reached a window already gone is not the end
// of the program. SDL 2.26 wakes its event wait by sending an event to the window over a
// second connection; should the window be destroyed meanwhile, Xlib's default handler would
// end the program with status 1 as it closes. Every other error goes on to the handler before.
// Made before SDL starts its video: SDL keeps the handler it finds, calls it from its own and
// puts it back before it closes its connections, where such an error comes to light.
class XWakeupsForgiven {
 public:
  XWakeupsForgiven();
  ~XWakeupsForgiven();
  XWakeupsForgiven(const XWakeupsForgiven&) = delete;
  XWakeupsForgiven& operator=(const XWakeupsForgiven&) = delete;
};

}  // namespace panel
