// Key to photon in the window, on an X server of its own with no window manager: from a key
// sent through XTest to the first look at the window's pixels that shows what it did, on the
// set-up screen (the program waits for a key in a blocking read; SPACE steps the open group's
// choice), for each present path, beside a plain SDL window that fills a rectangle for each
// key and presents. Then the same over show control: SPACE as an OSC key cue, and a cue to a
// state 10,000 ticks into a run (50 rounds left, cooled), each from the datagram sent. The
// pixels are read with XGetImage over only the box the change covers, found beforehand, so
// that a look costs a fraction of a millisecond (a few for a cue's whole screen); the figure is
// the time to the look that saw the change, so it is late by at most one look.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/osc_desk.h"
#include "tests/support/virtual_display.h"

namespace {

using panel::osc_string;
using panel::testing::ChildProcess;
using panel::testing::OscDesk;
using panel::testing::VirtualDisplay;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

Box joined(Box a, Box b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int right = std::max(a.x + a.width, b.x + b.width);
  const int bottom = std::max(a.y + a.height, b.y + b.height);
  a.x = std::min(a.x, b.x);
  a.y = std::min(a.y, b.y);
  return {a.x, a.y, right - a.x, bottom - a.y};
}

// The pixels of a box of the window, row after row.
std::vector<unsigned long> pixels(Display* x, Window window, Box box) {
  std::vector<unsigned long> out;
  XImage* image = XGetImage(x, window, box.x, box.y, static_cast<unsigned>(box.width),
                            static_cast<unsigned>(box.height), AllPlanes, ZPixmap);
  if (image == nullptr) return out;
  out.reserve(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height));
  for (int row = 0; row < box.height; ++row) {
    for (int column = 0; column < box.width; ++column) out.push_back(XGetPixel(image, column, row));
  }
  XDestroyImage(image);
  return out;
}

Box whole_of(Display* x, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(x, window, &attributes);
  return {0, 0, attributes.width, attributes.height};
}

// The smallest box holding every pixel that differs between two looks at the whole window.
Box changed(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b, Box whole) {
  int left = whole.width, top = whole.height, right = -1, bottom = -1;
  for (int y = 0; y < whole.height; ++y) {
    for (int x = 0; x < whole.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(whole.width) +
                             static_cast<std::size_t>(x);
      if (at >= a.size() || at >= b.size() || a[at] == b[at]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

void press(Display* x, KeySym key) {
  const KeyCode code = XKeysymToKeycode(x, key);
  XTestFakeKeyEvent(x, code, True, CurrentTime);
  XTestFakeKeyEvent(x, code, False, CurrentTime);
  XFlush(x);
}

// Waits until two looks at the whole window 150 ms apart agree: what a key did has gone up.
std::vector<unsigned long> settled(Display* x, Window window) {
  const Box whole = whole_of(x, window);
  std::vector<unsigned long> before = pixels(x, window, whole);
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::vector<unsigned long> now = pixels(x, window, whole);
    if (now == before) return now;
    before = std::move(now);
  }
  return before;
}

struct Figures {
  std::vector<double> ms;  // key to photon, each key, sorted
  double look_ms = 0;      // what one look at the box costs, the median
  Box box;
  int missed = 0;  // keys whose change was never seen
};

double percentile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

// What is timed: act changes the picture; reset, if any, brings the run back to where act
// changes it again, and the picture is let settle after it.
struct Change {
  std::function<void(Display*)> act = [](Display* x) { press(x, XK_space); };
  std::function<void()> reset;
};

// The keys that bring the window to where the change shows each time, then the change `keys`
// times at random moments, each timed to the first look that shows it.
std::optional<Figures> measure(VirtualDisplay& display, const std::string& title,
                               const std::vector<std::string>& argv,
                               const std::vector<KeySym>& lead_in, int keys,
                               const Change& change = {}) {
  ChildProcess program(argv, {"DISPLAY=" + display.name()});
  const auto found = display.find_window(title, program.pid(), std::chrono::seconds(30));
  if (!found) {
    std::fprintf(stderr, "%s: no window: %s\n", title.c_str(), program.messages().c_str());
    return std::nullopt;
  }
  Display* x = XOpenDisplay(display.name().c_str());
  if (x == nullptr) return std::nullopt;
  const Window window = *found;
  const Box whole = whole_of(x, window);
  panel::testing::eventually([&] {
    for (const unsigned long p : pixels(x, window, whole)) {
      if ((p & 0xFFFFFF) != 0) return true;
    }
    return false;
  });
  XSetInputFocus(x, window, RevertToParent, CurrentTime);
  XSync(x, False);
  for (const KeySym key : lead_in) {
    press(x, key);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }

  // The box that the change covers, over a few of them (SPACE: a few of the group's choices).
  Figures f;
  std::vector<unsigned long> before = settled(x, window);
  for (int i = 0; i < 6; ++i) {
    if (change.reset) {
      change.reset();
      before = settled(x, window);
    }
    change.act(x);
    std::vector<unsigned long> after = settled(x, window);
    f.box = joined(f.box, changed(before, after, whole));
    before = std::move(after);
  }
  if (f.box.empty()) {
    std::fprintf(stderr, "%s: the change changed nothing\n", title.c_str());
    XCloseDisplay(x);
    return std::nullopt;
  }

  std::mt19937 random(701);
  std::uniform_int_distribution<int> pause_ms(40, 90);
  std::vector<double> looks;
  for (int k = 0; k < keys; ++k) {
    if (change.reset) {
      change.reset();
      settled(x, window);
    }
    const std::vector<unsigned long> shown = pixels(x, window, f.box);
    const Clock::time_point sent = Clock::now();
    change.act(x);
    bool seen = false;
    while (Clock::now() - sent < std::chrono::seconds(1)) {
      const Clock::time_point look = Clock::now();
      const bool differs = pixels(x, window, f.box) != shown;
      const Clock::time_point looked = Clock::now();
      looks.push_back(Ms(looked - look).count());
      if (differs) {
        f.ms.push_back(Ms(looked - sent).count());
        seen = true;
        break;
      }
    }
    if (!seen) ++f.missed;
    // The rest of the change goes up, and the next key comes at a moment of its own.
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
  }
  XCloseDisplay(x);
  program.signal(SIGINT);
  program.wait_exit(std::chrono::seconds(30));
  std::sort(f.ms.begin(), f.ms.end());
  std::sort(looks.begin(), looks.end());
  f.look_ms = percentile(looks, 0.5);
  return f;
}

void print(const char* what, const char* path, int width, const Figures& f) {
  std::printf("%-9s %-8s %4d x %-4d %4d x %-4d %7.2f %7.2f %7.2f %7.2f %7.3f %6zu %6d\n", what,
              path, width, width * 3 / 4, f.box.width, f.box.height, percentile(f.ms, 0.5),
              percentile(f.ms, 0.95), f.ms.empty() ? 0.0 : f.ms.front(),
              f.ms.empty() ? 0.0 : f.ms.back(), f.look_ms, f.ms.size(), f.missed);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s PANEL480 KEY_BASELINE [KEYS]\n", argv[0]);
    return 2;
  }
  const int keys = argc == 4 ? std::atoi(argv[3]) : 200;
  const std::string argv_program = argv[1];
  VirtualDisplay display;
  if (!display.ready()) {
    std::fprintf(stderr, "%s\n", display.failure().c_str());
    return 1;
  }
  // The refresh SDL reports, which the window presents at most once in; where it reports none,
  // as Xvfb does, the window takes 60 Hz.
  int hz = 0;
  {
    ChildProcess probe({argv[2], "64", "48", "surface"}, {"DISPLAY=" + display.name()});
    panel::testing::eventually([&] { return !probe.messages().empty(); }, std::chrono::seconds(30));
    std::sscanf(probe.messages().c_str(), "refresh %d", &hz);
    probe.signal(SIGINT);
    probe.wait_exit(std::chrono::seconds(30));
  }
  const double refresh_ms = 1000.0 / (hz > 0 ? hz : 60);
  const double goal_ms = refresh_ms + 2;
  std::printf("SDL on Xvfb reports %d Hz; the goal is one refresh (%.2f ms) + 2 ms = %.2f ms\n", hz,
              refresh_ms, goal_ms);
  std::printf("%d keys each, ms from the key sent to the look that saw its change\n", keys);
  std::printf("%-9s %-8s %-11s %-11s %7s %7s %7s %7s %7s %6s %6s\n", "program", "path", "picture",
              "box", "median", "95 %", "least", "most", "a look", "seen", "missed");
  int failed = 0;
  int missed_goal = 0;
  for (const char* path : {"surface", "gpu"}) {
    for (const int scale : {1, 2}) {
      // Unit A named, the first group opened: each SPACE from then on shows its next choice.
      const auto program = measure(display, "panel480",
                                   {argv[1], "--present", path, "--view", "whole", "--scale",
                                    std::to_string(scale), "--no-settings"},
                                   {XK_a, XK_Return}, keys);
      const auto baseline = measure(
          display, "key-baseline",
          {argv[2], std::to_string(640 * scale), std::to_string(480 * scale), path}, {}, keys);
      for (const auto& [what, figures] : {std::pair{"panel480", program}, {"SDL", baseline}}) {
        if (figures) {
          print(what, path, 640 * scale, *figures);
          if (std::string_view(what) == "panel480" && percentile(figures->ms, 0.95) > goal_ms) {
            ++missed_goal;
          }
        } else {
          ++failed;
        }
      }
    }
  }
  if (missed_goal == 0) {
    std::printf("panel480 meets the goal at the 95th percentile on every path and size\n");
  } else {
    std::printf("panel480 misses the goal at the 95th percentile in %d of 4 runs\n", missed_goal);
  }

  // Over show control, from the datagram sent: SPACE as a key cue, against the same goal, and a
  // cue 10,000 ticks in (from the set-up screen after back to one), against 50 ms.
  const int cues = std::max(1, keys / 10);
  std::printf("show control: %d key cues, %d cues 10,000 ticks in, ms from the datagram sent\n",
              keys, cues);
  const OscDesk desk;
  for (const char* path : {"surface", "gpu"}) {
    const std::uint16_t port = panel::testing::free_udp_port();
    const std::vector<std::string> command{
        argv_program,   "--present",         path, "--view",
        "whole",        "--scale",           "2",  "--no-settings",
        "--osc-listen", std::to_string(port)};
    Change key;
    key.act = [&](Display*) { desk.send(port, {"/mp701e/key", {osc_string("SPACE")}}); };
    Change cue;
    cue.reset = [&] { desk.send(port, {"/mp701e/restart", {}}); };
    cue.act = [&](Display*) {
      desk.send(port, {"/mp701e/cue", {osc_string("a ENTER*16 SPACE +450 SPACE +9533")}});
    };
    const auto keyed = measure(display, "panel480", command, {XK_a, XK_Return}, keys, key);
    const auto cued = measure(display, "panel480", command, {}, cues, cue);
    for (const auto& [what, figures, goal] :
         {std::tuple{"OSC key", keyed, goal_ms}, {"OSC cue", cued, 50.0}}) {
      if (!figures) {
        ++failed;
        continue;
      }
      print(what, path, 1280, *figures);
      std::printf("  %s the goal of %.2f ms at the 95th percentile\n",
                  percentile(figures->ms, 0.95) <= goal ? "meets" : "misses", goal);
    }
  }
  return failed;
}
