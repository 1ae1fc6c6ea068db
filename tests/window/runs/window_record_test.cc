// A run typed into the real window with --record: the headless replay of the recording leaves
// the display memory the window's run left, byte for byte, firing bursts and all, and makes
// the same movie.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/recording_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/virtual_display.h"

namespace panel {
namespace {

using panel::testing::file_text;

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr auto kPatience = seconds(30);

// The unit key, a walk with SPACE choices to ARMED.
const std::vector<std::string> kToStatusTyped{"b",      "Return", "Return", "space",  "Return",
                                              "Return", "space",  "space",  "Return", "Return",
                                              "Return", "Return", "Return", "Return", "Return",
                                              "Return", "Return", "Return", "Return", "Return"};

class RecordRun : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(display.ready()) << display.failure(); }

  std::vector<std::string> environment() const {
    std::vector<std::string> env{"DISPLAY=" + display.name()};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    return env;
  }

  void type(Window window, const std::vector<std::string>& keys) {
    std::vector<std::string> command{"xdotool", "windowfocus", "--sync", std::to_string(window),
                                     "key",     "--delay",     "30"};
    command.insert(command.end(), keys.begin(), keys.end());
    ASSERT_EQ(testing::run_command(command, {"DISPLAY=" + display.name()}), 0);
  }

  testing::VirtualDisplay display;
};

// Waits until the recording holds n keys: the program has taken them.
bool taken(const std::string& recording, std::size_t n) {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (testing::recorded_keys(file_text(recording)).size() < n) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

TEST_F(RecordRun, TheHeadlessReplayOfTheRecordingLeavesTheSameMemoryAndMovie) {
  for (const e2e::Program* program : {&e2e::kPanel400, &e2e::kPanel480}) {
    SCOPED_TRACE(program->name);
    const testing::TempDir dir;
    const std::string recording = dir.file("run.keys");
    const std::string dump = dir.file("memory.bin");
    const std::string movie = dir.file("window.gif");
    testing::ChildProcess run({program->path, "--scale", "1", "--record", recording,
                               "--dump-memory", dump, "--movie", movie},
                              environment());
    const auto window = display.find_window(program->name, run.pid(), kPatience);
    ASSERT_TRUE(window) << run.messages();

    type(*window, kToStatusTyped);
    std::size_t keys = kToStatusTyped.size();
    ASSERT_TRUE(taken(recording, keys)) << file_text(recording);
    // Two bursts, each started and stopped by SPACE, with a rest between them.
    for (const auto burst : {milliseconds(900), milliseconds(500)}) {
      type(*window, {"space"});
      ASSERT_TRUE(taken(recording, ++keys)) << file_text(recording);
      std::this_thread::sleep_for(burst);
      type(*window, {"space"});
      ASSERT_TRUE(taken(recording, ++keys)) << file_text(recording);
      std::this_thread::sleep_for(milliseconds(300));
    }
    display.ask_to_close(*window);
    ASSERT_EQ(run.wait_exit(kPatience), 0) << run.messages();

    const std::string recorded = file_text(recording);
    const std::vector<testing::RecordedKey> taken_keys = testing::recorded_keys(recorded);
    ASSERT_EQ(taken_keys.size(), keys) << recorded;
    // The bursts fired: rounds went by between each start and its stop.
    EXPECT_GT(taken_keys[keys - 3].pause_before, 5u) << recorded;
    EXPECT_GT(taken_keys[keys - 1].pause_before, 3u) << recorded;

    const e2e::RunResult replay = e2e::run_headless(*program, recorded);
    EXPECT_EQ(testing::differing_bytes(file_text(dump), replay.picture.memory()), 0u) << recorded;

    // The window's movie, made on its encoder thread as the run went, is the replay's.
    const testing::Finished replayed_movie =
        testing::run_to_end({program->path, "--frontend", "headless", "--keys-file", recording,
                             "--movie", dir.file("replay.gif")});
    ASSERT_EQ(replayed_movie.status, 0) << replayed_movie.err;
    const std::string made = file_text(movie);
    EXPECT_GT(made.size(), 1000u);
    EXPECT_TRUE(made == file_text(dir.file("replay.gif")))
        << made.size() << " bytes against " << file_text(dir.file("replay.gif")).size();
  }
}

// The X server dies under the window: the movie of what the window showed is still written.
TEST_F(RecordRun, ALostDisplayStillWritesTheMovie) {
  const testing::TempDir dir;
  const std::string movie = dir.file("window.gif");
  testing::ChildProcess run(
      {e2e::kPanel480.path, "--scale", "1", "--movie", movie, "--record", dir.file("run.keys")},
      environment());
  const auto window = display.find_window(e2e::kPanel480.name, run.pid(), kPatience);
  ASSERT_TRUE(window) << run.messages();
  type(*window, {"c", "Return"});
  ASSERT_TRUE(taken(dir.file("run.keys"), 2));
  display.kill_server();
  EXPECT_EQ(run.wait_exit(kPatience), 3) << run.messages();
  const std::string made = file_text(movie);
  EXPECT_TRUE(made.starts_with("GIF89a")) << made.size() << " bytes";
}

}  // namespace
}  // namespace panel
