// The window on an X server of the test's own, cued over OSC by liblo-tools' oscsend: after each
// cue it shows the headless picture of the same keys, with the same clock start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/osc_desk.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/virtual_display.h"
#include "tests/support/window_picture.h"

namespace panel {
namespace {

using testing::eventually;
using testing::kPanel480;

constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(ShowControlWindow, CuesLeaveThePictureOfTheHeadlessRun) {
  if (!testing::on_path("oscsend")) GTEST_SKIP() << "no oscsend (liblo-tools)";
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ready()) << display.failure();
  const testing::TempDir dir;
  const std::uint16_t port = testing::free_udp_port();
  testing::ChildProcess program(
      {kPanel480.path, "--frontend", "window", "--view", "whole", "--scale", "1", "--clock-start",
       "0", "--osc-listen", std::to_string(port), "--dump-memory", dir.file("memory")},
      {"DISPLAY=" + display.name()});
  const auto window = display.find_window(kPanel480.name, program.pid(), testing::kPatience);
  ASSERT_TRUE(window) << program.account();
  const auto shows = [&](const std::string& script) -> ::testing::AssertionResult {
    const testing::DumpPicture want =
        testing::run_headless(kPanel480, script, {"--clock-start", "0"}).picture;
    int differing = -1;
    if (eventually([&] {
          return (differing =
                      testing::differing_pixels(display.grab(*window), want, kWhite, true)) == 0;
        })) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "never showed '" << script << "': " << differing
                                         << " pixels differ; " << program.account();
  };
  ASSERT_TRUE(shows(""));
  struct Step {
    std::vector<std::string> message;
    std::string script;  // the same keys from the start, for the headless run
  };
  const Step steps[] = {
      {{"/mp701e/key", "s", "d"}, "d"},
      {{"/mp701e/key", "s", "ENTER"}, "d ENTER"},
      {{"/mp701e/keys", "s", "SPACE +3 ENTER ENTER"}, "d ENTER SPACE ENTER ENTER"},
      {{"/mp701e/cue", "s", "a ENTER*16 SPACE +450 SPACE"}, "a ENTER*16 SPACE +450 SPACE"},
      {{"/mp701e/restart"}, ""},
      {{"/mp701e/cue", "s", "c ENTER*16"}, "c ENTER*16"},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(testing::oscsend(port, step.message), 0);
    ASSERT_TRUE(shows(step.script)) << step.message[0];
  }
  display.ask_to_close(*window);
  EXPECT_EQ(program.wait_exit(testing::kPatience), 0) << program.account();
  const std::string memory = testing::file_text(dir.file("memory"));
  EXPECT_EQ(
      std::vector<std::uint8_t>(memory.begin(), memory.end()),
      testing::run_headless(kPanel480, "c ENTER*16", {"--clock-start", "0"}).picture.memory());
}

}  // namespace
}  // namespace panel
