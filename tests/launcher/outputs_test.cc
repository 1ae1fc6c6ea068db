#include "apps/launcher/outputs.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace panel {
namespace {

constexpr std::array<std::uint8_t, 2> kMemory{0x81, 0x18};

ScreenView small_view() {
  return {kMemory, 8, 2, {0, 1}};
}

TEST(Outputs, OneThatFailsKeepsNoneOfTheOthersFromBeingWritten) {
  struct Case {
    const char* dump;
    const char* screenshot;
    std::vector<std::string> failed;  // file names under the test directory
    std::vector<std::string> written;
  };
  // clang-format off
  const Case cases[] = {
    {"memory.bin",       "shot.png",       {},                                  {"memory.bin", "shot.png"}},
    {"none/memory.bin",  "shot.png",       {"none/memory.bin"},                 {"shot.png"}},
    {"memory.bin",       "none/shot.png",  {"none/shot.png"},                   {"memory.bin"}},
    {"none/memory.bin",  "none/shot.png",  {"none/memory.bin", "none/shot.png"}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const testing::TempDir dir;
    const std::vector<std::string> failures =
        write_outputs(small_view(), {dir.file(c.dump), dir.file(c.screenshot)});
    ASSERT_EQ(failures.size(), c.failed.size()) << c.dump << " " << c.screenshot;
    for (std::size_t i = 0; i < failures.size(); ++i) {
      EXPECT_EQ(failures[i],
                "cannot write " + dir.file(c.failed[i]) + ": No such file or directory");
    }
    EXPECT_EQ(dir.entries(), c.written) << c.dump << " " << c.screenshot;
  }
}

}  // namespace
}  // namespace panel
