#include "tests/support/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <thread>

#include "tests/support/eventually.h"
#include "tests/support/text_files.h"

extern char** environ;

namespace panel::testing {
namespace {

std::vector<std::string> merged_environment(const std::vector<std::string>& changes) {
  std::vector<std::string> env;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    for (const std::string& change : changes)
      replaced = replaced || name_of(change) == name_of(entry);
    if (!replaced) env.push_back(entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, const std::string& folder,
                           int pass_as_3) {
  static std::atomic<int> serial{0};
  const std::string stem = (std::filesystem::temp_directory_path() /
                            ("child-" + std::to_string(getpid()) + "-" + std::to_string(serial++)))
                               .string();
  stdout_path_ = stem + ".out";
  stderr_path_ = stem + ".err";
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = merged_environment(env);
  std::vector<char*> arg_pointers = pointers(args);
  std::vector<char*> env_pointers = pointers(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdout_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (pass_as_3 >= 0) posix_spawn_file_actions_adddup2(&actions, pass_as_3, 3);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_pointers.data(),
                   env_pointers.data()) == 0) {
    pid_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
  if (started() && !status_) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::remove(stdout_path_.c_str());
  std::remove(stderr_path_.c_str());
}

std::optional<int> ChildProcess::wait_exit(std::chrono::milliseconds within) {
  if (status_ || !started()) return status_;
  eventually(
      [&] {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        end_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return true;
      },
      within, std::chrono::milliseconds(1));
  return status_;
}

void ChildProcess::signal(int sig) const {
  if (started() && !status_) ::kill(pid_, sig);
}

std::string ChildProcess::output() const {
  return file_text(stdout_path_);
}

std::string ChildProcess::messages() const {
  return file_text(stderr_path_);
}

std::string ChildProcess::account() {
  if (!started()) return "never started";
  const std::optional<int> status = wait_exit(std::chrono::milliseconds(0));
  std::string said = !status            ? "still running"
                     : end_signal_ != 0 ? "ended by signal " + std::to_string(end_signal_) + " (" +
                                              strsignal(end_signal_) + ")"
                                        : "exited with status " + std::to_string(*status);
  const std::string err = messages();
  return said + (err.empty() ? "; nothing on stderr" : "; stderr:\n" + err);
}

Finished run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                    std::chrono::milliseconds within) {
  ChildProcess child(argv, env);
  if (!child.started()) return {};
  const std::optional<int> status = child.wait_exit(within);
  return {status, child.output(), child.messages()};
}

int run_command(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  return run_to_end(argv, env).status.value_or(-1);
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace panel::testing
