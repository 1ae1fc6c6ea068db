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
#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/recorded_run.h"
#include "tests/support/recording_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/virtual_display.h"

namespace panel {
namespace {

using panel::testing::file_text;
using testing::kPatience;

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

// Keys as xdotool presses them in the window; the window is closed as its user closes it.
class XdotoolTypist : public testing::Typist {
 public:
  XdotoolTypist(RecordRun& test, Window window, testing::ChildProcess& run)
      : test_(test), window_(window), run_(run) {}
  void type(std::string_view key) override {
    test_.type(window_, {testing::named(key, testing::kXdotoolKeys)});
  }
  void end() override {
    test_.display.ask_to_close(window_);
    ASSERT_EQ(run_.wait_exit(kPatience), 0) << run_.messages();
  }

 private:
  RecordRun& test_;
  Window window_;
  testing::ChildProcess& run_;
};

TEST_F(RecordRun, TheHeadlessReplayOfTheRecordingLeavesTheSameMemoryAndMovie) {
  for (const testing::Program* program : {&testing::kPanel400, &testing::kPanel480}) {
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
    XdotoolTypist typist(*this, *window, run);
    ASSERT_NO_FATAL_FAILURE(testing::type_and_replay(typist, *program, recording, dump));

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
      {testing::kPanel480.path, "--scale", "1", "--movie", movie, "--record", dir.file("run.keys")},
      environment());
  const auto window = display.find_window(testing::kPanel480.name, run.pid(), kPatience);
  ASSERT_TRUE(window) << run.messages();
  type(*window, {"c", "Return"});
  ASSERT_TRUE(testing::eventually(
      [&] { return testing::recorded_keys(file_text(dir.file("run.keys"))).size() >= 2; }));
  display.kill_server();
  EXPECT_EQ(run.wait_exit(kPatience), 3) << run.messages();
  const std::string made = file_text(movie);
  EXPECT_TRUE(made.starts_with("GIF89a")) << made.size() << " bytes";
}

}  // namespace
}  // namespace panel
