#include "tests/e2e/program_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace panel::e2e {

RunResult run_headless(const Program& program, const std::string& script) {
  static std::atomic<int> serial{0};
  const std::string dump = testing::TempDir() + "whole_run_" + std::to_string(getpid()) + "_" +
                           std::to_string(serial++) + ".bin";
  std::string frontend = "--frontend", headless = "headless", keys = "--keys",
              dump_option = "--dump-memory";
  std::string path = program.path, keys_value = script, dump_value = dump;
  char* argv[] = {path.data(),       frontend.data(),    headless.data(),   keys.data(),
                  keys_value.data(), dump_option.data(), dump_value.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  RunResult result;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << path;
    return result;
  }
  // A run that never ends is a fault of its own: stop it rather than hang the suite.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << program.name << " did not end for '" << script << "'";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;

  std::ifstream in(dump, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::remove(dump.c_str());
  EXPECT_EQ(bytes.size(), program.dump_bytes) << program.name << " dump for '" << script << "'";
  bytes.resize(program.dump_bytes);
  result.picture = DumpPicture(program, std::move(bytes));
  return result;
}

}  // namespace panel::e2e
