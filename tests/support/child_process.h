// A program started for a test, with its own environment and folder, what it writes kept, and
// stopped for good when the test is over.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace panel::testing {

class ChildProcess {
 public:
  // env entries replace or add to this process's environment ("NAME=value"), or with
  // "NAME" alone remove it.
  // pass_as_3: a descriptor of ours the program gets as its descriptor 3.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
               const std::string& folder = ".", int pass_as_3 = -1);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status once it has exited within the time given; -1 for a death by signal;
  // nothing when still running.
  std::optional<int> wait_exit(std::chrono::milliseconds within);
  void signal(int sig) const;
  std::string output() const;    // what it wrote to standard output
  std::string messages() const;  // what it wrote to standard error
  // What a failed test says of it: still running, its exit status or the signal that ended
  // it, and what it wrote to standard error.
  std::string account();

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  int end_signal_ = 0;
  std::string stdout_path_;
  std::string stderr_path_;
};

struct Finished {
  std::optional<int> status;  // empty when it did not end in time and was stopped
  std::string out;
  std::string err;
};

// Runs a command to its end, or stops it once the time given has run out.
Finished run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                    std::chrono::milliseconds within = std::chrono::seconds(60));

// Whether a program of this name is on PATH, for a test that needs it to say it is skipped.
bool on_path(const std::string& program);

// Runs a command to its end and returns its exit status, or -1.
int run_command(const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

}  // namespace panel::testing
