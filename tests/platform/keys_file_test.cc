#include "apps/launcher/keys_file.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace panel
