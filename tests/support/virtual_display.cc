#include "tests/support/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <sstream>
#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/png_writer.h"

namespace panel::testing {
namespace {

// Xvfb writes the number of the display it chose to this descriptor once it listens.
constexpr int kDisplayFd = 3;

std::string read_display_number(int fd, std::chrono::milliseconds within) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char c = 0;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return {};
}

std::string title_of(::Display* d, Window w) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) == 0 || name == nullptr) return {};
  std::string title(name);
  XFree(name);
  return title;
}

// Windows come and go while the test looks at them; a request about one that has just gone
// fails, and that is no reason to end the test.
int ignore_x_error(::Display*, XErrorEvent*) {
  return 0;
}

long pid_of(::Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type,
                     &format, &items, &after, &data);
  const long pid = data != nullptr && items == 1 ? *reinterpret_cast<const long*>(data) : 0;
  if (data != nullptr) XFree(data);
  return pid;
}

int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  return static_cast<int>((pixel & mask) >> shift);
}

}  // namespace

VirtualDisplay::VirtualDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    failure_ = "no pipe";
    return;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);  // the server gets it as descriptor 3 only
  // No auto-repeat: on a busy machine a typed key's release may come late enough for the
  // server to repeat the key, and the program would take the repeats as keys of their own.
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24",
                               "-nolisten", "tcp", "-noreset", "-r"},
      std::vector<std::string>{}, ".", fds[1]);
  close(fds[1]);
  if (!server_->started()) {
    failure_ = "Xvfb cannot be started; is it installed?";
    close(fds[0]);
    return;
  }
  const std::string number = read_display_number(fds[0], std::chrono::seconds(30));
  close(fds[0]);
  if (number.empty()) {
    failure_ = "Xvfb did not say which display it serves: " + server_->messages();
    return;
  }
  name_ = ":" + number;
  client_ = XOpenDisplay(name_.c_str());
  if (client_ == nullptr) failure_ = "cannot connect to Xvfb on " + name_;
  XSetErrorHandler(ignore_x_error);
}

bool VirtualDisplay::start_window_manager() {
  window_manager_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                     std::vector<std::string>{"DISPLAY=" + name_});
  if (!window_manager_->started()) return false;
  // openbox names itself on the root window before it reads its settings and theme; a window
  // mapped in that time waits unanswered, and one whose request it took in while starting is
  // answered only once some other event reaches it. So a window of ours must be framed, and a
  // property changed on the root each round wakes the manager to it.
  const Window root = DefaultRootWindow(client_);
  const Window probe = XCreateSimpleWindow(client_, root, 0, 0, 16, 16, 0, 0, 0);
  XStoreName(client_, probe, "window manager probe");
  XMapWindow(client_, probe);
  const Atom nudge = XInternAtom(client_, "PANEL_TEST_NUDGE", False);
  long round = 0;
  const bool framed = eventually(
      [&] {
        Window up = 0, top = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        const bool under_a_frame =
            XQueryTree(client_, probe, &top, &up, &children, &count) != 0 && up != root;
        if (children != nullptr) XFree(children);
        if (under_a_frame) return true;
        ++round;
        XChangeProperty(client_, root, nudge, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&round), 1);
        XFlush(client_);
        return false;
      },
      kPatience, std::chrono::milliseconds(50));
  XDestroyWindow(client_, probe);
  XDeleteProperty(client_, root, nudge);
  XSync(client_, False);
  return framed;
}

VirtualDisplay::~VirtualDisplay() {
  if (window_manager_) window_manager_->signal(SIGTERM);
  if (window_manager_) window_manager_->wait_exit(std::chrono::seconds(5));
  if (client_ != nullptr) XCloseDisplay(client_);
  if (server_) server_->signal(SIGTERM);
  if (server_) server_->wait_exit(std::chrono::seconds(5));
}

namespace {

std::optional<Window> find_below(::Display* d, Window parent, const std::string& prefix,
                                 pid_t pid) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, children[i], &attributes) == 0) continue;
    if (attributes.map_state == IsViewable && pid_of(d, children[i]) == pid &&
        title_of(d, children[i]).starts_with(prefix)) {
      found = children[i];
    } else {
      found = find_below(d, children[i], prefix, pid);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<Window> VirtualDisplay::find_window(const std::string& prefix, pid_t pid,
                                                  std::chrono::milliseconds within) {
  std::optional<Window> found;
  eventually(
      [&] {
        return (found = find_below(client_, DefaultRootWindow(client_), prefix, pid)).has_value();
      },
      within, std::chrono::milliseconds(50));
  return found;
}

WindowImage VirtualDisplay::grab(Window window) {
  WindowImage image;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(client_, window, &attributes) == 0) return image;
  XImage* x = XGetImage(client_, window, 0, 0, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (x == nullptr) return image;
  image.width = attributes.width;
  image.height = attributes.height;
  image.rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int xx = 0; xx < image.width; ++xx) {
      const unsigned long p = XGetPixel(x, xx, y);
      image.rgb.push_back(static_cast<std::uint32_t>(channel(p, x->red_mask) << 16 |
                                                     channel(p, x->green_mask) << 8 |
                                                     channel(p, x->blue_mask)));
    }
  }
  XDestroyImage(x);
  return image;
}

void VirtualDisplay::kill_server() {
  if (client_ != nullptr) XCloseDisplay(client_);
  client_ = nullptr;
  if (server_) server_->signal(SIGKILL);
  if (server_) server_->wait_exit(std::chrono::seconds(5));
}

namespace {

std::string utf8_property(::Display* d, Window w, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False,
                     XInternAtom(d, "UTF8_STRING", False), &type, &format, &items, &after, &data);
  std::string text = data != nullptr && format == 8
                         ? std::string(reinterpret_cast<const char*>(data), items)
                         : std::string();
  if (data != nullptr) XFree(data);
  return text;
}

const char* map_state_name(int state) {
  switch (state) {
    case IsViewable:
      return "viewable";
    case IsUnviewable:
      return "mapped under an unmapped parent";
    default:
      return "unmapped";
  }
}

// Unnamed windows that are not mapped and hold nothing (a window manager keeps many) are
// counted, not listed.
void describe_below(::Display* d, Window parent, int depth, std::ostringstream& out,
                    int& unlisted) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, parent, &root, &up, &children, &count) == 0) return;
  for (unsigned int i = 0; i < count; ++i) {
    const Window w = children[i];
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) == 0) continue;
    const std::string name = title_of(d, w);
    const std::string net_name = utf8_property(d, w, "_NET_WM_NAME");
    Window* grandchildren = nullptr;
    unsigned int below = 0;
    XQueryTree(d, w, &root, &up, &grandchildren, &below);
    if (grandchildren != nullptr) XFree(grandchildren);
    if (a.map_state == IsUnmapped && name.empty() && net_name.empty() && below == 0) {
      ++unlisted;
      continue;
    }
    out << std::string(static_cast<std::size_t>(2 * depth), ' ') << "0x" << std::hex << w
        << std::dec << " pid " << pid_of(d, w) << " WM_NAME '" << name << "' _NET_WM_NAME '"
        << net_name << "' " << map_state_name(a.map_state)
        << (a.override_redirect ? ", override-redirect" : "") << " " << a.width << "x" << a.height
        << "+" << a.x << "+" << a.y << "\n";
    describe_below(d, w, depth + 1, out, unlisted);
  }
  if (children != nullptr) XFree(children);
}

}  // namespace

std::string VirtualDisplay::window_tree() {
  if (client_ == nullptr) return "no connection to the X server\n";
  std::ostringstream out;
  int unlisted = 0;
  out << "root 0x" << std::hex << DefaultRootWindow(client_) << std::dec << "\n";
  describe_below(client_, DefaultRootWindow(client_), 1, out, unlisted);
  out << "and " << unlisted << " unnamed, unmapped, empty windows\n";
  return out.str();
}

std::string VirtualDisplay::save_screen(const std::string& path) {
  if (client_ == nullptr) return "(no screen: no connection to the X server)";
  const WindowImage screen = grab(DefaultRootWindow(client_));
  if (screen.width == 0) return "(the screen cannot be read)";
  std::vector<std::uint8_t> rgb;
  rgb.reserve(screen.rgb.size() * 3);
  for (const std::uint32_t c : screen.rgb) {
    rgb.insert(rgb.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
                           static_cast<std::uint8_t>(c)});
  }
  if (!write_png(path, screen.width, screen.height, PNG_FORMAT_RGB, rgb)) {
    return "(the screen cannot be written to " + path + ")";
  }
  return path;
}

std::string VirtualDisplay::servers_account() {
  std::string said = "Xvfb: " + (server_ ? server_->account() : "never started");
  if (window_manager_) said += "\nopenbox: " + window_manager_->account();
  return said;
}

void VirtualDisplay::ask_to_close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(client_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(client_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(client_, window, False, NoEventMask, &event);
  XFlush(client_);
}

}  // namespace panel::testing
