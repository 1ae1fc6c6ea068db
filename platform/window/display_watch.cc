#include "platform/window/display_watch.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/exit_status.h"

namespace panel {
namespace {

struct Watched {
  std::string program;
  std::function<void()> last_step;
};
Watched* g_watched = nullptr;
XIOErrorHandler g_before = nullptr;

int on_display_gone(::Display*) {
  if (g_watched != nullptr) {
    std::fprintf(stderr, "%s: the display went away: its X server closed the connection\n",
                 g_watched->program.c_str());
    if (g_watched->last_step) g_watched->last_step();
  }
  ::_exit(kExitDisplayLost);
}

}  // namespace

DisplayWatch::DisplayWatch(std::string program, std::function<void()> last_step) {
  g_watched = new Watched{std::move(program), std::move(last_step)};
  g_before = XSetIOErrorHandler(on_display_gone);
}

DisplayWatch::~DisplayWatch() {
  XSetIOErrorHandler(g_before);
  delete g_watched;
  g_watched = nullptr;
}

}  // namespace panel
