// The lines for screen readers in a tmux pane, a run typed into it: plain sentences, no escape
// sequence at all, the counters while firing said only every few seconds.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using testing::eventually;

class LinesPane {
 public:
  LinesPane() {
    // The program starts once the pane's output is caught from its first byte.
    const std::string command = "until [ -e " + testing::quoted(dir_.file("go")) +
                                " ]; do sleep 0.05; done; unset DISPLAY WAYLAND_DISPLAY; " +
                                testing::quoted(PANEL480_PATH) +
                                " --frontend terminal --graphics lines; echo \"ended $?\"; "
                                "exec sleep 600";
    pane_.emplace(dir_.file("tmux.socket"), 80, 24, std::vector<std::string>{"sh", "-c", command});
    pane_->copy_output_to(output());
    std::ofstream(dir_.file("go")).put('\n');
  }
  testing::TmuxSession& tmux() { return *pane_; }
  std::string output() const { return dir_.file("output"); }
  std::vector<std::string> lines() const {
    std::istringstream in(testing::file_text(output()));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
    }
    return out;
  }
  bool said(const std::string& sentence) {
    return eventually([&] {
      for (const std::string& line : lines()) {
        if (line.starts_with(sentence)) return true;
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
  testing::TempDir dir_;
  std::optional<testing::TmuxSession> pane_;
};

int rounds_in(const std::string& line) {
  return std::stoi(line.substr(line.find(": ") + 2));
}

TEST(LinesRun, PlainSentencesWithTheKeysAndTheCountersOnlyNowAndThen) {
  LinesPane pane;
  ASSERT_TRUE(pane.said("Set-up screen, MP 701-E, REMOTE SENTRY WEAPON SYSTEM."));
  ASSERT_TRUE(pane.said("Keys: a, b, c or d names the unit."));
  pane.tmux().send_keys({"c"});
  ASSERT_TRUE(pane.said("Unit C named."));
  pane.tmux().send_keys({"Enter"});
  ASSERT_TRUE(pane.said("System mode: AUTO-REMOTE."));
  for (int i = 2; i <= 16; ++i) pane.tmux().send_keys({"Enter"});
  ASSERT_TRUE(pane.said("Status screen: 500 rounds, 33.33 seconds."));
  ASSERT_TRUE(pane.said("Keys: Space starts and stops firing."));

  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(eventually([&] { return pane.count("Firing: ") >= 3; }));
  pane.tmux().send_keys({"Space"});
  ASSERT_TRUE(pane.said("Stopped: "));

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
  ASSERT_TRUE(
      eventually([&] { return pane.tmux().text().find("ended 130") != std::string::npos; }));
  const std::string output = testing::file_text(pane.output());
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "an escape sequence among the lines";
}

}  // namespace
}  // namespace panel
