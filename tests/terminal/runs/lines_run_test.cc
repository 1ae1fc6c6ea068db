// The lines for screen readers in a tmux pane, a run typed into it: plain sentences, no escape
// sequence at all, the counters while firing said only every few seconds. The lines go to any
// output, a pipe too, with the keys from the pane; with no terminal at all, from the script.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using testing::eventually;

std::vector<std::string> lines_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class LinesPane {
 public:
  // The lines are read from what the pane's program writes or, piped, from the file tee
  // writes them to.
  explicit LinesPane(bool piped = false) : piped_(piped) {
    // The program starts once the pane's output is caught from its first byte.
    const std::string program = "unset DISPLAY WAYLAND_DISPLAY; " + testing::quoted(PANEL480_PATH) +
                                " --frontend terminal --graphics lines; echo \"ended $?\"";
    const std::string run =
        piped_ ? "( " + program + " ) | tee " + testing::quoted(dir_.file("piped")) : program;
    const std::string command = "until [ -e " + testing::quoted(dir_.file("go")) +
                                " ]; do sleep 0.05; done; " + run + "; exec sleep 600";
    pane_.emplace(dir_.file("tmux.socket"), 80, 24, std::vector<std::string>{"sh", "-c", command});
    pane_->copy_output_to(dir_.file("output"));
    std::ofstream(dir_.file("go")).put('\n');
  }
  testing::TmuxSession& tmux() { return *pane_; }
  std::string output() const { return dir_.file(piped_ ? "piped" : "output"); }
  std::vector<std::string> lines() const { return lines_of(testing::file_text(output())); }
  bool said(const std::string& sentence) {
    return eventually([&] {
      for (const std::string& line : lines()) {
        if (line == sentence) return true;
      }
      return false;
    });
  }
  int count(const std::string& start) const {
    int n = 0;
    for (const std::string& line : lines()) n += line.starts_with(start) ? 1 : 0;
    return n;
  }

 private:
  bool piped_;
  testing::TempDir dir_;
  std::optional<testing::TmuxSession> pane_;
};

int rounds_in(const std::string& line) {
  return std::stoi(line.substr(line.find(": ") + 2));
}

TEST(LinesRun, PlainSentencesWithTheKeysAndTheCountersOnlyNowAndThen) {
  LinesPane pane;
  ASSERT_TRUE(pane.said("Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM."));
  ASSERT_TRUE(pane.said("Keys: a, b, c or d names the unit; Ctrl+C quits."));
  pane.tmux().send_keys({"c"});
  ASSERT_TRUE(pane.said("Unit C named."));
  ASSERT_TRUE(pane.said("System mode, options AUTO-REMOTE, MAN-OVERRIDE or SEMI-AUTO."));
  pane.tmux().send_keys({"Space"});  // SPACE at a heading changes nothing, and is answered
  ASSERT_TRUE(pane.said("System mode waits for Enter."));
  pane.tmux().send_keys({"Enter"});
  ASSERT_TRUE(pane.said("System mode: AUTO-REMOTE."));
  for (int i = 2; i <= 16; ++i) pane.tmux().send_keys({"Enter"});
  ASSERT_TRUE(pane.said("Status screen: 500 rounds, 33.33 seconds."));
  ASSERT_TRUE(pane.said("Keys: Space starts and stops firing."));

  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(pane.said("Temp rises past half."));
  ASSERT_TRUE(eventually([&] { return pane.count("Firing: ") >= 3; }));
  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(eventually([&] { return pane.count("Stopped: ") == 1; }));

  // A sentence of the counters only every few seconds while firing: at 18.2 rounds a second,
  // some fifty rounds apart.
  std::vector<int> firing;
  for (const std::string& line : pane.lines()) {
    if (line.starts_with("Firing: ")) firing.push_back(rounds_in(line));
  }
  for (std::size_t i = 1; i < firing.size(); ++i) {
    EXPECT_GE(firing[i - 1] - firing[i], 50) << "sentences " << i - 1 << " and " << i;
  }
  pane.tmux().send_keys({"C-c"});
  ASSERT_TRUE(pane.said("The run is over."));
  ASSERT_TRUE(
      eventually([&] { return pane.tmux().text().find("ended 130") != std::string::npos; }));
  const std::string output = testing::file_text(pane.output());
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "an escape sequence among the lines";
}

// panel480 --frontend terminal --graphics lines | tee FILE: the lines go down the pipe, and the
// keys still come from the pane, where Ctrl+C ends the run and not the pipe's other end.
TEST(LinesRun, ThroughAPipeTheKeysComeFromTheTerminal) {
  LinesPane pane(true);
  ASSERT_TRUE(pane.said("Keys: a, b, c or d names the unit; Ctrl+C quits."));
  pane.tmux().send_keys({"b"});
  ASSERT_TRUE(pane.said("Unit B named."));
  pane.tmux().send_keys({"C-c"});
  ASSERT_TRUE(pane.said("The run is over."));
  ASSERT_TRUE(pane.said("ended 130"));
  EXPECT_EQ(testing::file_text(pane.output()).find('\x1b'), std::string::npos);
  EXPECT_TRUE(eventually([&] {
    return pane.tmux().text().find("Unit B named.") != std::string::npos;
  })) << "tee's copy in the pane";
}

// With neither standard stream a terminal the script's keys are all there is: said as they
// come, and the run ends once they are over, as a headless run's does.
TEST(LinesRun, WithNoTerminalTheScriptIsSaidAndTheRunEndsWithIt) {
  const testing::Finished run =
      testing::run_to_end({PANEL480_PATH, "--frontend", "terminal", "--graphics", "lines", "--keys",
                           "x d ENTER SPACE ENTER"},
                          {"DISPLAY", "WAYLAND_DISPLAY"});
  ASSERT_TRUE(run.status.has_value()) << "the run did not end";
  EXPECT_EQ(*run.status, 0) << run.err;
  EXPECT_EQ(lines_of(run.out),
            (std::vector<std::string>{
                "Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM.",
                "Keys: a, b, c or d names the unit; Ctrl+C quits.",
                "No unit named yet.",
                "Unit D named.",
                "System mode, options AUTO-REMOTE, MAN-OVERRIDE or SEMI-AUTO.",
                "Keys: Enter takes a heading or an option, Space shows the next option.",
                "System mode: AUTO-REMOTE.",
                "System mode: MAN-OVERRIDE.",
                "System mode set to MAN-OVERRIDE.",
                "Weapon status, options SAFE or ARMED.",
                "The run is over.",
            }));
}

}  // namespace
}  // namespace panel
