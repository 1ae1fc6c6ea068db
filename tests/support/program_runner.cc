#include "tests/support/program_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/child_process.h"

namespace panel::testing {

const Program kPanel400{"panel400", PANEL400_PATH, 400, 32768, true};
const Program kPanel480{"panel480", PANEL480_PATH, 480, 38400, false};

RunResult run_headless(const Program& program, const std::string& script,
                       const std::vector<std::string>& more_options) {
  static std::atomic<int> serial{0};
  const std::string dump = ::testing::TempDir() + "whole_run_" + std::to_string(getpid()) + "_" +
                           std::to_string(serial++) + ".bin";
  RunResult result;
  // A run that never ends is a fault of its own: stop it rather than hang the suite.
  std::vector<std::string> argv{program.path, "--frontend",    "headless", "--keys",
                                script,       "--dump-memory", dump};
  argv.insert(argv.end(), more_options.begin(), more_options.end());
  const panel::testing::Finished finished =
      panel::testing::run_to_end(argv, {}, std::chrono::seconds(30));
  if (!finished.status) ADD_FAILURE() << program.name << " did not end for '" << script << "'";
  result.exit_status = finished.status.value_or(-1);

  std::ifstream in(dump, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  std::remove(dump.c_str());
  EXPECT_EQ(bytes.size(), program.dump_bytes) << program.name << " dump for '" << script << "'";
  bytes.resize(program.dump_bytes);
  result.picture = DumpPicture(program, std::move(bytes));
  return result;
}

}  // namespace panel::testing
