// Whole-process figures of the window frontend, on an X server of its own: CPU use idle on the
// set-up screen, idle in the firing loop and while firing, beside the yardstick of presenting
// 18.2 whole frames a second; how long 500 rounds take, watched on the screen; memory in use.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "figures/counter_digits.h"
#include "tests/support/child_process.h"
#include "tests/window/virtual_display.h"

namespace {

using panel::testing::ChildProcess;
using panel::testing::VirtualDisplay;
using Clock = std::chrono::steady_clock;

constexpr double kTickSeconds = 65536.0 / 1193182.0;

// utime + stime of a process, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string status_line(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(key.size() + 1);
  }
  return "?";
}

double cpu_percent_over(pid_t pid, double seconds) {
  const double before = cpu_seconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return 100.0 * (cpu_seconds(pid) - before) / seconds;
}

void type(const VirtualDisplay& display, Window window, const std::vector<std::string>& keys) {
  std::vector<std::string> command{"xdotool", "windowfocus", "--sync", std::to_string(window),
                                   "key",     "--delay",     "20"};
  command.insert(command.end(), keys.begin(), keys.end());
  panel::testing::run_command(command, {"DISPLAY=" + display.name()});
}

// The rounds units cell as the window shows it.
std::vector<std::uint32_t> units_cell(VirtualDisplay& display, Window window, int height) {
  const panel::testing::WindowImage image = display.grab(window);
  const panel::Point at = panel::cell_origin(panel::DigitCell::RoundsUnits);
  std::vector<std::uint32_t> cell;
  for (int y = at.y; y < at.y + panel::kDigitCellHeight; ++y) {
    for (int x = at.x; x < at.x + panel::kDigitCellWidth; ++x) {
      cell.push_back(
          image.at((2 * x + 1) * image.width / 1280, (2 * y + 1) * image.height / (2 * height)));
    }
  }
  return cell;
}

int measure(VirtualDisplay& display, const std::string& name, const std::string& path,
            const std::string& baseline, int height) {
  ChildProcess program({path}, {"DISPLAY=" + display.name()});
  const auto found = display.find_window(name, program.pid(), std::chrono::seconds(30));
  if (!found) {
    std::fprintf(stderr, "%s: no window: %s\n", name.c_str(), program.messages().c_str());
    return 1;
  }
  const Window window = *found;
  const panel::testing::WindowImage first = display.grab(window);
  std::printf("\n%s, window %d x %d\n", name.c_str(), first.width, first.height);

  // The yardsticks, at the same size, while the program waits for its unit key: a texture of
  // the picture's size that the screen enlarges, and one of the window's.
  const auto yardstick = [&](int texture_width, int texture_height) {
    ChildProcess run({baseline, std::to_string(first.width), std::to_string(first.height),
                      std::to_string(texture_width), std::to_string(texture_height), "12"},
                     {"DISPLAY=" + display.name()});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double cpu = cpu_percent_over(run.pid(), 10);
    run.wait_exit(std::chrono::seconds(30));
    return cpu;
  };
  const double yardstick_picture = yardstick(640, height);
  const double yardstick_window = yardstick(first.width, first.height);

  std::this_thread::sleep_for(std::chrono::seconds(1));
  const double idle_setup = cpu_percent_over(program.pid(), 10);
  std::vector<std::string> keys{"a"};
  keys.insert(keys.end(), 16, "Return");
  type(display, window, keys);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double idle_firing_loop = cpu_percent_over(program.pid(), 10);

  // Fire all 500 rounds and watch the units digit change, once a round.
  std::vector<std::uint32_t> shown = units_cell(display, window, height);
  type(display, window, {"space"});
  const double cpu_before = cpu_seconds(program.pid());
  std::vector<Clock::time_point> changes;
  const auto give_up = Clock::now() + std::chrono::seconds(40);
  Clock::time_point last_change = Clock::now();
  while (Clock::now() < give_up) {
    std::vector<std::uint32_t> now = units_cell(display, window, height);
    if (now != shown) {
      changes.push_back(Clock::now());
      last_change = changes.back();
      shown = std::move(now);
    } else if (!changes.empty() && Clock::now() - last_change > std::chrono::seconds(2)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double firing_cpu_seconds = cpu_seconds(program.pid()) - cpu_before;
  const double firing_seconds =
      changes.size() < 2 ? 0
                         : std::chrono::duration<double>(changes.back() - changes.front()).count();
  const double firing_cpu = 100.0 * firing_cpu_seconds /
                            std::chrono::duration<double>(
                                last_change - (changes.empty() ? last_change : changes.front()) +
                                std::chrono::milliseconds(55))
                                .count();

  std::printf("  CPU, idle on the set-up screen (10 s):   %.2f %% of one core\n", idle_setup);
  std::printf("  CPU, idle in the firing loop (10 s):     %.2f %%\n", idle_firing_loop);
  std::printf("  CPU, firing 500 rounds:                  %.2f %%\n", firing_cpu);
  std::printf(
      "  CPU, 18.2 whole frames a second, from a 640 x %d texture: %.2f %%; from a "
      "%d x %d texture: %.2f %%\n",
      height, yardstick_picture, first.width, first.height, yardstick_window);
  std::printf(
      "  units digit changes seen: %zu; first to last: %.3f s = %.2f ticks "
      "(499 tick periods from round 1 to round 500: %.3f s)\n",
      changes.size(), firing_seconds, firing_seconds / kTickSeconds, 499 * kTickSeconds);
  std::printf("  memory: VmRSS %s, VmHWM %s\n", status_line(program.pid(), "VmRSS:").c_str(),
              status_line(program.pid(), "VmHWM:").c_str());
  program.signal(SIGINT);
  program.wait_exit(std::chrono::seconds(30));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PANEL400 PANEL480 PRESENT_BASELINE\n", argv[0]);
    return 2;
  }
  VirtualDisplay display;
  if (!display.ready()) {
    std::fprintf(stderr, "%s\n", display.failure().c_str());
    return 1;
  }
  ChildProcess probe({argv[3], "640", "480", "640", "480", "1"}, {"DISPLAY=" + display.name()});
  probe.wait_exit(std::chrono::seconds(30));
  std::printf("SDL on Xvfb: %s", probe.messages().c_str());
  int failed = measure(display, "panel400", argv[1], argv[3], 400);
  failed += measure(display, "panel480", argv[2], argv[3], 480);
  return failed;
}
