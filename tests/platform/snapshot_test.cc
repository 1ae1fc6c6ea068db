#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/screen_view.h"
#include "platform/snapshot/memory_dump.h"
#include "platform/snapshot/png_screenshot.h"
#include "platform/snapshot/replace_file.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"

namespace panel {
namespace {

// A 16 x 4 picture whose rows lie out of order in memory, as banks do, with two bytes at the end
// that no row shows.
// clang-format off
constexpr std::array<std::uint8_t, 10> kFixtureMemory{
  0xF0, 0x0F,  // row 1
  0xAA, 0x55,  // row 3
  0x80, 0x01,  // row 0
  0x00, 0x00,  // row 2
  0xFF, 0xFF,  // not shown
};
constexpr std::array<const char*, 4> kFixturePicture{
  "#..............#",
  "####........####",
  "................",
  "#.#.#.#..#.#.#.#",
};
// clang-format on

ScreenView fixture_view() {
  return {kFixtureMemory, 16, 4, {4, 0, 6, 2}};
}

std::vector<std::uint8_t> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PngScreenshot, ReadsBackAsTheWholePictureLitWhiteOnBlack) {
  const testing::TempDir dir;
  const WriteOutcome outcome = write_png_screenshot(fixture_view(), dir.file("shot.png"));
  ASSERT_TRUE(outcome.ok()) << outcome.error;

  const testing::GrayImage image = testing::read_gray_png(dir.file("shot.png"));
  ASSERT_TRUE(image.read) << image.error;
  EXPECT_EQ(image.file_format, static_cast<png_uint_32>(PNG_FORMAT_GRAY));
  ASSERT_EQ(image.width, 16);
  ASSERT_EQ(image.height, 4);
  for (int y = 0; y < 4; ++y) {
    std::string row;
    for (int x = 0; x < 16; ++x) {
      const std::uint8_t gray = image.at(x, y);
      row += gray == 255 ? '#' : gray == 0 ? '.' : '?';
    }
    EXPECT_EQ(row, kFixturePicture[static_cast<std::size_t>(y)]) << "row " << y;
  }
}

TEST(MemoryDump, HoldsEveryByteInMemoryOrder) {
  const testing::TempDir dir;
  const WriteOutcome outcome = write_memory_dump(fixture_view(), dir.file("memory.bin"));
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  EXPECT_EQ(file_bytes(dir.file("memory.bin")),
            std::vector<std::uint8_t>(kFixtureMemory.begin(), kFixtureMemory.end()));
}

TEST(MemoryDump, ReplacesAnEarlierFileWholeWithTheUsualRights) {
  const testing::TempDir dir;
  std::ofstream(dir.file("memory.bin")) << "an earlier, longer file than the dump";
  const mode_t mask = ::umask(022);
  const WriteOutcome outcome = write_memory_dump(fixture_view(), dir.file("memory.bin"));
  ::umask(mask);
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  EXPECT_EQ(file_bytes(dir.file("memory.bin")).size(), kFixtureMemory.size());
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("memory.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"memory.bin"});
}

using Writer = WriteOutcome (*)(const ScreenView&, const std::string&);

// Each failure comes at another step: no directory to make the temporary file in, a parent that
// is no directory, and a rename over a directory after the content is written.
TEST(Snapshot, FailedWriteNamesThePathAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    Writer writer;
    const char* path;
    const char* reason;
  };
  // clang-format off
  const Case cases[] = {
    {"dump", write_memory_dump,    "missing/memory.bin", "No such file or directory"},
    {"png",  write_png_screenshot, "missing/shot.png",   "No such file or directory"},
    {"dump", write_memory_dump,    "plain/memory.bin",   "Not a directory"},
    {"png",  write_png_screenshot, "plain/shot.png",     "Not a directory"},
    {"dump", write_memory_dump,    "folder",             "Is a directory"},
    {"png",  write_png_screenshot, "folder",             "Is a directory"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const testing::TempDir dir;
    std::ofstream(dir.file("plain")) << "a file, not a directory";
    std::filesystem::create_directory(dir.file("folder"));
    const std::string path = dir.file(c.path);

    const WriteOutcome outcome = c.writer(fixture_view(), path);
    EXPECT_EQ(outcome.error, "cannot write " + path + ": " + c.reason) << c.what << " " << c.path;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"folder", "plain"}))
        << c.what << " " << c.path;
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder"))) << c.what << " " << c.path;
  }
}

TEST(ReplaceFile, ContentThatFailsLeavesTheEarlierFileAndNoTemporary) {
  const testing::TempDir dir;
  std::ofstream(dir.file("out")) << "earlier";
  const WriteOutcome outcome = replace_file(dir.file("out"), [](std::FILE* file) -> std::string {
    std::fputs("half of it", file);
    return "the picture ran out";
  });
  EXPECT_EQ(outcome.error, "cannot write " + dir.file("out") + ": the picture ran out");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out"});
  const std::vector<std::uint8_t> earlier{'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  EXPECT_EQ(file_bytes(dir.file("out")), earlier);
}

}  // namespace
}  // namespace panel
