#include "tests/support/recorded_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/support/eventually.h"
#include "tests/support/recording_text.h"
#include "tests/support/text_files.h"

namespace panel::testing {

std::string named(std::string_view key, const KeyNames& names) {
  if (key == "ENTER") return names.enter;
  if (key == "SPACE") return names.space;
  return std::string(key);
}

void type_and_replay(Typist& typist, const testing::Program& program, const std::string& recording,
                     const std::string& dump) {
  using std::chrono::milliseconds;
  std::vector<std::string> typed{"b",     "ENTER", "ENTER", "SPACE", "ENTER", "ENTER", "SPACE",
                                 "SPACE", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER",
                                 "ENTER", "ENTER", "ENTER", "ENTER", "ENTER", "ENTER"};
  const std::size_t walk = typed.size();
  // Two bursts, each started and stopped by SPACE, with a rest between them.
  const milliseconds bursts[] = {milliseconds(900), milliseconds(500)};
  for (std::size_t i = 0; i < 2 * std::size(bursts); ++i) typed.emplace_back("SPACE");

  const auto taken = [&](std::size_t n) {
    return eventually([&] { return recorded_keys(file_text(recording)).size() >= n; });
  };
  for (std::size_t i = 0; i < walk; ++i) {
    typist.type(typed[i]);
    ASSERT_TRUE(taken(i + 1)) << "key " << i + 1 << " not taken: " << file_text(recording);
  }
  std::size_t keys = walk;
  for (const milliseconds burst : bursts) {
    typist.type("SPACE");
    ASSERT_TRUE(taken(++keys)) << file_text(recording);
    std::this_thread::sleep_for(burst);
    typist.type("SPACE");
    ASSERT_TRUE(taken(++keys)) << file_text(recording);
    std::this_thread::sleep_for(milliseconds(300));
  }
  ASSERT_NO_FATAL_FAILURE(typist.end());

  const std::string recorded = file_text(recording);
  const std::vector<RecordedKey> taken_keys = recorded_keys(recorded);
  std::vector<std::string> tokens;
  for (const RecordedKey& key : taken_keys) tokens.push_back(key.token);
  ASSERT_EQ(tokens, typed) << recorded;
  // The bursts fired: rounds went by between each start and its stop.
  EXPECT_GT(taken_keys[keys - 3].pause_before, 5u) << recorded;
  EXPECT_GT(taken_keys[keys - 1].pause_before, 3u) << recorded;

  const testing::RunResult replay = testing::run_headless(program, recorded);
  EXPECT_EQ(differing_bytes(file_text(dump), replay.picture.memory()), 0u) << recorded;
}

}  // namespace panel::testing
