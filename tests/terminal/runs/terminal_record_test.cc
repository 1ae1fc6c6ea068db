// A run typed into the terminal in a tmux pane with --record: the headless replay of the
// recording leaves the display memory the terminal's run left, byte for byte.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_runner.h"
#include "tests/support/recording_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using panel::testing::file_text;

using std::chrono::milliseconds;

constexpr auto kPatience = std::chrono::seconds(30);

bool eventually(const auto& seen) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (!seen()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

// Lit braille dots in the pane: the program has the terminal and draws.
bool drawing(const test::TmuxSession& pane) {
  for (const std::u32string& line : pane.lines()) {
    for (const char32_t c : line) {
      if (c > 0x2800 && c < 0x2900) return true;
    }
  }
  return false;
}

// The unit key, a walk with SPACE choices to ARMED.
const std::vector<std::string> kToStatusTyped{
    "b",     "Enter", "Enter", "Space", "Enter", "Enter", "Space", "Space", "Enter", "Enter",
    "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter"};

class RecordRun : public ::testing::TestWithParam<e2e::Program> {};
INSTANTIATE_TEST_SUITE_P(Terminal, RecordRun, ::testing::Values(e2e::kPanel400, e2e::kPanel480),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(RecordRun, TheHeadlessReplayOfTheRecordingLeavesTheSameMemory) {
  const e2e::Program& program = GetParam();
  const testing::TempDir dir;
  const std::string recording = dir.file("run.keys");
  const std::string dump = dir.file("memory.bin");
  const test::TmuxSession pane(
      dir.file("tmux.socket"), 300, 80,
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program.path, "--frontend", "terminal",
       "--record", recording, "--dump-memory", dump});
  ASSERT_TRUE(eventually([&] { return drawing(pane); })) << pane.format("#{pane_dead_status}");

  const auto taken = [&](std::size_t n) {
    return eventually([&] { return testing::recorded_keys(file_text(recording)).size() >= n; });
  };
  // One at a time: the type-ahead holds 15.
  std::size_t keys = 0;
  for (const std::string& key : kToStatusTyped) {
    pane.send_keys({key});
    ASSERT_TRUE(taken(++keys)) << file_text(recording);
  }
  // Two bursts, each started and stopped by SPACE, with a rest between them.
  for (const auto burst : {milliseconds(900), milliseconds(500)}) {
    pane.send_keys({"Space"});
    ASSERT_TRUE(taken(++keys)) << file_text(recording);
    std::this_thread::sleep_for(burst);
    pane.send_keys({"Space"});
    ASSERT_TRUE(taken(++keys)) << file_text(recording);
    std::this_thread::sleep_for(milliseconds(300));
  }
  pane.send_keys({"C-c"});
  ASSERT_TRUE(eventually([&] { return std::ifstream(dump).good(); }));

  const std::string recorded = file_text(recording);
  const std::vector<testing::RecordedKey> taken_keys = testing::recorded_keys(recorded);
  ASSERT_EQ(taken_keys.size(), keys) << recorded;
  EXPECT_GT(taken_keys[keys - 3].pause_before, 5u) << recorded;
  EXPECT_GT(taken_keys[keys - 1].pause_before, 3u) << recorded;

  const e2e::RunResult replay = e2e::run_headless(program, recorded);
  EXPECT_EQ(testing::differing_bytes(file_text(dump), replay.picture.memory()), 0u) << recorded;
}

}  // namespace
}  // namespace panel
