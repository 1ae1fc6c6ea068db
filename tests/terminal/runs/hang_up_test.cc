// A hang-up ends the run with its outputs written, however the terminal goes away: its pty
// master closed (an ssh connection dropped), or the tmux server that held it killed; idle on
// the set-up screen or while firing. SIGHUP and the end of input race; either way the dump is
// there.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/pty_child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/tmux_session.h"

namespace panel {
namespace {

using testing::eventually;
using testing::file_text;
using testing::kPanel480;

struct Moment {
  const char* name;
  std::vector<std::string> keys;  // --keys, played on the real clock before the keyboard
  std::size_t bytes_before;       // written to the terminal before it goes: past the first frame
};

// The first frame of the set-up screen is about 20 KB; a firing step about 550 B.
const Moment kIdle{"idle", {}, 15'000};
const Moment kFiring{"firing", {"--keys", "a ENTER*16 SPACE"}, 40'000};

void PrintTo(const Moment& moment, std::ostream* os) {
  *os << moment.name;
}

std::vector<std::string> run_args(const Moment& moment, const std::string& dump) {
  std::vector<std::string> args{kPanel480.path, "--frontend",    "terminal", "--graphics",
                                "braille",      "--dump-memory", dump};
  args.insert(args.end(), moment.keys.begin(), moment.keys.end());
  return args;
}

class HangUp : public ::testing::TestWithParam<Moment> {};
INSTANTIATE_TEST_SUITE_P(Terminal, HangUp, ::testing::Values(kIdle, kFiring),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_P(HangUp, ClosingThePtyMasterWritesTheOutputs) {
  const testing::TempDir out;
  const std::string dump = out.file("memory.bin");
  const std::vector<std::string> args = run_args(GetParam(), dump);
  const testing::PtyChild pty = testing::start_on_pty(args, 300, 80);
  const pid_t child = pty.pid;
  const int master = pty.master;
  ASSERT_GE(child, 0);
  std::size_t seen = 0;
  std::array<char, 4096> buffer{};
  EXPECT_TRUE(eventually([&] {
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 10) > 0) {
      const ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n <= 0) return false;
      seen += static_cast<std::size_t>(n);
    }
    return seen > GetParam().bytes_before;
  })) << seen
      << " bytes written";
  ::close(master);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 129)
      << "status " << status << (WIFSIGNALED(status) ? ", killed by a signal" : "");
  EXPECT_EQ(file_text(dump).size(), kPanel480.dump_bytes);
}

TEST_P(HangUp, KillingTheTmuxServerWritesTheOutputs) {
  const testing::TempDir out;
  const std::string dump = out.file("memory.bin");
  const std::string socket = out.file("tmux.socket");
  std::optional<testing::TmuxSession> tmux;
  tmux.emplace(socket, 300, 80, run_args(GetParam(), dump));
  const int pid = std::atoi(tmux->format("#{pane_pid}").c_str());
  ASSERT_GT(pid, 0);
  const std::string io = "/proc/" + std::to_string(pid) + "/io";
  EXPECT_TRUE(eventually([&] {
    const std::string text = file_text(io);
    const std::size_t at = text.find("wchar: ");
    return at != std::string::npos &&
           std::strtoull(text.c_str() + at + 7, nullptr, 10) > GetParam().bytes_before;
  }));
  testing::run_tool({"tmux", "-S", socket, "kill-server"});
  EXPECT_TRUE(eventually([&] { return ::kill(pid, 0) != 0; })) << "the program goes on";
  EXPECT_EQ(file_text(dump).size(), kPanel480.dump_bytes);
}

}  // namespace
}  // namespace panel
