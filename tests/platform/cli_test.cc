// The two programs as the operator starts them: exit status, messages and the files they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"

namespace panel {
namespace {

struct Finished {
  int status = -1;  // exit status, or -1 if the program did not exit
  std::string out;
  std::string err;
};

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the program with standard input from /dev/null and no graphical session.
Finished run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing::Finished finished = testing::run_to_end(argv, {"DISPLAY", "WAYLAND_DISPLAY"});
  return {finished.status.value_or(-1), finished.out, finished.err};
}

struct Program {
  const char* name;
  const char* path;
  int height;
  std::size_t memory_bytes;
  int (*row_offset)(int y);
};

// clang-format off
const Program kPrograms[] = {
  {"panel400", PANEL400_PATH, 400, 32768, [](int y) { return (y & 3) * 0x2000 + (y >> 2) * 80; }},
  {"panel480", PANEL480_PATH, 480, 38400, [](int y) { return y * 80; }},
};
// clang-format on

void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

class Cli : public ::testing::TestWithParam<Program> {
 protected:
  Finished run_with(const std::vector<std::string>& args) { return run(GetParam().path, args); }
  const std::string name = GetParam().name;
  const testing::TempDir dir;
};

// Neither a graphical session nor a terminal: the program says so and how to run headless.
TEST_P(Cli, WithoutAnyDisplaySaysSoAndHowToRunHeadless) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--keys", "a"}}) {
    const Finished finished = run_with(args);
    EXPECT_EQ(finished.status, 2);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err.rfind(name + ": no display is available", 0), 0u) << finished.err;
    EXPECT_NE(finished.err.find("--frontend headless"), std::string::npos) << finished.err;
  }
}

TEST_P(Cli, HelpGoesToStandardOutput) {
  const Finished finished = run_with({"--help"});
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out.rfind("usage: " + name + " ", 0), 0u) << finished.out;
  EXPECT_EQ(finished.err, "");
}

TEST_P(Cli, BadTokenIsNamedAndNothingIsWritten) {
  const Finished finished =
      run_with({"--frontend", "headless", "--keys", "a ENTER enter", "--dump-memory",
                dir.file("memory.bin"), "--screenshot", dir.file("shot.png")});
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.err.rfind(name + ": --keys: token 3 'enter': not a key", 0), 0u)
      << finished.err;
  EXPECT_TRUE(dir.entries().empty());
}

TEST_P(Cli, UnwritableOutputIsReportedWithItsPath) {
  const std::string dump = dir.file("missing/memory.bin");
  const Finished finished = run_with({"--frontend", "headless", "--keys", "a", "--dump-memory",
                                      dump, "--screenshot", dir.file("shot.png")});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err, name + ": cannot write " + dump + ": No such file or directory\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"shot.png"});  // the other output still
}

// The unit key is taken, then the selection walk asks for a key the script does not hold.
TEST_P(Cli, RunEndsWhenTheScriptIsOutAndLeavesTheWholeDisplay) {
  const Finished finished =
      run_with({"--frontend", "headless", "--keys", "a", "--dump-memory", dir.file("memory.bin"),
                "--screenshot", dir.file("shot.png")});
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.out, "");
  EXPECT_EQ(finished.err, "");

  const std::string memory = file_text(dir.file("memory.bin"));
  ASSERT_EQ(memory.size(), GetParam().memory_bytes);
  const testing::GrayImage shot = testing::read_gray_png(dir.file("shot.png"));
  ASSERT_TRUE(shot.read) << shot.error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, GetParam().height);

  // Every pixel of the picture is its bit of the dump, wherever the variant keeps its row.
  int lit = 0;
  int mismatched = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < 640; ++x) {
      const auto byte = static_cast<std::uint8_t>(
          memory[static_cast<std::size_t>(GetParam().row_offset(y) + x / 8)]);
      const bool on = (byte >> (7 - (x & 7))) & 1;
      lit += on;
      mismatched += shot.at(x, y) != (on ? 255 : 0);
    }
  }
  EXPECT_GT(lit, 0) << "the set-up screen was drawn";
  EXPECT_EQ(mismatched, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, Cli, ::testing::ValuesIn(kPrograms),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace panel
