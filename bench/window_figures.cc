// Whole-process figures of the window frontend, on an X server of its own with no window
// manager: for both programs, both present paths and two window sizes, the time to the first
// picture (the median of seven starts, with the fastest and the slowest), CPU use idle on the
// set-up screen, idle in the firing loop and while firing, and the peak memory, beside a yardstick
// on the same path that presents 18.2 whole frames a second.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/virtual_display.h"

namespace {

using panel::testing::ChildProcess;
using panel::testing::VirtualDisplay;
using Clock = std::chrono::steady_clock;

// An idle reading is a difference of clock ticks, so its length sets how fine it can be: at 100
// ticks a second, one tick over 5 seconds shows as 0.2 %.
constexpr double kIdleSeconds = 5;
constexpr double kFiringSeconds = 8;

// utime + stime of a process, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The second field is the program's name in brackets, which may itself hold spaces or a bracket,
  // so the split starts after the last ')'. Two characters on is the third field, the state.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // The count starts at 3 to keep the numbering of proc(5), where utime is field 14 and stime
  // field 15, both in clock ticks.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The unit stays in what is returned: "VmHWM:   51200 kB" gives "51200 kB", and a caller that
// wants the number cuts it at the space. A key with no line, or a process already gone, gives "?".
std::string status_field(pid_t pid, const std::string& key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    // The colon is part of the match, so a key that is the beginning of a longer one does not pick
    // up that one's line.
    if (line.rfind(key + ":", 0) == 0) {
      const std::size_t value = line.find_first_not_of(" \t", key.size() + 1);
      return line.substr(value);
    }
  }
  return "?";
}

// "?" has to be caught first, as std::stod throws on text with no number; 51200 gives 50.
double megabytes(const std::string& kb) {
  return kb == "?" ? 0 : std::stod(kb) / 1024;
}

// Blocks for the whole span, and the process must live through it for the second reading. The
// figure is a share of one core: 0.4 s of CPU over 8 s is 5 %, and several busy threads can pass
// 100 %.
double cpu_percent_over(pid_t pid, double seconds) {
  const double before = cpu_seconds(pid);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  return 100.0 * (cpu_seconds(pid) - before) / seconds;
}

// With no window manager to hand out the focus, the window is given it here, and --sync holds the
// keys back until it has it. The keys are xdotool's names, such as "Return", sent 20 ms apart.
void type(const VirtualDisplay& display, Window window, const std::vector<std::string>& keys) {
  std::vector<std::string> command{"xdotool", "windowfocus", "--sync", std::to_string(window),
                                   "key",     "--delay",     "20"};
  command.insert(command.end(), keys.begin(), keys.end());
  panel::testing::run_command(command, {"DISPLAY=" + display.name()});
}

bool lit_anywhere(const panel::testing::WindowImage& image) {
  for (const std::uint32_t c : image.rgb) {
    if (c != 0) return true;
  }
  return false;
}

// From the start of the process to a window that shows something lit, on a bare X server.
std::optional<double> first_picture_ms(VirtualDisplay& display, const std::string& name,
                                       const std::vector<std::string>& argv) {
  // Taken before the process is made, so that its launch and loading count towards the time.
  const Clock::time_point started = Clock::now();
  ChildProcess program(argv, {"DISPLAY=" + display.name()});
  const auto found = display.find_window(name, program.pid(), std::chrono::seconds(30));
  if (!found) return std::nullopt;
  // Polls without a pause, so the time is only as fine as one grab of the window takes.
  while (!lit_anywhere(display.grab(*found))) {
    if (Clock::now() - started > std::chrono::seconds(30)) return std::nullopt;
  }
  // Read before the program is told to stop, so that its shutdown is not counted; the wait below
  // then keeps it from running beside the next start.
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  program.signal(SIGINT);
  program.wait_exit(std::chrono::seconds(30));
  return ms;
}

// An odd number, so that the median is a start that was really timed: the fourth of seven.
constexpr int kStarts = 7;

struct Yardstick {
  double cpu = 0;
  double peak_mb = 0;
};

// The idle and firing figures are percentages of one core; threads and said are kept as text
// because either may be "?".
struct Figures {
  std::string window;
  double first_picture_ms = 0;  // the median of kStarts starts
  double first_fastest = 0;
  double first_slowest = 0;
  double idle_setup = 0;
  double idle_loop = 0;
  double firing = 0;
  double peak_mb = 0;
  std::string threads;
  std::string said;
};

// The yardstick's texture on the gpu path is the window's size, as the program's is wherever
// it cannot scale by whole numbers.
Yardstick yardstick(VirtualDisplay& display, const std::string& baseline, const std::string& path,
                    int width, int height) {
  ChildProcess run({baseline, std::to_string(width), std::to_string(height), std::to_string(width),
                    std::to_string(height), "10", path},
                   {"DISPLAY=" + display.name()});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  Yardstick y;
  y.cpu = cpu_percent_over(run.pid(), 8);
  // The high-water mark has to be read while the process is alive, as its memory lines in /proc go
  // when it exits.
  const std::string hwm = status_field(run.pid(), "VmHWM");
  y.peak_mb = megabytes(hwm.substr(0, hwm.find(" ")));
  run.wait_exit(std::chrono::seconds(30));
  return y;
}

// How a run of the looks is made: its look, its phosphor (the default when empty), and how
// many starts to time.
struct LookRun {
  std::string look = "flat";
  std::string color;
  int starts = kStarts;
};

// The timed starts are processes of their own; one further process then gives all the other
// figures, taken in the order its screens are reached. Nothing is returned if no start showed a
// picture or that last process opened no window.
std::optional<Figures> measure(VirtualDisplay& display, const std::string& name,
                               const std::string& program_path, const std::string& path,
                               bool scale_one, const LookRun& run = {}) {
  // All of display memory, the size of the yardstick's window.
  std::vector<std::string> argv{program_path, "--view", "whole", "--present",
                                path,         "--look", run.look};
  if (scale_one) argv.insert(argv.end(), {"--scale", "1"});
  if (!run.color.empty()) argv.insert(argv.end(), {"--color", run.color});
  std::vector<double> starts;
  for (int i = 0; i < run.starts; ++i) {
    // A start that showed nothing in time is left out, so the median is of those that succeeded.
    if (const auto ms = first_picture_ms(display, name, argv)) starts.push_back(*ms);
  }
  if (starts.empty()) return std::nullopt;
  std::sort(starts.begin(), starts.end());
  ChildProcess program(argv, {"DISPLAY=" + display.name(), "PANEL_SAY_PRESENT=1"});
  const auto found = display.find_window(name, program.pid(), std::chrono::seconds(30));
  if (!found) {
    std::fprintf(stderr, "%s: no window: %s\n", name.c_str(), program.messages().c_str());
    return std::nullopt;
  }
  const Window window = *found;
  Figures f;
  // Relies on the sort above. Seven starts give index 3; an even number left gives the upper of
  // the middle two, and a single start is median, fastest and slowest at once.
  f.first_picture_ms = starts[starts.size() / 2];
  f.first_fastest = starts.front();
  f.first_slowest = starts.back();
  panel::testing::WindowImage image = display.grab(window);
  f.window = std::to_string(image.width) + " x " + std::to_string(image.height);

  std::this_thread::sleep_for(std::chrono::seconds(1));
  f.idle_setup = cpu_percent_over(program.pid(), kIdleSeconds);
  // These keys take the program from the set-up screen to the firing loop, so the set-up reading
  // must come before them. The pause after them keeps the change of screen out of the next
  // reading.
  std::vector<std::string> keys{"a"};
  keys.insert(keys.end(), 16, "Return");
  type(display, window, keys);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  f.idle_loop = cpu_percent_over(program.pid(), kIdleSeconds);
  type(display, window, {"space"});
  std::this_thread::sleep_for(std::chrono::seconds(1));
  f.firing = cpu_percent_over(program.pid(), kFiringSeconds);
  // Read after the firing, so the peak covers the whole run, and before the signal, while /proc
  // still has the process.
  const std::string hwm = status_field(program.pid(), "VmHWM");
  f.peak_mb = megabytes(hwm.substr(0, hwm.find(' ')));
  f.threads = status_field(program.pid(), "Threads");
  program.signal(SIGINT);
  program.wait_exit(std::chrono::seconds(30));
  f.said = program.messages();
  const std::size_t through = f.said.find("through the ");
  // The path is the text from after "through the ", 12 characters, to the next comma or line end:
  // "through the gpu, ..." gives "gpu". With neither after it, the length is huge and substr stops
  // at the end of the text.
  f.said = through == std::string::npos
               ? "?"
               : f.said.substr(through + 12, f.said.find_first_of(",\n", through) - through - 12);
  return f;
}

}  // namespace

// The tube's look beside the flat picture, at the default size, each program on each path in
// the phosphor given (the default when empty).
int compare_looks(VirtualDisplay& display, char** argv, const std::string& color) {
  std::printf("%-9s %-8s %-12s %-11s %9s %9s %8s %8s %10s %8s\n", "program", "path", "look",
              "window", "idle set", "idle loop", "firing", "peak MB", "firing x", "+MB");
  int failed = 0;
  for (const std::string path : {"gpu", "surface"}) {
    for (const auto& [name, file] :
         {std::pair<std::string, std::string>{"panel400", argv[1]}, {"panel480", argv[2]}}) {
      // One start each is enough, as this table prints no first-picture time. The flat look must
      // stay first: the rows below are set against the front entry.
      const std::vector<std::pair<std::string, LookRun>> runs{{"flat", {"flat", color, 1}},
                                                              {"crt", {"crt", color, 1}}};
      std::vector<std::pair<std::string, Figures>> figures;
      for (const auto& [look, run] : runs) {
        if (const auto f = measure(display, name, file, path, false, run)) {
          figures.emplace_back(look, *f);
        }
      }
      // A look's row needs the flat one to compare with, so if either is missing the pair prints
      // nothing and counts as one failure.
      if (figures.size() != runs.size()) {
        ++failed;
        continue;
      }
      const Figures& flat = figures.front().second;
      for (const auto& [look, f] : figures) {
        // The last two columns are against the flat look: firing at 6 % where flat takes 4 %
        // prints 1.50, while memory is a plain difference in MB.
        std::printf("%-9s %-8s %-12s %-11s %7.2f %% %7.2f %% %6.2f %% %8.1f %10.2f %8.1f\n",
                    name.c_str(), f.said.c_str(), look.c_str(), f.window.c_str(), f.idle_setup,
                    f.idle_loop, f.firing, f.peak_mb, f.firing / flat.firing,
                    f.peak_mb - flat.peak_mb);
      }
      std::fflush(stdout);
    }
  }
  return failed;
}

int main(int argc, char** argv) {
  // The count is checked first, so argv[4] is read only where it exists. The baseline must be
  // given with "looks" too, to keep the positions, though that table does not use it.
  const bool looks = (argc == 5 || argc == 6) && std::string(argv[4]) == "looks";
  if (argc != 4 && !looks) {
    std::fprintf(stderr, "usage: %s PANEL400 PANEL480 PRESENT_BASELINE [looks [COLOR]]\n", argv[0]);
    return 2;
  }
  VirtualDisplay display;
  if (!display.ready()) {
    std::fprintf(stderr, "%s\n", display.failure().c_str());
    return 1;
  }
  if (looks) return compare_looks(display, argv, argc == 6 ? argv[5] : "");
  const std::string baseline = argv[3];
  for (const char* path : {"gpu", "surface"}) {
    ChildProcess probe({baseline, "640", "480", "640", "480", "1", path},
                       {"DISPLAY=" + display.name()});
    probe.wait_exit(std::chrono::seconds(30));
    std::printf("SDL on Xvfb 1920 x 1200, %s path: %s", path, probe.messages().c_str());
  }
  // Started without --present, so the program chooses its path itself, and what it says of the
  // choice is printed once it has ended.
  ChildProcess probe({argv[2], "--scale", "1"},
                     {"DISPLAY=" + display.name(), "PANEL_SAY_PRESENT=1"});
  std::this_thread::sleep_for(std::chrono::seconds(2));
  probe.signal(SIGINT);
  probe.wait_exit(std::chrono::seconds(30));
  std::printf("--present auto here: %s", probe.messages().c_str());

  // Both programs open 640 x 480 at --scale 1 and 1280 x 960 by default on this screen.
  std::map<std::pair<std::string, int>, Yardstick> yardsticks;
  // Measured once for each path and width, before the table, and shared by both programs' rows.
  // The height follows at 3/4: 640 gives 480 and 1280 gives 960.
  for (const char* path : {"gpu", "surface"}) {
    for (const int width : {640, 1280}) {
      yardsticks[{path, width}] = yardstick(display, baseline, path, width, width * 3 / 4);
    }
  }

  std::printf("\n%-9s %-8s %-11s %19s %9s %9s %8s %10s %8s %8s %8s\n", "program", "path", "window",
              "first picture", "idle set", "idle loop", "firing", "yardstick", "ratio", "peak MB",
              "threads");
  int failed = 0;
  for (const char* path : {"gpu", "surface"}) {
    for (const bool scale_one : {true, false}) {
      for (const auto& [name, file] :
           {std::pair<std::string, std::string>{"panel400", argv[1]}, {"panel480", argv[2]}}) {
        const auto f = measure(display, name, file, path, scale_one);
        if (!f) {
          ++failed;
          continue;
        }
        // The widths here must match the keys filled above: operator[] would quietly add a
        // yardstick of zeros for one that is missing, and the ratio would divide by it.
        const Yardstick& y = yardsticks[{path, scale_one ? 640 : 1280}];
        // The path column is what the program said it used, not what was asked for. The ratio is
        // firing over yardstick: 6 % against 4 % is 1.50.
        std::printf(
            "%-9s %-8s %-11s %4.0f ms (%3.0f-%3.0f) %7.2f %% %7.2f %% %6.2f %% %8.2f %% %8.2f "
            "%8.1f "
            "%8s\n",
            name.c_str(), f->said.c_str(), f->window.c_str(), f->first_picture_ms, f->first_fastest,
            f->first_slowest, f->idle_setup, f->idle_loop, f->firing, y.cpu, f->firing / y.cpu,
            f->peak_mb, f->threads.c_str());
        std::fflush(stdout);
      }
    }
  }
  std::printf("\nyardsticks (18.2 whole frames a second): ");
  for (const auto& [key, y] : yardsticks) {
    std::printf("%s %d: %.2f %%, %.1f MB; ", key.first.c_str(), key.second, y.cpu, y.peak_mb);
  }
  std::printf("\n");
  // The exit status is the number of rows that could not be measured, from 0 to 8.
  return failed;
}
