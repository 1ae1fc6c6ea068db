/*
 * Runs a private X server for window tests and acts on it as an ordinary X client. The constructor
 * starts Xvfb, learns its display number through a pipe and connects; if a step fails, the reason
 * is left in failure_. The window manager is started separately and needs that display name and
 * connection. Tests then look up a window by title and pass its id on to be captured or asked to
 * close. Waiting is done by polling against a steady-clock deadline, and requests about vanished
 * windows count as "nothing there".
 */
#include "tests/window/virtual_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace panel::testing {
namespace {

// Xvfb writes the number of the display it chose to this descriptor once it listens.
constexpr int kDisplayFd = 3;

// Collects digits up to the newline, so "9", "9", "\n" gives "99". A number cut short by end of
// file or by the deadline is dropped, since part of it could name another display.
std::string read_display_number(int fd, std::chrono::milliseconds within) {
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    // Timeouts and interrupted waits both go back to the deadline check; the short slice limits
    // how far a silent server can overrun it.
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

// Moves the masked bits down to bit 0: pixel 0x336699 with mask 0xff00 gives shift 8 and returns
// 0x66. A zero mask has to leave early, because the loop would never meet a set bit.
int channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  return static_cast<int>((pixel & mask) >> shift);
}

}  // namespace

VirtualDisplay::VirtualDisplay() {
  int fds[2];
  if (pipe(fds) != 0) {
    failure_ = "no pipe";
    return;
  }
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);  // the server gets it as descriptor 3 only
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(kDisplayFd), "-screen", "0",
                               "1920x1200x24", "-nolisten", "tcp", "-noreset"},
      std::vector<std::string>{}, ".", fds[1]);
  // While this process holds its own write end, a server that dies early would cause no end of
  // file, and the reader would wait out its full time.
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
  // Xlib keeps one error handler for the whole process, so this covers every connection, not just
  // client_.
  XSetErrorHandler(ignore_x_error);
}

bool VirtualDisplay::start_window_manager() {
  window_manager_ =
      std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"},
                                     std::vector<std::string>{"DISPLAY=" + name_});
  if (!window_manager_->started()) return false;
  // A manager that follows the standard names itself on the root window once it runs.
  const Atom check = XInternAtom(client_, "_NET_SUPPORTING_WM_CHECK", False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Until the property exists the call yields zero items, and the loop tries again. The buffer
    // is freed each round because Xlib may allocate one even for an empty property.
    XGetWindowProperty(client_, DefaultRootWindow(client_), check, 0, 1, False, XA_WINDOW, &type,
                       &format, &items, &after, &data);
    if (data != nullptr) XFree(data);
    if (items == 1) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

VirtualDisplay::~VirtualDisplay() {
  if (window_manager_) window_manager_->signal(SIGTERM);
  if (window_manager_) window_manager_->wait_exit(std::chrono::seconds(5));
  // The connection is closed while the server still runs; Xlib by default ends the process when it
  // finds a connection broken.
  if (client_ != nullptr) XCloseDisplay(client_);
  if (server_) server_->signal(SIGTERM);
  if (server_) server_->wait_exit(std::chrono::seconds(5));
}

namespace {

// A window manager puts each window into a frame of its own, so the search goes down the tree.
std::optional<Window> find_below(::Display* d, Window parent, const std::string& prefix,
                                 int depth) {
  Window root = 0, up = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(d, parent, &root, &up, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(d, children[i], &attributes) == 0) continue;
    // An unmapped window with the right title is not a match, but its children are still searched.
    if (attributes.map_state == IsViewable && title_of(d, children[i]).starts_with(prefix)) {
      found = children[i];
    } else if (depth > 0) {
      found = find_below(d, children[i], prefix, depth - 1);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::optional<Window> VirtualDisplay::find_window(const std::string& prefix,
                                                  std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (std::chrono::steady_clock::now() < deadline) {
    // Depth 2 covers three levels: the root's children, their children and one level more.
    if (auto found = find_below(client_, DefaultRootWindow(client_), prefix, 2)) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

WindowImage VirtualDisplay::grab(Window window) {
  WindowImage image;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(client_, window, &attributes) == 0) return image;
  // The window may vanish or shrink after its size was read; the request then fails and the image
  // is returned unfilled.
  XImage* x = XGetImage(client_, window, 0, 0, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (x == nullptr) return image;
  image.width = attributes.width;
  image.height = attributes.height;
  image.rgb.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    for (int xx = 0; xx < image.width; ++xx) {
      const unsigned long p = XGetPixel(x, xx, y);
      // Pixels are stored row by row as 0xRRGGBB when each mask is eight bits wide, so (x, y) is
      // at index y * width + x.
      image.rgb.push_back(static_cast<std::uint32_t>(channel(p, x->red_mask) << 16 |
                                                     channel(p, x->green_mask) << 8 |
                                                     channel(p, x->blue_mask)));
    }
  }
  XDestroyImage(x);
  return image;
}

// Disconnects first, so that the test process outlives the server's death. The null client_ keeps
// the destructor from closing it twice; methods that use the connection must not be called
// afterwards.
void VirtualDisplay::kill_server() {
  if (client_ != nullptr) XCloseDisplay(client_);
  client_ = nullptr;
  if (server_) server_->signal(SIGKILL);
  if (server_) server_->wait_exit(std::chrono::seconds(5));
}

void VirtualDisplay::ask_to_close(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(client_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(client_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window. That client
  // decides whether to close, so the window may still exist on return.
  XSendEvent(client_, window, False, NoEventMask, &event);
  // No reply is awaited here, so without the flush the event could stay in Xlib's output buffer.
  XFlush(client_);
}

}  // namespace panel::testing
