#include "tests/e2e/program_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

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
  int status = 0;
  waitpid(pid, &status, 0);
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
