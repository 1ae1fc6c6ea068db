// make run's way of running the program, tools/run-program.sh, which the Makefile's run goes
// through: a run the user ends, by the program's own end, Ctrl+C, SIGTERM or a hang-up, is a
// run done and not a failed build, while a program that could not run still fails make.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/pty_child.h"

namespace panel {
namespace {

const std::string kSource = PANEL_SOURCE_DIR;
const std::string kScript = kSource + "/tools/run-program.sh";

TEST(MakeRun, TheRunTargetStartsTheProgramThroughTheScript) {
  // -n prints what make would run, the sub-make's build too, and runs none of it.
  const testing::Finished dry =
      testing::run_to_end({"make", "-C", kSource, "-n", "--no-print-directory", "run",
                           "BUILD=/nowhere", "ARGS=--color green"});
  ASSERT_EQ(dry.status, 0) << dry.err;
  EXPECT_TRUE(dry.out.ends_with("\ntools/run-program.sh /nowhere/bin/panel480 --color green\n"))
      << dry.out;
}

TEST(MakeRun, MakeSeesAnEndedRunAsDoneAndAFailedOneAsFailed) {
  struct Case {
    int program;  // the program's exit status
    int make;     // what make is told
  };
  // clang-format off
  const Case cases[] = {
    {0,   0},  // the program's own end
    {130, 0},  // Ctrl+C
    {143, 0},  // SIGTERM
    {129, 0},  // a hang-up
    {1,   1},  // an output failed
    {2,   2},  // nothing ran
    {3,   3},  // the display went away
  };
  // clang-format on
  for (const Case& c : cases) {
    const testing::Finished run =
        testing::run_to_end({kScript, "sh", "-c", "exit " + std::to_string(c.program)});
    EXPECT_EQ(run.status, c.make) << "the program ended with " << c.program;
  }
  const testing::Finished refused = testing::run_to_end({kScript, PANEL480_PATH, "--scale", "99"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--scale: '99'"), std::string::npos) << refused.err;
}

// On a terminal of the test's own, as make run in a terminal: the program takes the terminal
// through the script, and Ctrl+C typed, or SIGTERM to the script as make sends it, ends it.
TEST(MakeRun, CtrlCOrSigtermEndsTheProgramAndTheRunIsDone) {
  for (const bool sigterm : {false, true}) {
    SCOPED_TRACE(sigterm ? "SIGTERM" : "Ctrl+C");
    const testing::PtyChild pty = testing::start_on_pty(
        {kScript, PANEL480_PATH, "--frontend", "terminal", "--graphics", "lines", "--no-settings"},
        80, 24, {"DISPLAY", "WAYLAND_DISPLAY", "TMUX"});
    ASSERT_GE(pty.pid, 0);
    std::string seen;
    const auto read_some = [&] {
      std::array<char, 4096> buffer{};
      pollfd p{pty.master, POLLIN, 0};
      while (::poll(&p, 1, 5) > 0) {
        const ssize_t n = ::read(pty.master, buffer.data(), buffer.size());
        if (n <= 0) return;
        seen.append(buffer.data(), static_cast<std::size_t>(n));
      }
    };
    EXPECT_TRUE(testing::eventually([&] {
      read_some();
      return seen.find("Keys: a, b, c or d names the unit; Ctrl+C quits.") != std::string::npos;
    })) << seen;
    if (sigterm) {
      ::kill(pty.pid, SIGTERM);
    } else {
      ASSERT_EQ(::write(pty.master, "\x03", 1), 1);
    }
    int status = -1;
    const bool ended = testing::eventually([&] {
      read_some();
      return ::waitpid(pty.pid, &status, WNOHANG) == pty.pid;
    });
    if (!ended) ::kill(pty.pid, SIGKILL);
    ::close(pty.master);
    ASSERT_TRUE(ended) << "the run went on:\n" << seen;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << seen;
  }
}

}  // namespace
}  // namespace panel
