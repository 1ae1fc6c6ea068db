#include "apps/launcher/keys_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace panel {
namespace {

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(KeysFile, ReadsTheScriptWithNewlinesAsBlanks) {
  const testing::TempDir dir;
  write_text(dir.file("keys"), "a\nENTER*2\n+3 SPACE\n+9\n");
  const auto read = read_keys_file(dir.file("keys"));
  ASSERT_TRUE(std::holds_alternative<KeyScript>(read)) << std::get<std::string>(read);
  const KeyScript& script = std::get<KeyScript>(read);
  ASSERT_EQ(script.keys.size(), 4u);
  EXPECT_EQ(script.keys[3].code, 32);
  EXPECT_EQ(script.keys[3].pause_before, 3u);
  EXPECT_EQ(script.trailing_pause, 9u);
}

TEST(KeysFile, RefusalNamesTheFileAndWhy) {
  const testing::TempDir dir;
  write_text(dir.file("bad"), "a\n\n  ENTERX\n");
  std::filesystem::create_directory(dir.file("folder"));
  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {dir.file("absent"),
       "cannot read keys file " + dir.file("absent") + ": No such file or directory"},
      {dir.file("folder"), "cannot read keys file " + dir.file("folder") + ": Is a directory"},
      {dir.file("bad"), "--keys-file " + dir.file("bad") +
                            ": token 2 'ENTERX': not a key: the "
                            "named keys are ENTER, SPACE, ESC and TAB; any other key is one "
                            "printable character or #N"},
  };
  for (const Case& c : cases) {
    const auto read = read_keys_file(c.path);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.path;
    EXPECT_EQ(std::get<std::string>(read), c.message);
  }
}

// The largest legal script fits well inside the limit; a file past it is refused after reading
// just past the limit, however large it is (a sparse gigabyte here, /dev/zero alike).
TEST(KeysFile, IsReadUpToItsSizeLimitAndRefusedBeyond) {
  const testing::TempDir dir;
  std::string longest;
  for (std::uint32_t i = 0; i < kMaxScriptKeys; ++i) longest += "+4294967295 #255\n";
  longest.resize(longest.size() - 17);
  longest += "#255\n";
  ASSERT_LT(longest.size(), kMaxKeysFileBytes / 2);
  write_text(dir.file("longest"), longest);
  const auto longest_read = read_keys_file(dir.file("longest"));
  ASSERT_TRUE(std::holds_alternative<KeyScript>(longest_read))
      << std::get<std::string>(longest_read);
  EXPECT_EQ(std::get<KeyScript>(longest_read).keys.size(), kMaxScriptKeys);

  std::string padded(kMaxKeysFileBytes - 1, ' ');
  padded += 'a';
  write_text(dir.file("full"), padded);
  const auto full_read = read_keys_file(dir.file("full"));
  ASSERT_TRUE(std::holds_alternative<KeyScript>(full_read)) << std::get<std::string>(full_read);
  EXPECT_EQ(std::get<KeyScript>(full_read).keys.size(), 1u);

  for (const off_t size : {static_cast<off_t>(kMaxKeysFileBytes) + 1, off_t{1} << 30}) {
    write_text(dir.file("huge"), "");
    ASSERT_EQ(::truncate(dir.file("huge").c_str(), size), 0);
    const auto read = read_keys_file(dir.file("huge"));
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << size;
    EXPECT_EQ(std::get<std::string>(read),
              "keys file " + dir.file("huge") +
                  " is larger than 64 MiB, more than any script of 1000000 keys needs");
  }
}

}  // namespace
}  // namespace panel
