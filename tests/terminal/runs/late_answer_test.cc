// A terminal that answers the queries late, or a byte at a time, in a pty of the test's own:
// the run's recording holds the keys typed and nothing of the answers.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/pty_child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

using std::chrono::milliseconds;
using testing::eventually;
using testing::file_text;
using testing::kPanel480;

struct Piece {
  milliseconds at;  // after the queries were seen
  std::string bytes;
};

struct LateAnswer {
  const char* name;
  std::vector<Piece> pieces;
};

void PrintTo(const LateAnswer& answer, std::ostream* os) {
  *os << answer.name;
}

std::vector<Piece> dribbled(const std::string& bytes, milliseconds from, milliseconds every) {
  std::vector<Piece> pieces;
  for (const char c : bytes) {
    pieces.push_back({from, std::string(1, c)});
    from += every;
  }
  return pieces;
}

const LateAnswer kSplit{"split_across_the_wait",
                        {{milliseconds{150}, "\x1b"}, {milliseconds{300}, "[?62;4;22c"}}};
const LateAnswer kDribbled{"dribbled", dribbled("\x1b[6;16;8t\x1b[?63;1;2;4;6;9;15;22c",
                                                milliseconds{100}, milliseconds{30})};

class LateAnswers : public ::testing::TestWithParam<LateAnswer> {};
INSTANTIATE_TEST_SUITE_P(Terminal, LateAnswers, ::testing::Values(kSplit, kDribbled),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(LateAnswers, LeaveNothingInTheRecording) {
  const testing::TempDir out;
  const std::string recording = out.file("run.keys");
  const std::vector<std::string> args{kPanel480.path, "--frontend", "terminal", "--graphics",
                                      "symbols",      "--record",   recording};
  const testing::PtyChild pty =
      testing::start_on_pty(args, 80, 24, {"TMUX", "STY", "TERM_PROGRAM", "KITTY_WINDOW_ID"});
  const pid_t child = pty.pid;
  const int master = pty.master;
  ASSERT_GE(child, 0);
  std::string seen;
  const auto read_some = [&] {
    std::array<char, 4096> buffer{};
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 5) > 0) {
      const ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n <= 0) return;
      seen.append(buffer.data(), static_cast<std::size_t>(n));
    }
  };
  const auto send = [&](const std::string& bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  };
  // The batch ends with the device attributes query.
  ASSERT_TRUE(eventually([&] {
    read_some();
    return seen.find("\x1b[c") != std::string::npos;
  })) << "no queries";
  const auto asked = std::chrono::steady_clock::now();
  for (const Piece& piece : GetParam().pieces) {
    while (std::chrono::steady_clock::now() < asked + piece.at) read_some();
    send(piece.bytes);
  }
  send("b");
  EXPECT_TRUE(eventually([&] {
    read_some();
    const std::string keys = file_text(recording);
    return keys.find(" b\n") != std::string::npos || keys.find("\nb\n") != std::string::npos;
  })) << "the key typed after the answers was not taken:\n"
      << file_text(recording);
  send("\x03");
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(master);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  const std::string keys = file_text(recording);
  // After the comment and the clock: the one key typed, after the pause before it.
  const std::size_t clock = keys.find("CLOCK=");
  ASSERT_NE(clock, std::string::npos) << keys;
  std::string taken;
  for (std::size_t at = keys.find('\n', clock) + 1; at < keys.size();) {
    const std::size_t end = keys.find('\n', at);
    std::string line = keys.substr(at, end - at);
    if (line.starts_with('+')) line = line.substr(std::min(line.find(' '), line.size()));
    if (line.starts_with(' ')) line = line.substr(1);
    if (!line.empty()) taken += line + " ";
    at = end == std::string::npos ? keys.size() : end + 1;
  }
  EXPECT_EQ(taken, "b ") << keys;
}

}  // namespace
}  // namespace panel
