// Whole runs of both programs as processes: what only a whole process shows. The behaviour of
// each screen and of the walk and the firing is tested in the core, per variant.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/program_runner.h"

namespace panel {
namespace {

using testing::DumpPicture;
using testing::kPanel400;
using testing::kPanel480;
using testing::Program;
using testing::run_headless;
using testing::RunResult;

constexpr int kTopRows = 256;

// "n pixels differ, first at (x,y)" in the top rows, or empty when they agree.
std::string difference(const DumpPicture& a, const DumpPicture& b) {
  int n = 0, first_x = 0, first_y = 0;
  for (int y = 0; y < kTopRows; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (n++ == 0) first_x = x, first_y = y;
    }
  }
  if (n == 0) return {};
  return std::to_string(n) + " pixels differ, first at (" + std::to_string(first_x) + "," +
         std::to_string(first_y) + ")";
}

const std::string kToStatus = "a ENTER*16";

// Four banks or one run of rows underneath, the picture is the same, and nothing is ever lit
// below the top 256 rows.
TEST(WholeRunBothPrograms, ShowTheSameTopRowsForTheSameKeys) {
  const std::string scripts[] = {
      "",
      "c ENTER SPACE ENTER ENTER ENTER ENTER SPACE",
      kToStatus + " SPACE +3 SPACE +9",
      kToStatus + " SPACE +455",
      kToStatus + " SPACE +499 SPACE +40",
      kToStatus + " SPACE +501",
  };
  for (const std::string& script : scripts) {
    SCOPED_TRACE(script);
    const RunResult a = run_headless(kPanel400, script);
    const RunResult b = run_headless(kPanel480, script);
    EXPECT_EQ(a.exit_status, 0);
    EXPECT_EQ(b.exit_status, 0);
    EXPECT_GT(a.picture.count(0, 0, 639, kTopRows - 1), 0);
    EXPECT_EQ(difference(a.picture, b.picture), "");
    EXPECT_EQ(a.picture.count(0, kTopRows, 639, 399), 0);
    EXPECT_EQ(b.picture.count(0, kTopRows, 639, 479), 0);
  }
}

class WholeRun : public ::testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(BothPrograms, WholeRun, ::testing::Values(kPanel400, kPanel480),
                         [](const ::testing::TestParamInfo<Program>& program) {
                           return std::string(program.param.name);
                         });

// Status 0 both when the program exits by itself, after the two closing keys, with the screen
// blank, and when the script runs out first, with the picture left as it was.
TEST_P(WholeRun, ExitStatusIsZeroHoweverTheRunEnds) {
  const RunResult exited = run_headless(GetParam(), kToStatus + " SPACE +501 x y");
  EXPECT_EQ(exited.exit_status, 0);
  EXPECT_EQ(exited.picture.count_all(), 0);

  for (const std::string& script : {std::string(""), kToStatus + " SPACE +501 x"}) {
    SCOPED_TRACE(script);
    const RunResult stopped = run_headless(GetParam(), script);
    EXPECT_EQ(stopped.exit_status, 0);
    EXPECT_GT(stopped.picture.count_all(), 0);
  }
}

}  // namespace
}  // namespace panel
