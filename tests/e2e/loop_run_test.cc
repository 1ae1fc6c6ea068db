// --demo --loop on a host whose clock moves only when the run sleeps: two whole runs of the
// demo in one host, the blank screen between them for the pause, and the loop ended by the
// user as a closed window ends it. Built once per variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "apps/launcher/demo_script.h"
#include "apps/launcher/realtime_run.h"
#include "display/framebuffer.h"
#include "platform/key_script/key_script.h"
#include "tests/support/virtual_host.h"

namespace panel {
namespace {

using std::chrono::microseconds;
using S = ProgramStage;

// Draws at every refresh, and notes when the screen it shows turns blank; closes the window
// once the third run has begun.
class WatchingHost final : public testing::VirtualHost {
 public:
  explicit WatchingHost(const Framebuffer& fb) : fb_(fb) {}

  bool settling() const override { return true; }
  void draw(const ScreenChange&) override {
    const bool blank = std::all_of(fb_.memory().begin(), fb_.memory().end(),
                                   [](std::uint8_t byte) { return byte == 0; });
    if (blank && !shown_blank_) went_blank.push_back(since_start());
    shown_blank_ = blank;
  }
  void stage_changed(ProgramStage stage) override {
    told.push_back(stage);
    if (stage == S::NamingUnit) {
      runs_started.push_back(since_start());
      blank_at_start.push_back(std::all_of(fb_.memory().begin(), fb_.memory().end(),
                                           [](std::uint8_t byte) { return byte == 0; }));
    }
  }
  void poll_input(TypeAhead& keys) override {
    if (runs_started.size() == 3) throw RunEnded{false, 0};
    VirtualHost::poll_input(keys);
  }
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override {
    if (runs_started.size() == 3) throw RunEnded{false, 0};
    VirtualHost::wait_input(deadline, keys);
  }

  std::vector<ProgramStage> told;
  std::vector<microseconds> runs_started;
  std::vector<bool> blank_at_start;
  std::vector<microseconds> went_blank;

 private:
  const Framebuffer& fb_;
  bool shown_blank_ = true;
};

TEST(LoopRun, TheDemoRunsWholeAgainInTheSameHostUntilTheUserEndsIt) {
  const auto fb = std::make_unique<Framebuffer>();
  WatchingHost host(*fb);
  RunOptions options;
  options.loop = true;
  options.clock_start = 0;
  auto demo = parse_key_script(demo_script(1));
  ASSERT_TRUE(std::holds_alternative<KeyScript>(demo));
  options.keys = std::get<KeyScript>(std::move(demo));

  const RunEnded ended = run_realtime(host, options, *fb, RunObservers{});
  EXPECT_FALSE(ended.by_program);  // the user's ending, not the program's exit
  EXPECT_EQ(ended.exit_code, 0);

  EXPECT_EQ(host.told, (std::vector<S>{S::NamingUnit, S::Walking, S::Firing, S::Cooling, S::Ending,
                                       S::NamingUnit, S::Walking, S::Firing, S::Cooling, S::Ending,
                                       S::NamingUnit}));
  ASSERT_EQ(host.runs_started.size(), 3u);
  EXPECT_EQ(host.blank_at_start, (std::vector<bool>{true, true, true}));
  // Each exit blanks the screen, and the next run starts after a pause of three seconds.
  ASSERT_EQ(host.went_blank.size(), 2u);
  const microseconds three_seconds = std::chrono::seconds(3);
  for (std::size_t run = 1; run < 3; ++run) {
    const microseconds pause = host.runs_started[run] - host.went_blank[run - 1];
    // The blank goes up at the first refresh after the exit, the pause runs from the exit.
    EXPECT_GE(pause, three_seconds - host.picture().refresh()) << run;
    EXPECT_LE(pause, three_seconds) << run;
  }
  // Both runs took the same time: the script plays from its start each time.
  EXPECT_EQ((host.runs_started[2] - host.runs_started[1]) / std::chrono::milliseconds(100),
            (host.runs_started[1] - host.runs_started[0]) / std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace panel
