// Golden frames: the top 256 rows of a few scripted scenes, compared pixel for pixel with
// pictures kept in tests/golden/. Both programs must match the same frame. PANEL_REBASELINE=1
// first writes the frame anew from panel400's run, then compares both programs with what it
// wrote. A mismatch writes the expected frame, the actual one and their difference side by
// side in one picture, and names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/golden_scenes.h"
#include "tests/support/png_reader.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_runner.h"

namespace panel {
namespace {

using testing::DumpPicture;
using testing::kPanel400;
using testing::kPanel480;
using testing::kScenes;
using testing::Program;
using testing::run_headless;
using testing::RunResult;
using testing::Scene;

constexpr int kWidth = 640;
constexpr int kRows = 256;
constexpr int kGap = 16;  // between the three pictures of a comparison

std::string golden_path(const Scene& scene) {
  return std::string(PANEL_GOLDEN_DIR) + "/" + scene.name + ".png";
}

// Lit pixels 255, dark ones 0, row after row.
std::vector<std::uint8_t> gray_rows(const DumpPicture& p) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(kWidth * kRows));
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kWidth; ++x) out.push_back(p.pixel(x, y) ? 255 : 0);
  }
  return out;
}

struct Rgb {
  std::uint8_t r, g, b;
};

// Expected, actual and difference side by side; in the difference lit pixels are grey and
// every pixel that differs is red.
std::string write_comparison(const std::string& name, const std::vector<std::uint8_t>& want,
                             const std::vector<std::uint8_t>& got) {
  constexpr int kSheetWidth = 3 * kWidth + 2 * kGap;
  constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{128, 128, 128}, kRed{255, 0, 0},
      kBetween{0, 0, 96};
  std::vector<std::uint8_t> sheet;
  sheet.reserve(static_cast<std::size_t>(kSheetWidth * kRows * 3));
  const auto put = [&](Rgb c) { sheet.insert(sheet.end(), {c.r, c.g, c.b}); };
  for (int y = 0; y < kRows; ++y) {
    const auto row = static_cast<std::size_t>(y * kWidth);
    for (int x = 0; x < kWidth; ++x) put(want[row + static_cast<std::size_t>(x)] ? kWhite : kBlack);
    for (int x = 0; x < kGap; ++x) put(kBetween);
    for (int x = 0; x < kWidth; ++x) put(got[row + static_cast<std::size_t>(x)] ? kWhite : kBlack);
    for (int x = 0; x < kGap; ++x) put(kBetween);
    for (int x = 0; x < kWidth; ++x) {
      const bool lit = got[row + static_cast<std::size_t>(x)] != 0;
      const bool differs = (want[row + static_cast<std::size_t>(x)] != 0) != lit;
      put(differs ? kRed : lit ? kGrey : kBlack);
    }
  }
  const std::string path = ::testing::TempDir() + "golden-" + name + ".png";
  return testing::write_png(path, kSheetWidth, kRows, PNG_FORMAT_RGB, sheet)
             ? path
             : "(" + path + " could not be written)";
}

class GoldenFrame : public ::testing::TestWithParam<Scene> {};

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenFrame, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& scene) {
                           std::string name = scene.param.name;
                           for (char& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST_P(GoldenFrame, BothProgramsMatchItPixelForPixel) {
  const Scene& scene = GetParam();
  const RunResult first = run_headless(kPanel400, scene.keys);
  ASSERT_EQ(first.exit_status, 0) << kPanel400.name;
  if (std::getenv("PANEL_REBASELINE") != nullptr) {
    ASSERT_TRUE(testing::write_png(golden_path(scene), kWidth, kRows, PNG_FORMAT_GRAY,
                                   gray_rows(first.picture)))
        << "cannot write " << golden_path(scene);
  }
  const testing::GrayImage frame = testing::read_gray_png(golden_path(scene));
  ASSERT_TRUE(frame.read) << "cannot read " << golden_path(scene) << ": " << frame.error;
  ASSERT_EQ(frame.width, kWidth) << golden_path(scene);
  ASSERT_EQ(frame.height, kRows) << golden_path(scene);

  for (const Program* program : {&kPanel400, &kPanel480}) {
    SCOPED_TRACE(program->name);
    const RunResult run = program == &kPanel400 ? first : run_headless(*program, scene.keys);
    ASSERT_EQ(run.exit_status, 0);
    const std::vector<std::uint8_t> got = gray_rows(run.picture);
    int differing = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
      differing += (frame.pixels[i] != 0) != (got[i] != 0);
    }
    EXPECT_EQ(differing, 0) << "expected | actual | difference: "
                            << write_comparison(std::string(program->name) + "-" + scene.name,
                                                frame.pixels, got);
  }
}

}  // namespace
}  // namespace panel
