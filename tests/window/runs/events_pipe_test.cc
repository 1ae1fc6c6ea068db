// --events - read from a pipe while the program runs on the real clock, in a window on an X
// server of the test's own: each line comes as the screen changes, not at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "tests/support/virtual_display.h"

namespace panel {
namespace {

// The program with its standard output into a pipe that the test reads.
class PipedProgram {
 public:
  PipedProgram(const std::vector<std::string>& argv, const std::string& display) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(ends[1], STDOUT_FILENO);
      ::setenv("DISPLAY", display.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::close(ends[1]);
    read_end_ = ends[0];
  }
  ~PipedProgram() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (read_end_ >= 0) ::close(read_end_);
  }
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  // The next whole line, waiting for it up to the time given; empty at the end of the output
  // or when nothing came.
  std::string next_line(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
      const std::size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd readable{read_end_, POLLIN, 0};
      if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(read_end_, buffer, sizeof buffer);
      if (n <= 0) return {};
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  bool running() {
    if (exited_) return false;
    int status = 0;
    exited_ = ::waitpid(pid_, &status, WNOHANG) == pid_;
    return !exited_;
  }
  void interrupt() const { ::kill(pid_, SIGINT); }

 private:
  pid_t pid_ = -1;
  int read_end_ = -1;
  std::string pending_;
  bool exited_ = false;
};

bool is(const std::string& line, const char* event) {
  return line.find(std::string("\"event\": \"") + event + "\"") != std::string::npos;
}

long tick_of(const std::string& line) {
  return std::stol(line.substr(line.find(':') + 1));
}

TEST(EventsPipe, LinesArriveAsTheRunGoesOnInOrderWithOneStartAndStopABurst) {
  testing::VirtualDisplay display;
  ASSERT_TRUE(display.ready()) << display.failure();
  // Two bursts on the real clock; afterwards the keyboard takes over and the run goes on.
  PipedProgram program({PANEL480_PATH, "--frontend", "window", "--keys",
                        "a ENTER*16 SPACE +12 SPACE +6 SPACE +9 SPACE", "--events", "-"},
                       display.name());
  std::vector<std::string> lines;
  int stops = 0;
  while (stops < 2) {
    const std::string line = program.next_line(std::chrono::seconds(60));
    ASSERT_FALSE(line.empty()) << "no more lines after: " << (lines.empty() ? "" : lines.back());
    lines.push_back(line);
    if (is(line, "firing") && line.find("false") != std::string::npos) ++stops;
  }
  // Both bursts were told while the program still ran.
  EXPECT_TRUE(program.running());
  program.interrupt();
  for (std::string line; !(line = program.next_line(std::chrono::seconds(30))).empty();) {
    lines.push_back(line);
  }

  EXPECT_EQ(lines.front(), R"({"tick": 0, "event": "screen", "screen": "setup"})");
  std::vector<bool> firing;
  long last_tick = 0;
  bool fires = false;
  int counters_firing = 0;
  for (const std::string& line : lines) {
    EXPECT_GE(tick_of(line), last_tick) << line;
    last_tick = tick_of(line);
    if (is(line, "firing")) {
      fires = line.find("true") != std::string::npos;
      firing.push_back(fires);
    }
    if (is(line, "counters") && fires) ++counters_firing;
  }
  EXPECT_EQ(firing, (std::vector<bool>{true, false, true, false}));
  EXPECT_GT(counters_firing, 2);
}

}  // namespace
}  // namespace panel
