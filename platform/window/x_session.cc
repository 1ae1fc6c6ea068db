#include "platform/window/x_session.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>

#include "platform/environment.h"

namespace panel {
namespace {

// The display's number when DISPLAY names one on this machine (":1", ":1.0", "unix:1").
std::string local_display_number(std::string_view display) {
  if (display.starts_with("unix:")) display.remove_prefix(4);
  if (!display.starts_with(':')) return {};
  display.remove_prefix(1);
  return std::string(display.substr(0, display.find('.')));
}

using ErrorHandler = int (*)(::Display*, XErrorEvent*);
ErrorHandler g_before = nullptr;

int forgive_late_wakeup(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_before != nullptr ? g_before(display, error) : 0;
}

int ignore_error(::Display*, XErrorEvent*) {
  return 0;
}

// The window a property of w names, None when it names none; a window gone meanwhile (left
// named by a window manager that died) is no error.
::Window window_named(::Display* display, ::Window w, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XSync(display, False);
  const ErrorHandler before = XSetErrorHandler(ignore_error);
  const int read = XGetWindowProperty(display, w, property, 0, 1, False, XA_WINDOW, &type, &format,
                                      &items, &after, &data);
  XSync(display, False);
  XSetErrorHandler(before);
  ::Window named = None;
  if (read == Success && data != nullptr && type == XA_WINDOW && format == 32 && items == 1) {
    named = static_cast<::Window>(*reinterpret_cast<const unsigned long*>(data));
  }
  if (data != nullptr) XFree(data);
  return named;
}

// The EWMH's sign of a running window manager, the one SDL reads too: the root's
// _NET_SUPPORTING_WM_CHECK names a window of the manager's, which names itself.
bool window_manager_runs(::Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const ::Window own = window_named(display, DefaultRootWindow(display), check);
  return own != None && window_named(display, own, check) == own;
}

}  // namespace

XWakeupsForgiven::XWakeupsForgiven() {
  g_before = XSetErrorHandler(forgive_late_wakeup);
}

XWakeupsForgiven::~XWakeupsForgiven() {
  XSetErrorHandler(g_before);
  g_before = nullptr;
}

std::string describe_unreachable_display() {
  const char* name = std::getenv(kDisplayEnv.name);
  if (name == nullptr || *name == '\0') {
    return "DISPLAY is not set, and no console screen (kmsdrm) could be opened: " +
           std::string(SDL_GetError());
  }
  const std::string display = "the X display " + std::string(name) + " (DISPLAY)";
  if (::Display* open = XOpenDisplay(nullptr)) {
    XCloseDisplay(open);
    return display + " answers, but SDL cannot use it: " + std::string(SDL_GetError());
  }
  const std::string number = local_display_number(name);
  struct stat socket_file {};
  if (!number.empty() && stat(("/tmp/.X11-unix/X" + number).c_str(), &socket_file) != 0) {
    return display + " does not exist: no X server runs there";
  }
  return display +
         " refuses the connection or does not answer (is this user allowed there? "
         "see xhost and XAUTHORITY)";
}

bool x_gl_is_software(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  int opcode = 0, event = 0, error = 0;
  for (const char* direct : {"DRI3", "DRI2", "NV-GLX"}) {
    if (XQueryExtension(info.info.x11.display, direct, &opcode, &event, &error) != 0) return false;
  }
  return true;
}

void name_x_window(SDL_Window* window, const std::string& utf8, const std::string& ascii) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* display = info.info.x11.display;
  const ::Window x_window = info.info.x11.window;
  const auto put = [&](const char* property, Atom type, const std::string& text) {
    XChangeProperty(display, x_window, XInternAtom(display, property, False), type, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                    static_cast<int>(text.size()));
  };
  put("_NET_WM_NAME", XInternAtom(display, "UTF8_STRING", False), utf8);
  put("WM_NAME", XA_STRING, ascii);
  XFlush(display);
}

void place_unmanaged_x_window(SDL_Window* window, bool full, int windowed_w, int windowed_h) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* display = info.info.x11.display;
  if (window_manager_runs(display)) return;
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) return;
  if (!full) {
    screen = {screen.x + (screen.w - windowed_w) / 2, screen.y + (screen.h - windowed_h) / 2,
              windowed_w, windowed_h};
  }
  XMoveResizeWindow(display, info.info.x11.window, screen.x, screen.y,
                    static_cast<unsigned>(screen.w), static_cast<unsigned>(screen.h));
  XFlush(display);
}

}  // namespace panel
