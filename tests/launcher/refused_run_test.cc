// A run refused on its way to the screen (no display, no terminal, a module missing, symbols
// libchafa cannot read) has written nothing: every output's target is left as it was, an
// earlier file with what it held and a path with nothing there with nothing, for the same
// command to be given again once the run can start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

namespace fs = std::filesystem;

// Every output a run can have, by its option, and the file each names in the outputs' folder.
const std::map<std::string, std::string> kOutputs{
    {"--events", "events.jsonl"}, {"--record", "run.keys"},        {"--movie", "run.gif"},
    {"--screenshot", "shot.png"}, {"--dump-memory", "memory.bin"}, {"--describe", "said.json"},
};

// The program copied into bin/ of a folder of its own, with the modules named beside it where
// it looks for them, as an install lays them out.
struct Installed {
  Installed(const testing::TempDir& dir, const std::vector<std::string>& modules)
      : program(dir.file("bin/panel480")) {
    const fs::path folder = (fs::path(dir.file("bin")) / PANEL_MODULE_DIR).lexically_normal();
    fs::create_directories(folder);
    fs::create_directories(dir.file("bin"));
    fs::copy_file(PANEL480_PATH, program);
    for (const std::string& module : modules) {
      fs::copy_file(module, folder / fs::path(module).filename());
    }
  }
  std::string program;
};

struct Finished {
  int status = -1;
  std::string said;  // standard error, or all the terminal showed
};

// On a pty of the test's own, read until the program ends.
Finished on_pty(const std::vector<std::string>& argv) {
  const testing::PtyChild child = testing::start_on_pty(argv, 200, 60, {"DISPLAY"});
  Finished finished;
  if (child.pid < 0) return finished;
  std::array<char, 4096> buffer{};
  for (;;) {
    pollfd p{child.master, POLLIN, 0};
    if (::poll(&p, 1, 30'000) <= 0) break;
    const ssize_t n = ::read(child.master, buffer.data(), buffer.size());
    if (n <= 0) break;  // EIO once the program, the pty's last user, has gone
    finished.said.append(buffer.data(), static_cast<std::size_t>(n));
  }
  ::close(child.master);
  int status = 0;
  if (::waitpid(child.pid, &status, 0) == child.pid && WIFEXITED(status)) {
    finished.status = WEXITSTATUS(status);
  }
  return finished;
}

TEST(RefusedRun, LeavesEveryOutputAsItWas) {
  const std::vector<std::string> window{"--frontend", "window"};
  const std::vector<std::string> terminal{"--frontend", "terminal"};
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> modules;  // installed beside a copy of the program; none: as built
    bool installed = false;
    bool on_pty = false;
    std::string settings = {};  // the settings file, when there is one
    std::string said;           // in what the program says
  };
  // clang-format off
  const Case cases[] = {
    {"no display",                window, {}, false, false, {}, "no display is available"},
    {"no terminal",               terminal, {}, false, false, {},
     "standard input and standard output are not a terminal"},
    {"the window's module missing", window, {PANEL_MOVIE_MODULE_PATH}, true, false, {},
     "the window's module is not where the program looks for it"},
    {"the movie's module missing", {"--frontend", "headless", "--keys", "a"}, {}, true, false, {},
     "the movie cannot be made"},
    {"the symbols canvas's module missing", {"--frontend", "terminal", "--graphics", "symbols"},
     {PANEL_MOVIE_MODULE_PATH}, true, true, {},
     "the symbols canvas's module is not where the program looks for it"},
    {"symbols libchafa cannot read", {"--frontend", "terminal", "--symbols", "block+bogus"},
     {}, false, true, {}, "--symbols: "},
    {"the settings file's symbols, in a window run", window, {}, false, false,
     "symbols = block+bogus\n", "/mp701e/settings:1: symbols: "},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (const bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (earlier ? ", over earlier files" : ", no files yet"));
      const testing::TempDir dir;
      const std::string program =
          c.installed ? Installed(dir, c.modules).program : std::string(PANEL480_PATH);
      fs::create_directory(dir.file("out"));
      std::vector<std::string> argv{program};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      for (const auto& [option, name] : kOutputs) {
        const std::string path = dir.file("out/" + name);
        if (earlier) std::ofstream(path) << "earlier " << name << "\n";
        argv.insert(argv.end(), {option, path});
      }
      argv.emplace_back("--record-force");
      fs::create_directories(dir.file("config/mp701e"));
      if (!c.settings.empty()) std::ofstream(dir.file("config/mp701e/settings")) << c.settings;
      // The settings of the test's own, and an X display that is never there.
      const std::vector<std::string> env{"XDG_CONFIG_HOME=" + dir.file("config"), "DISPLAY=:4093",
                                         "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"};
      Finished finished;
      if (c.on_pty) {
        std::vector<std::string> with_env{"/usr/bin/env"};
        for (const std::string& e : env) {
          if (e.find('=') == std::string::npos) with_env.insert(with_env.end(), {"-u", e});
        }
        for (const std::string& e : env) {
          if (e.find('=') != std::string::npos) with_env.push_back(e);
        }
        with_env.insert(with_env.end(), argv.begin(), argv.end());
        finished = on_pty(with_env);
      } else {
        const testing::Finished run = testing::run_to_end(argv, env);
        finished = {run.status.value_or(-1), run.err};
      }
      EXPECT_EQ(finished.status, kExitNothingRan) << finished.said;
      EXPECT_NE(finished.said.find(c.said), std::string::npos) << finished.said;
      std::vector<std::string> left;
      for (const auto& [option, name] : kOutputs) {
        const std::string path = dir.file("out/" + name);
        if (!fs::exists(path)) continue;
        left.push_back(name);
        EXPECT_EQ(testing::file_text(path), "earlier " + name + "\n") << option;
      }
      std::sort(left.begin(), left.end());
      std::vector<std::string> entries;
      for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
        entries.push_back(entry.path().filename().string());
      }
      std::sort(entries.begin(), entries.end());
      EXPECT_EQ(entries, left) << "no temporary is left, and no file made";
      EXPECT_EQ(left.size(), earlier ? kOutputs.size() : 0U);
    }
  }
}

}  // namespace
}  // namespace panel
