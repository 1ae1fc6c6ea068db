// An output whose reader takes nothing more (a FIFO whose pipe is full) makes the program wait
// for it, and Ctrl+C or SIGTERM ends the wait: in the terminal's run, the run then ends as the
// signal ends it, with the other outputs written and the one cut short named (status 1, as for
// any output not written); before the run, nothing ran, and the program says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/program_runner.h"
#include "tests/support/pty_child.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

using testing::kPanel480;

// A FIFO with a reader that reads nothing, its pipe full to the last byte: a write to it
// waits. The reader stays open as long as this does.
class FullFifo {
 public:
  explicit FullFifo(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0) return;
    reader_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0 || writer < 0) return;
    ::fcntl(writer, F_SETPIPE_SZ, 4096);
    const std::array<char, 512> filler{};
    while (::write(writer, filler.data(), filler.size()) > 0) {
    }
    full_ = errno == EAGAIN;
    ::close(writer);
  }
  ~FullFifo() {
    if (reader_ >= 0) ::close(reader_);
  }
  FullFifo(const FullFifo&) = delete;
  FullFifo& operator=(const FullFifo&) = delete;

  bool full() const { return full_; }

 private:
  int reader_ = -1;
  bool full_ = false;
};

// The program waits for a reader: it watches for the signals that end it, through a signalfd
// that it holds only while it waits.
bool waits_for_a_reader(int pid) {
  return testing::eventually([pid] {
    std::error_code error;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
      std::error_code unread;
      if (std::filesystem::read_symlink(fd.path(), unread).string().find("signalfd") !=
          std::string::npos) {
        return true;
      }
    }
    return false;
  });
}

struct Ended {
  int status = -1;   // the exit status; -1 for a death by signal or none
  std::string said;  // all the terminal showed, or standard error
};

// The program on a pty of the test's own, whose output is read as it comes so that the picture
// never waits; signal once it waits for a reader.
Ended on_pty_until_signalled(const std::vector<std::string>& argv, int signal) {
  const testing::PtyChild child = testing::start_on_pty(argv, 200, 60, {"DISPLAY"});
  Ended ended;
  if (child.pid < 0) return ended;
  std::string shown;
  std::thread reader([&shown, master = child.master] {
    std::array<char, 4096> buffer{};
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 60'000) <= 0) return;
      const ssize_t n = ::read(master, buffer.data(), buffer.size());
      if (n <= 0) return;  // EIO once the program, the pty's last user, has gone
      shown.append(buffer.data(), static_cast<std::size_t>(n));
    }
  });
  if (waits_for_a_reader(child.pid)) ::kill(child.pid, signal);
  int status = 0;
  const bool reaped =
      testing::eventually([&] { return ::waitpid(child.pid, &status, WNOHANG) == child.pid; });
  if (!reaped) {
    ::kill(child.pid, SIGKILL);
    ::waitpid(child.pid, &status, 0);
  }
  reader.join();
  ::close(child.master);
  if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
  ended.said = shown;
  return ended;
}

TEST(ReaderWait, AnEndingSignalEndsTheWaitAndTheOtherOutputsAreWritten) {
  struct Case {
    const char* what;
    bool terminal;       // the terminal's run on a pty; else a headless run
    const char* option;  // the output whose reader takes nothing
    int signal;
    int status;
    bool dump;  // the dump is written
  };
  // clang-format off
  const Case cases[] = {
    // The run ends as the signal ends it; an output that was not written makes the status 1.
    {"the events, in the terminal's run, SIGTERM", true,  "--events", SIGTERM, 1, true},
    {"the events, in the terminal's run, SIGINT",  true,  "--events", SIGINT,  1, true},
    {"the recording's first lines, before the run", false, "--record", SIGTERM, 2,  false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempDir dir;
    const std::string fifo = dir.file("fifo");
    const FullFifo full(fifo);
    ASSERT_TRUE(full.full());
    const std::string dump = dir.file("memory.bin");
    std::vector<std::string> argv{kPanel480.path};
    if (c.terminal) {
      argv.insert(argv.end(), {"--frontend", "terminal", "--graphics", "braille"});
    } else {
      argv.insert(argv.end(), {"--frontend", "headless", "--keys", "a"});
    }
    argv.insert(argv.end(), {c.option, fifo, "--dump-memory", dump, "--no-settings"});
    Ended ended;
    if (c.terminal) {
      ended = on_pty_until_signalled(argv, c.signal);
    } else {
      testing::ChildProcess program(argv, {"DISPLAY", "WAYLAND_DISPLAY"});
      if (waits_for_a_reader(program.pid())) program.signal(c.signal);
      ended.status = program.wait_exit(std::chrono::seconds(30)).value_or(-1);
      ended.said = program.messages();
    }
    EXPECT_EQ(ended.status, c.status) << ended.said;
    EXPECT_NE(ended.said.find("panel480: cannot write " + fifo + ": cut short by SIG" +
                              sigabbrev_np(c.signal)),
              std::string::npos)
        << ended.said;
    EXPECT_EQ(testing::file_text(dump).size(), c.dump ? kPanel480.dump_bytes : 0U);
  }
}

}  // namespace
}  // namespace panel
