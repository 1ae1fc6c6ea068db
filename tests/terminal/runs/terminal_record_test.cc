// A run typed into the terminal in a tmux pane with --record: the headless replay of the
// recording leaves the display memory the terminal's run left, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/recorded_run.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using testing::eventually;

// Lit braille dots in the pane: the program has the terminal and draws.
bool drawing(const testing::TmuxSession& pane) {
  for (const std::u32string& line : pane.lines()) {
    for (const char32_t c : line) {
      if (c > 0x2800 && c < 0x2900) return true;
    }
  }
  return false;
}

// Keys as tmux sends what a terminal types; Ctrl+C ends the run.
class TmuxTypist : public testing::Typist {
 public:
  TmuxTypist(const testing::TmuxSession& pane, std::string dump)
      : pane_(pane), dump_(std::move(dump)) {}
  void type(std::string_view key) override {
    pane_.send_keys({testing::named(key, testing::kTmuxKeys)});
  }
  void end() override {
    pane_.send_keys({"C-c"});
    ASSERT_TRUE(eventually([&] { return std::ifstream(dump_).good(); })) << "no dump";
  }

 private:
  const testing::TmuxSession& pane_;
  std::string dump_;
};

class RecordRun : public ::testing::TestWithParam<testing::Program> {};
INSTANTIATE_TEST_SUITE_P(Terminal, RecordRun,
                         ::testing::Values(testing::kPanel400, testing::kPanel480),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(RecordRun, TheHeadlessReplayOfTheRecordingLeavesTheSameMemory) {
  const testing::Program& program = GetParam();
  const testing::TempDir dir;
  const std::string recording = dir.file("run.keys");
  const std::string dump = dir.file("memory.bin");
  const testing::TmuxSession pane(
      dir.file("tmux.socket"), 300, 80,
      {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", program.path, "--frontend", "terminal",
       "--record", recording, "--dump-memory", dump});
  ASSERT_TRUE(eventually([&] { return drawing(pane); })) << pane.format("#{pane_dead_status}");
  TmuxTypist typist(pane, dump);
  testing::type_and_replay(typist, program, recording, dump);
}

}  // namespace
}  // namespace panel
