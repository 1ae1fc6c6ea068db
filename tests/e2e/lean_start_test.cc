// What a run loads: the headless and terminal runs no graphics library at all, the window its
// module only when a window is to be shown, libchafa only for the terminal's symbols;
// a machine without SDL gets a plain message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "tests/support/child_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace panel {
namespace {

// The shared objects the dynamic loader opened for a run, as LD_DEBUG=files reports them.
std::vector<std::string> files_opened(const std::string& log) {
  std::vector<std::string> files;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("file=");
    if (at == std::string::npos) continue;
    files.push_back(line.substr(at + 5, line.find(' ', at) - at - 5));
  }
  return files;
}

bool is_graphics(const std::string& file) {
  for (const char* graphics : {"SDL", "X11", "xcb", "Xext", "Xau", "Xdmcp", "GL", "EGL", "drm",
                               "wayland", "panel_window"}) {
    if (file.find(graphics) != std::string::npos) return true;
  }
  return false;
}

TEST(LeanStart, HeadlessRunsAndHelpLoadNoGraphicsLibrary) {
  struct Case {
    const testing::Program* program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {&testing::kPanel400, {"--frontend", "headless", "--keys", "a ENTER*16 SPACE +20 x y"}},
      {&testing::kPanel480, {"--frontend", "headless", "--keys", "a ENTER*16 SPACE +20 x y"}},
      {&testing::kPanel480, {"--help"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), c.program->path);
    SCOPED_TRACE(argv.back());
    const testing::Finished run = testing::run_to_end(argv, {"LD_DEBUG=files"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> files = files_opened(run.err);
    // A positive sign that the loader told: the C++ library and libpng are there.
    bool png = false;
    for (const std::string& file : files) {
      EXPECT_FALSE(is_graphics(file)) << file;
      EXPECT_EQ(file.find("libgif"), std::string::npos) << file;
      for (const char* terminal : {"chafa", "glib", "pcre2", "liblo", "panel_osc"}) {
        EXPECT_EQ(file.find(terminal), std::string::npos) << file;
      }
      png = png || file.find("libpng") != std::string::npos;
    }
    EXPECT_TRUE(png) << run.err;
  }
}

// giflib and the movie's module come with a movie, and only then.
TEST(LeanStart, AMovieOpensItsEncoderModule) {
  const testing::TempDir dir;
  const testing::Finished run =
      testing::run_to_end({testing::kPanel480.path, "--frontend", "headless", "--keys", "a",
                           "--movie", dir.file("m.gif")},
                          {"LD_DEBUG=files"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> files = files_opened(run.err);
  const auto opened = [&files](const char* name) {
    return std::any_of(files.begin(), files.end(), [name](const std::string& file) {
      return file.find(name) != std::string::npos;
    });
  };
  EXPECT_TRUE(opened("panel_movie.so")) << run.err;
  EXPECT_TRUE(opened("libgif")) << run.err;
}

// The program copied where no module lies beside it, and beside a module whose SDL cannot be
// loaded (an empty file takes its name first on the library path).
TEST(LeanStart, AWindowWithoutItsModuleOrSdlIsAPlainMessage) {
  const testing::TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir.file("bin"));
  fs::copy_file(testing::kPanel480.path, dir.file("bin/panel480"));
  fs::permissions(dir.file("bin/panel480"), fs::perms::owner_all);
  const std::vector<std::string> argv{dir.file("bin/panel480"), "--frontend", "window"};
  const std::vector<std::string> env{"DISPLAY=:4093"};

  // Where an install puts the module, from the programs' folder.
  const fs::path module =
      (fs::path(dir.file("bin")) / PANEL_MODULE_DIR / "panel_window.so").lexically_normal();

  const testing::Finished without_module = testing::run_to_end(argv, env);
  EXPECT_EQ(without_module.status, kExitNothingRan);
  EXPECT_NE(without_module.err.find("the window's module is not where the program looks for it: " +
                                    module.string()),
            std::string::npos)
      << without_module.err;

  fs::create_directories(module.parent_path());
  fs::copy_file(PANEL_WINDOW_MODULE_PATH, module);
  fs::create_directories(dir.file("nosdl"));
  std::ofstream(dir.file("nosdl/libSDL2-2.0.so.0")).put('\0');
  std::vector<std::string> no_sdl = env;
  no_sdl.push_back("LD_LIBRARY_PATH=" + dir.file("nosdl"));
  const testing::Finished without_sdl = testing::run_to_end(argv, no_sdl);
  EXPECT_EQ(without_sdl.status, kExitNothingRan);
  EXPECT_EQ(without_sdl.err.rfind("panel480: no display is available: the window needs libSDL2; "
                                  "install libsdl2-2.0-0; ",
                                  0),
            0u)
      << without_sdl.err;
}

}  // namespace
}  // namespace panel
