// The terminal run cued over OSC by liblo-tools' oscsend, as a desk would: each cue leaves the
// pane showing the headless picture of the same keys, oscdump hears the events --events writes,
// and bad messages, a sender not allowed and a flood leave the run going.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/osc/osc_message.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/osc_desk.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"
#include "tests/terminal/runs/pane_picture.h"

namespace panel {
namespace {

using testing::DumpPicture;
using testing::eventually;
using testing::file_text;
using testing::kPanel400;
using testing::quoted;

// The start of a run at 50 rounds left, CRITICAL up: the walk, then a burst of 450 rounds.
constexpr const char* kFiftyLeft = "a ENTER*16 SPACE +450 SPACE";

class CuedPane {
 public:
  explicit CuedPane(const std::vector<std::string>& more = {})
      : port_(testing::free_udp_port()), desk_port_(testing::free_udp_port()) {
    if (!testing::on_path("oscsend") || !testing::on_path("oscdump")) return;
    dump_.emplace(std::vector<std::string>{"oscdump", "-L", std::to_string(desk_port_)},
                  std::vector<std::string>{}, dir_.file(""));
    std::string command = quoted(kPanel400.path);
    std::vector<std::string> args{"--frontend",    "terminal",
                                  "--clock-start", "0",
                                  "--osc-listen",  std::to_string(port_),
                                  "--osc-send",    "127.0.0.1:" + std::to_string(desk_port_),
                                  "--events",      dir_.file("events"),
                                  "--dump-memory", dir_.file("memory")};
    args.insert(args.end(), more.begin(), more.end());
    for (const std::string& a : args) command += " " + quoted(a);
    std::ofstream(dir_.file("run.sh"))
        << "unset LANG LANGUAGE LC_ALL LC_CTYPE DISPLAY\n"
        << command << " 2> " << quoted(dir_.file("err"))
        << "\n"
        // Whole once it is there: written aside, then moved.
        << "echo $? > " << quoted(dir_.file("status.part")) << " && mv "
        << quoted(dir_.file("status.part")) << " " << quoted(dir_.file("status")) << "\n"
        << "exec sleep 600\n";
    tmux_.emplace(dir_.file("tmux.socket"), 300, 80,
                  std::vector<std::string>{"sh", dir_.file("run.sh")});
  }

  bool tools() const { return tmux_.has_value(); }
  std::uint16_t port() const { return port_; }
  testing::TmuxSession& tmux() { return *tmux_; }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Waits until the pane shows the headless picture of script, with the same clock start.
  ::testing::AssertionResult shows(const std::string& script) {
    const DumpPicture expected =
        testing::run_headless(kPanel400, script, {"--clock-start", "0"}).picture;
    int differing = -1;
    const bool seen = eventually([&] {
      const int columns = std::atoi(tmux_->format("#{pane_width}").c_str());
      const int rows = std::atoi(tmux_->format("#{pane_height}").c_str());
      differing = testing::differing_pixels(
          testing::read_pane_picture(tmux_->lines(), columns, rows), expected);
      return differing == 0;
    });
    if (seen) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "never showed '" << script << "': " << differing
                                         << " pixels differ; " << file_text(dir_.file("err"));
  }

  // Ends the run with Ctrl+C and waits for its outputs; its exit status.
  std::optional<int> end() {
    tmux_->send_keys({"C-c"});
    if (!eventually([&] { return std::ifstream(dir_.file("status")).good(); })) return std::nullopt;
    return std::atoi(file_text(dir_.file("status")).c_str());
  }

  // What oscdump heard, in the words json_events gives: the events, or with temp, the Temp
  // bar's counts, which the JSON lines do not tell.
  std::vector<std::string> heard(bool temp = false) const {
    std::vector<std::string> events;
    std::istringstream lines(dump_->output());
    for (std::string line; std::getline(lines, line);) {
      const std::string event = testing::dumped_event(line);
      if (event != "heartbeat" && (event.rfind("temp ", 0) == 0) == temp) events.push_back(event);
    }
    return events;
  }
  std::vector<std::string> written() const {
    std::vector<std::string> events;
    std::istringstream lines(file_text(dir_.file("events")));
    for (std::string line; std::getline(lines, line);) {
      for (std::string& e : testing::json_events(line)) events.push_back(std::move(e));
    }
    return events;
  }
  bool heard_end() const { return dump_->output().find("/mp701e/end") != std::string::npos; }

 private:
  testing::TempDir dir_;
  std::uint16_t port_;
  std::uint16_t desk_port_;
  std::optional<testing::ChildProcess> dump_;
  std::optional<testing::TmuxSession> tmux_;
};

TEST(ShowControlTerminal, CuesLeaveThePictureOfTheHeadlessRunAndTheDeskHearsItsEvents) {
  CuedPane run;
  if (!run.tools()) GTEST_SKIP() << "no oscsend or oscdump (liblo-tools)";
  ASSERT_TRUE(run.shows(""));
  struct Step {
    std::vector<std::string> message;
    std::string script;  // the same keys from the start, for the headless run
  };
  const Step steps[] = {
      {{"/mp701e/key", "s", "a"}, "a"},
      {{"/mp701e/key", "s", "ENTER"}, "a ENTER"},
      {{"/mp701e/key", "s", "SPACE"}, "a ENTER SPACE"},
      {{"/mp701e/keys", "s", "ENTER +2 ENTER ENTER"}, "a ENTER SPACE ENTER ENTER ENTER"},
      {{"/mp701e/cue", "s", kFiftyLeft}, kFiftyLeft},
      {{"/mp701e/restart"}, ""},
      {{"/mp701e/cue", "s", "b ENTER*3"}, "b ENTER*3"},
  };
  for (const Step& step : steps) {
    ASSERT_EQ(testing::oscsend(run.port(), step.message), 0);
    ASSERT_TRUE(run.shows(step.script)) << step.message[0];
  }
  EXPECT_EQ(run.end(), 130);
  // The memory the run ended on is the headless run's of the last cue.
  EXPECT_EQ(testing::run_headless(kPanel400, "b ENTER*3", {"--clock-start", "0"}).picture.memory(),
            DumpPicture(kPanel400,
                        [&] {
                          const std::string bytes = file_text(run.file("memory"));
                          return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
                        }())
                .memory());
  ASSERT_TRUE(eventually([&] { return run.heard_end(); }));
  const std::vector<std::string> written = run.written();
  EXPECT_GT(written.size(), 10U);
  EXPECT_EQ(run.heard(), written);
  // The cue to 50 rounds left brought the status screen up with the bar lit by 450 rounds.
  const std::vector<std::string> temps = run.heard(true);
  ASSERT_FALSE(temps.empty());
  EXPECT_NE(temps.front(), "temp 0");
}

// --start-at opens where a cue would bring the run; the keyboard goes on from there.
TEST(ShowControlTerminal, StartAtOpensAtTheStateAfterItsScript) {
  CuedPane run({"--start-at", "b ENTER*3"});
  if (!run.tools()) GTEST_SKIP() << "no oscsend or oscdump (liblo-tools)";
  ASSERT_TRUE(run.shows("b ENTER*3"));
  run.tmux().send_keys({"Space"});
  ASSERT_TRUE(run.shows("b ENTER*3 SPACE"));
  EXPECT_EQ(run.end(), 130);
}

// A sender outside --osc-allow is dropped unread; unknown messages, wrong types, a bad script
// and a flood leave the run going: it still takes a key, and its outputs are written.
TEST(ShowControlTerminal, BadMessagesAndStrangersLeaveTheRunGoing) {
  CuedPane run({"--osc-allow", "127.0.0.1"});
  if (!run.tools()) GTEST_SKIP() << "no oscsend or oscdump (liblo-tools)";
  ASSERT_TRUE(run.shows(""));
  const testing::OscDesk stranger("127.0.0.3");
  stranger.send(run.port(), {"/mp701e/key", {osc_string("a")}});
  const testing::OscDesk desk;
  desk.send(run.port(), {"/mp701e/keys", {osc_string("ENTERX")}});
  const std::optional<OscMessage> answer = desk.receive(10000);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->address, "/mp701e/error");
  ASSERT_EQ(answer->arguments.size(), 1U);
  EXPECT_NE(answer->arguments[0].text.find("'ENTERX'"), std::string::npos)
      << answer->arguments[0].text;
  ASSERT_EQ(testing::oscsend(run.port(), {"/mp701e/nothing"}), 0);
  ASSERT_EQ(testing::oscsend(run.port(), {"/mp701e/key", "i", "13"}), 0);
  ASSERT_EQ(testing::oscsend(run.port(), {"/elsewhere", "s", "a"}), 0);
  // A flood of keys the set-up screen takes as no choice, and of nonsense.
  for (int i = 0; i < 20000; ++i) {
    desk.send(run.port(), {"/mp701e/key", {osc_string("x")}});
    desk.send(run.port(), {"/mp701e/flood", {osc_int(i)}});
  }
  // UDP drops what the socket cannot hold, and a full type-ahead the keys beyond it: 'b' goes
  // once the flood has drained (a state request sent after it is answered), as a script, which
  // plays over the keys still waiting.
  ASSERT_TRUE(eventually([&] {
    desk.send(run.port(), {"/mp701e/state", {}});
    return desk.receive(500).has_value();
  }));
  // The stranger's key never came: the desk's own is the first.
  ASSERT_EQ(testing::oscsend(run.port(), {"/mp701e/keys", "s", "b"}), 0);
  ASSERT_TRUE(run.shows("b"));
  desk.send(run.port(), {"/mp701e/state", {}});
  bool unit_b = false;
  for (std::optional<OscMessage> m; !unit_b && (m = desk.receive(10000));) {
    unit_b = m->address == "/mp701e/unit" && m->arguments.at(0).text == "B";
  }
  EXPECT_TRUE(unit_b);
  EXPECT_EQ(run.end(), 130);
  EXPECT_FALSE(file_text(run.file("memory")).empty());
  const std::string err = file_text(run.file("err"));
  EXPECT_NE(err.find("show control: ignored"), std::string::npos) << err;
  // One line a second at most, for tens of thousands ignored.
  EXPECT_LT(std::count(err.begin(), err.end(), '\n'), 30) << err;
}

}  // namespace
}  // namespace panel
