// What the screen last showed: the rows a real-time host puts up again, and only those.
#include "platform/realtime/shown_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace panel {
namespace {

TEST(ShownPicture, OnlyWatchedBytesThatDifferFromTheLastShownCount) {
  // Four rows of three bytes, out of order in memory as the interleaved display has them;
  // the middle byte of rows 0 to 2 is watched, as the terminal watches its drawing area.
  std::array<std::uint8_t, 12> memory{};
  const ScreenView view{memory, 24, 4, {6, 0, 3, 9}};
  ShownPicture shown(view, {1, 1, 3});

  struct Step {
    const char* what;
    std::vector<std::pair<std::size_t, std::uint8_t>> writes;  // offset in memory, byte
    bool forget;
    std::vector<int> changed;
  };
  // clang-format off
  const Step steps[] = {
    {"nothing shown yet",                  {},                           false, {0, 1, 2}},
    {"all shown",                          {},                           false, {}},
    {"unwatched bytes and row",            {{6, 0xFF}, {8, 0xFF}, {10, 1}}, false, {}},
    {"a watched byte",                     {{1, 0x80}},                  false, {1}},
    {"back is a change too, and another",  {{1, 0x00}, {4, 0x01}},       false, {1, 2}},
    {"changed and back before it is seen", {{7, 0x05}, {7, 0x00}},       false, {}},
    {"forgotten: all again",               {},                           true,  {0, 1, 2}},
  };
  // clang-format on
  for (const Step& step : steps) {
    for (const auto& [offset, byte] : step.writes) memory[offset] = byte;
    if (step.forget) shown.forget();
    EXPECT_EQ(shown.any_changed(), !step.changed.empty()) << step.what;
    EXPECT_EQ(shown.take_changed(), step.changed) << step.what;
    EXPECT_FALSE(shown.any_changed()) << step.what;
  }
}

TEST(ShownPicture, WithoutARangeEveryByteOfEveryRowIsWatched) {
  // 12 pixels a row: the second byte holds the last four.
  std::array<std::uint8_t, 4> memory{};
  const ScreenView view{memory, 12, 2, {2, 0}};
  ShownPicture shown(view);
  EXPECT_EQ(shown.take_changed(), (std::vector<int>{0, 1}));
  memory[3] = 0x10;  // row 0, pixel 11
  EXPECT_EQ(shown.take_changed(), (std::vector<int>{0}));
  memory[0] = 0x01;  // row 1, pixel 7
  EXPECT_EQ(shown.take_changed(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace panel
