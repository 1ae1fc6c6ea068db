#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/screen_view.h"
#include "platform/writing/memory_dump.h"
#include "platform/writing/output_file.h"
#include "platform/writing/png_screenshot.h"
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

// Read back as RGB whatever the file holds, as a viewer shows it.
struct RgbImage {
  png_uint_32 file_format = 0;
  int width = 0;
  std::vector<std::uint8_t> pixels;
};

RgbImage read_rgb_png(const std::string& path) {
  RgbImage result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return result;
  result.file_format = image.format;
  result.width = static_cast<int>(image.width);
  image.format = PNG_FORMAT_RGB;
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    result.pixels.clear();
  }
  return result;
}

// The picture as the monitor showed it: each lit pixel in the phosphor's colour, each dark
// one black; white stays the grayscale file it always was.
TEST(PngScreenshot, LitPixelsTakeThePhosphorsColour) {
  struct Case {
    Phosphor phosphor;
    png_uint_32 file_format;
    std::array<std::uint8_t, 3> lit;
  };
  // clang-format off
  const Case cases[] = {
    {Phosphor::White, PNG_FORMAT_GRAY, {0xFF, 0xFF, 0xFF}},
    {Phosphor::Green, PNG_FORMAT_RGB,  {0x33, 0xFF, 0x33}},
    {Phosphor::Amber, PNG_FORMAT_RGB,  {0xFF, 0xB0, 0x00}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const testing::TempDir dir;
    const WriteOutcome outcome =
        write_png_screenshot(fixture_view(), dir.file("shot.png"), c.phosphor);
    ASSERT_TRUE(outcome.ok()) << outcome.error;
    const RgbImage image = read_rgb_png(dir.file("shot.png"));
    ASSERT_EQ(image.pixels.size(), 16u * 4u * 3u) << static_cast<int>(c.phosphor);
    EXPECT_EQ(image.file_format, c.file_format);
    for (int y = 0; y < 4; ++y) {
      std::string row;
      for (int x = 0; x < 16; ++x) {
        const std::size_t at = static_cast<std::size_t>(y * 16 + x) * 3;
        const std::array<std::uint8_t, 3> pixel{image.pixels[at], image.pixels[at + 1],
                                                image.pixels[at + 2]};
        const std::array<std::uint8_t, 3> dark{0, 0, 0};
        row += pixel == c.lit ? '#' : pixel == dark ? '.' : '?';
      }
      EXPECT_EQ(row, kFixturePicture[static_cast<std::size_t>(y)])
          << "row " << y << ", phosphor " << static_cast<int>(c.phosphor);
    }
  }
}

TEST(MemoryDump, HoldsEveryByteInMemoryOrder) {
  const testing::TempDir dir;
  const WriteOutcome outcome = write_memory_dump(fixture_view(), dir.file("memory.bin"));
  ASSERT_TRUE(outcome.ok()) << outcome.error;
  EXPECT_EQ(file_bytes(dir.file("memory.bin")),
            std::vector<std::uint8_t>(kFixtureMemory.begin(), kFixtureMemory.end()));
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

// What each kind of target is left as. Device nodes are made in the test's own folder: the
// machine's /dev is never a target.
struct Target {
  const char* what;
  // Makes the target in the folder; false when it cannot be made.
  std::function<bool(const testing::TempDir&)> make;
  const char* path;
  const char* reason;  // "" when the write succeeds
  // Checks what is left; the names in the folder afterwards.
  std::function<void(const testing::TempDir&)> check;
  std::vector<std::string> entries;
};

const std::vector<std::uint8_t> kOld{'o', 'l', 'd'};
const std::vector<std::uint8_t> kNew(kFixtureMemory.begin(), kFixtureMemory.end());

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

mode_t mode_of(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

bool make_device(const testing::TempDir& dir, const char* name, unsigned minor) {
  return ::mknod(dir.file(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// The bytes written at once, and streamed a few at a time as a movie is: the same rules.
WriteOutcome streamed(const std::string& path, std::span<const std::uint8_t> bytes) {
  StagedOutput stream(path);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    stream.write(bytes.subspan(at, std::min<std::size_t>(3, bytes.size() - at)));
  }
  return stream.finish();
}

void check_targets(std::span<const Target> targets) {
  for (const auto write : {write_output, streamed}) {
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(t.what) + (write == streamed ? ", streamed" : ""));
      const testing::TempDir dir;
      ASSERT_TRUE(t.make(dir));
      const std::string path = dir.file(t.path);
      const WriteOutcome outcome = write(path, kNew);
      EXPECT_EQ(outcome.error, *t.reason ? "cannot write " + path + ": " + t.reason : "");
      t.check(dir);
      EXPECT_EQ(dir.entries(), t.entries);
    }
  }
}

TEST(OutputFile, EachKindOfTargetIsWrittenAsItsKindWants) {
  const mode_t mask = ::umask(022);
  // clang-format off
  const Target targets[] = {
    {"a new file gets the usual rights",
     [](auto&) { return true; }, "out", "",
     [](auto& d) { EXPECT_EQ(file_bytes(d.file("out")), kNew);
                   EXPECT_EQ(mode_of(d.file("out")), S_IFREG | 0644u); },
     {"out"}},
    {"an earlier file keeps its mode",
     [](auto& d) { write_bytes(d.file("out"), kOld); return ::chmod(d.file("out").c_str(), 0600) == 0; },
     "out", "",
     [](auto& d) { EXPECT_EQ(file_bytes(d.file("out")), kNew);
                   EXPECT_EQ(mode_of(d.file("out")), S_IFREG | 0600u); },
     {"out"}},
    {"a link is followed and stays a link",
     [](auto& d) { std::filesystem::create_directory(d.file("real"));
                   write_bytes(d.file("real/out"), kOld);
                   ::chmod(d.file("real/out").c_str(), 0640);
                   std::filesystem::create_symlink("real/out", d.file("link")); return true; },
     "link", "",
     [](auto& d) { EXPECT_TRUE(S_ISLNK(mode_of(d.file("link"))));
                   EXPECT_EQ(file_bytes(d.file("real/out")), kNew);
                   EXPECT_EQ(mode_of(d.file("real/out")), S_IFREG | 0640u);
                   EXPECT_EQ(std::filesystem::directory_iterator(d.file("real"))->path().filename(), "out"); },
     {"link", "real"}},
    {"a link to nothing yet makes the file where it leads",
     [](auto& d) { std::filesystem::create_symlink("made", d.file("link")); return true; },
     "link", "",
     [](auto& d) { EXPECT_TRUE(S_ISLNK(mode_of(d.file("link"))));
                   EXPECT_EQ(file_bytes(d.file("made")), kNew); },
     {"link", "made"}},
    {"a second hard link keeps the old content",
     [](auto& d) { write_bytes(d.file("out"), kOld);
                   return ::link(d.file("out").c_str(), d.file("other").c_str()) == 0; },
     "out", "",
     [](auto& d) { EXPECT_EQ(file_bytes(d.file("out")), kNew);
                   EXPECT_EQ(file_bytes(d.file("other")), kOld); },
     {"other", "out"}},
    {"a folder is no file",
     [](auto& d) { return std::filesystem::create_directory(d.file("folder")); },
     "folder", "Is a directory",
     [](auto& d) { EXPECT_TRUE(std::filesystem::is_empty(d.file("folder"))); },
     {"folder"}},
    {"a missing folder",
     [](auto&) { return true; }, "missing/out", "No such file or directory",
     [](auto&) {}, {}},
  };
  // clang-format on
  check_targets(targets);
  ::umask(mask);
}

// Written in place, whatever it is, and still a device afterwards.
TEST(OutputFile, ADeviceIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "device nodes are made with mknod, which needs root";
  // clang-format off
  const Target targets[] = {
    {"the null device takes it and stays a device",
     [](auto& d) { return make_device(d, "null", 3); }, "null", "",
     [](auto& d) { EXPECT_TRUE(S_ISCHR(mode_of(d.file("null")))); },
     {"null"}},
    {"the full device refuses it and stays a device",
     [](auto& d) { return make_device(d, "full", 7); }, "full", "No space left on device",
     [](auto& d) { EXPECT_TRUE(S_ISCHR(mode_of(d.file("full")))); },
     {"full"}},
  };
  // clang-format on
  check_targets(targets);
}

TEST(OutputFile, EarlierOwnerIsKeptWhereTheRightsAllow) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  const testing::TempDir dir;
  write_bytes(dir.file("out"), kOld);
  ASSERT_EQ(::chown(dir.file("out").c_str(), 4321, 4322), 0);
  ASSERT_TRUE(write_output(dir.file("out"), kNew).ok());
  struct stat info {};
  ASSERT_EQ(::stat(dir.file("out").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(file_bytes(dir.file("out")), kNew);
}

// A FIFO is written in place, once a reader has come.
TEST(OutputFile, AFifoIsWrittenForItsReader) {
  for (const auto write : {write_output, streamed}) {
    const testing::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::uint8_t> read;
    std::thread reader([&] { read = file_bytes(fifo); });
    const WriteOutcome outcome = write(fifo, kNew);
    reader.join();
    EXPECT_TRUE(outcome.ok()) << outcome.error;
    EXPECT_EQ(read, kNew);
    EXPECT_TRUE(S_ISFIFO(mode_of(fifo)));
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"fifo"});
  }
}

// While a stream is written the earlier file stays as it was, and nothing else is in the
// folder; one dropped unfinished leaves it so.
TEST(StagedOutput, TheEarlierFileStandsUntilItIsFinished) {
  const testing::TempDir dir;
  write_bytes(dir.file("out"), kOld);
  {
    StagedOutput dropped(dir.file("out"));
    ASSERT_TRUE(dropped.write(kNew));
  }
  EXPECT_EQ(file_bytes(dir.file("out")), kOld);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out"});

  StagedOutput stream(dir.file("out"));
  const std::vector<std::uint8_t> large(200'000, 0xA5);  // more than the stream keeps
  ASSERT_TRUE(stream.write(large));
  ASSERT_TRUE(stream.write(kNew));
  EXPECT_EQ(file_bytes(dir.file("out")), kOld);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out"});
  ASSERT_TRUE(stream.finish().ok());
  std::vector<std::uint8_t> expected = large;
  expected.insert(expected.end(), kNew.begin(), kNew.end());
  EXPECT_EQ(file_bytes(dir.file("out")), expected);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"out"});
}

// A stream opened before the run changes nothing of its target until the run has started: a
// run that never does takes away what it made and leaves an earlier file as it was, whether
// the stream is discarded or dropped on the way (out of memory). What cannot take the stream
// at all is said at the opening.
TEST(OutputStream, ChangesNothingOfItsTargetUntilTheRunHasStarted) {
  enum class Then : std::uint8_t { Started, Discarded, Dropped };
  struct Case {
    const char* what;
    bool earlier;  // a file "old" is there before
    EarlierFile taken;
    Then then;
    std::vector<std::uint8_t> left;  // in the file afterwards; empty: no file
  };
  // clang-format off
  const Case cases[] = {
    {"over a file, started",        true,  EarlierFile::Replaced, Then::Started,   kNew},
    {"over a file, never started",  true,  EarlierFile::Replaced, Then::Discarded, kOld},
    {"over a file, dropped",        true,  EarlierFile::Replaced, Then::Dropped,   kOld},
    {"a new file, started",         false, EarlierFile::Replaced, Then::Started,   kNew},
    {"a new file, never started",   false, EarlierFile::Replaced, Then::Discarded, {}},
    {"a new file, dropped",         false, EarlierFile::Replaced, Then::Dropped,   {}},
    {"kept, a new file, started",   false, EarlierFile::Refused,  Then::Started,   kNew},
    {"kept, never started",         false, EarlierFile::Refused,  Then::Discarded, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempDir dir;
    const std::string path = dir.file("out");
    if (c.earlier) write_bytes(path, kOld);
    {
      auto opened = OutputStream::open(path, c.taken);
      ASSERT_TRUE(std::holds_alternative<OutputStream>(opened)) << std::get<std::string>(opened);
      OutputStream& stream = std::get<OutputStream>(opened);
      if (c.earlier) {
        EXPECT_EQ(file_bytes(path), kOld) << "at the opening";
      }
      if (c.then == Then::Started) {
        stream.start();
        EXPECT_TRUE(stream.write(kNew)) << stream.failure();
      } else if (c.then == Then::Discarded) {
        stream.discard();
      }
    }
    EXPECT_EQ(file_bytes(path), c.left);
    EXPECT_EQ(dir.entries(),
              c.left.empty() ? std::vector<std::string>{} : std::vector<std::string>{"out"});
  }
}

TEST(OutputStream, WhatCannotTakeItIsSaidAtTheOpening) {
  struct Case {
    const char* what;
    std::function<bool(const testing::TempDir&)> make;
    const char* path;
    EarlierFile taken;
    const char* reason;
  };
  const auto nothing = [](const testing::TempDir&) { return true; };
  // clang-format off
  const Case cases[] = {
    {"a FIFO no one reads", [](auto& d) { return ::mkfifo(d.file("out").c_str(), 0600) == 0; },
     "out", EarlierFile::Replaced, "no one reads the FIFO yet (start its reader first)"},
    {"a folder",            [](auto& d) { return std::filesystem::create_directory(d.file("out")); },
     "out", EarlierFile::Replaced, "Is a directory"},
    {"a missing folder",    nothing, "none/out", EarlierFile::Replaced, "No such file or directory"},
    {"a file that is kept", [](auto& d) { write_bytes(d.file("out"), kOld); return true; },
     "out", EarlierFile::Refused, "File exists"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::TempDir dir;
    ASSERT_TRUE(c.make(dir));
    const std::vector<std::string> before = dir.entries();
    const auto opened = OutputStream::open(dir.file(c.path), c.taken);
    ASSERT_TRUE(std::holds_alternative<std::string>(opened));
    EXPECT_EQ(std::get<std::string>(opened), c.reason);
    EXPECT_EQ(dir.entries(), before);
  }
}

TEST(OutputFile, TwoSpellingsOfOneFileAreTheSameOutput) {
  const testing::TempDir dir;
  std::filesystem::create_directory(dir.file("sub"));
  write_bytes(dir.file("there"), kOld);
  ASSERT_EQ(::link(dir.file("there").c_str(), dir.file("hard").c_str()), 0);
  std::filesystem::create_symlink("there", dir.file("soft"));
  std::filesystem::create_symlink("sub/missing", dir.file("dangling"));
  struct Pair {
    const char* a;
    const char* b;
    bool same;
  };
  // clang-format off
  const Pair pairs[] = {
    {"there",       "sub/../there",  true},   // an existing file, two paths
    {"there",       "hard",          true},   // hard links: one inode
    {"there",       "soft",          true},   // a link and where it leads
    {"missing",     "./missing",     true},   // not there yet, two spellings
    {"sub/missing", "dangling",      true},   // not there yet, and a link to it
    {"missing",     "sub/missing",   false},
    {"there",       "missing",       false},
  };
  // clang-format on
  for (const Pair& p : pairs) {
    EXPECT_EQ(same_output(dir.file(p.a), dir.file(p.b)), p.same) << p.a << " " << p.b;
  }
}

}  // namespace
}  // namespace panel
