// A prop's kiosk on its small screen: the real program, full screen with --kiosk on the
// surface path, on an X server of the screen's size, shows exactly the frame kept in
// tests/golden/small-screens/ for the same picture (the set-up screen after a walk).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/virtual_display.h"

namespace panel {
namespace {

using testing::eventually;
using testing::kPatience;

// The keys of the kept scene "setup-walk".
const char* const kWalk = "c ENTER SPACE SPACE ENTER ENTER ENTER ENTER SPACE SPACE SPACE";

// Window pixels that are not the kept frame's, or -1 when the window is not the screen's size.
int differing(const testing::WindowImage& image, const testing::GrayImage& want) {
  if (image.width != want.width || image.height != want.height) return -1;
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t gray = want.at(x, y);
      n += image.at(x, y) != (gray << 16 | gray << 8 | gray);
    }
  }
  return n;
}

// The display; under the address sanitizer, no leak check for the program, as SDL unloads the
// X libraries it opened at its exit and what they keep is reported with no module to tell.
std::vector<std::string> environment(const testing::VirtualDisplay& display) {
  std::vector<std::string> env{"DISPLAY=" + display.name()};
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
  }
  return env;
}

TEST(SmallScreenKiosk, ShowsTheKeptFrame) {
  struct Screen {
    int width, height;
  };
  for (const Screen screen : {Screen{480, 320}, Screen{320, 240}}) {
    testing::VirtualDisplay display(screen.width, screen.height);
    ASSERT_TRUE(display.ready()) << display.failure();
    ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
    for (const testing::Program* program : {&testing::kPanel480, &testing::kPanel400}) {
      const std::string name = std::string("setup-walk-") + program->name + "-" +
                               std::to_string(screen.width) + "x" + std::to_string(screen.height);
      SCOPED_TRACE(name);
      const testing::GrayImage want =
          testing::read_gray_png(std::string(PANEL_GOLDEN_DIR) + "/small-screens/" + name + ".png");
      ASSERT_TRUE(want.read) << want.error;
      // The script plays on the real clock; nothing is typed, so the focus does not matter.
      testing::ChildProcess run(
          {program->path, "--kiosk", "--present", "surface", "--no-settings", "--keys", kWalk},
          environment(display));
      const auto window = display.find_window(program->name, run.pid(), kPatience);
      ASSERT_TRUE(window) << run.messages() << display.window_tree();
      int seen = -1;
      eventually(
          [&] {
            seen = differing(display.grab(*window), want);
            return seen == 0;
          },
          kPatience, std::chrono::milliseconds(100));
      EXPECT_EQ(seen, 0) << "the screen: "
                         << display.save_screen(::testing::TempDir() + name + ".screen.png");
      display.ask_to_close(*window);
      EXPECT_EQ(run.wait_exit(kPatience), 0) << run.messages();
    }
  }
}

}  // namespace
}  // namespace panel
