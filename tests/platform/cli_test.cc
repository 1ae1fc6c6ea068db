// The two programs as the operator starts them: exit status, messages and the files they leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "png_reader.h"
#include "temp_dir.h"

extern char** environ;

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

// This process's environment without a graphical session in it.
std::vector<char*> environment_without_display() {
  std::vector<char*> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view e(*entry);
    if (!e.starts_with("DISPLAY=") && !e.starts_with("WAYLAND_DISPLAY=")) env.push_back(*entry);
  }
  env.push_back(nullptr);
  return env;
}

// Runs the program with its output caught in files outside the directory under test, standard
// input from /dev/null, and no graphical session.
Finished run(const std::string& program, const std::vector<std::string>& args) {
  const testing::TempDir capture;
  const std::string out = capture.file("stdout");
  const std::string err = capture.file("stderr");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  Finished finished;
  pid_t pid = 0;
  std::vector<char*> env = environment_without_display();
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program;
    return finished;
  }
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (WIFEXITED(wait_status)) finished.status = WEXITSTATUS(wait_status);
  finished.out = file_text(out);
  finished.err = file_text(err);
  return finished;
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
      const auto byte = static_cast<std::uint8_t>(memory[GetParam().row_offset(y) + x / 8]);
      const bool on = (byte >> (7 - (x & 7))) & 1;
      lit += on;
      mismatched += shot.at(x, y) != (on ? 255 : 0);
    }
  }
  EXPECT_GT(lit, 0) << "the set-up screen was drawn";
  EXPECT_EQ(mismatched, 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, Cli, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace panel
