// Golden frames: the top 256 rows of a few scripted scenes, compared pixel for pixel with
// pictures kept in tests/golden/. Both programs must match the same frame. On a mismatch a
// picture of the difference is written next to the test's temporary files; PANEL_REBASELINE=1
// writes the frames anew from panel480 instead of comparing.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/program_runner.h"

namespace panel::e2e {
namespace {

constexpr int kWidth = 640;
constexpr int kRows = 256;

struct Scene {
  const char* name;
  const char* keys;
};

// clang-format off
const Scene kScenes[] = {
    {"setup-empty",      ""},
    {"setup-walk",       "c ENTER SPACE SPACE ENTER ENTER ENTER ENTER SPACE SPACE SPACE"},
    {"setup-arming",     "d ENTER SPACE ENTER ENTER*3 SPACE ENTER ENTER SPACE ENTER ENTER*2 ENTER SPACE SPACE ENTER ENTER SPACE ENTER ENTER SPACE"},
    {"status-start",     "b ENTER*16"},
    {"status-firing",    "a ENTER*16 SPACE +3 SPACE +8 SPACE +100"},
    {"status-warning",   "b ENTER*16 SPACE +452"},
    {"status-flashed",   "c ENTER*16 SPACE +455"},
    {"status-wound-up",  "d ENTER*16 SPACE +501"},
};
// clang-format on

std::string golden_path(const Scene& scene) {
  return std::string(PANEL_GOLDEN_DIR) + "/" + scene.name + ".png";
}

std::vector<std::uint8_t> gray_rows(const DumpPicture& p) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth * kRows));
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kWidth; ++x)
      out[static_cast<std::size_t>(y * kWidth + x)] = p.pixel(x, y) ? 255 : 0;
  }
  return out;
}

bool write_png(const std::string& path, png_uint_32 format, const std::vector<std::uint8_t>& data) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kWidth;
  image.height = kRows;
  image.format = format;
  return png_image_write_to_file(&image, path.c_str(), 0, data.data(), 0, nullptr) != 0;
}

bool read_gray_png(const std::string& path, std::vector<std::uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = PNG_FORMAT_GRAY;
  if (image.width != kWidth || image.height != kRows) {
    png_image_free(&image);
    return false;
  }
  out.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
}

// Lit pixels grey, dark pixels black, and every pixel that differs red.
std::string write_difference(const std::string& name, const std::vector<std::uint8_t>& want,
                             const std::vector<std::uint8_t>& got) {
  std::vector<std::uint8_t> rgb;
  for (std::size_t i = 0; i < want.size(); ++i) {
    const bool differs = (want[i] != 0) != (got[i] != 0);
    const std::uint8_t base = got[i] ? 128 : 0;
    rgb.insert(rgb.end(), {differs ? std::uint8_t{255} : base, differs ? std::uint8_t{0} : base,
                           differs ? std::uint8_t{0} : base});
  }
  const std::string path = ::testing::TempDir() + name + ".difference.png";
  return write_png(path, PNG_FORMAT_RGB, rgb) ? path : "(could not be written)";
}

class GoldenFrame : public ::testing::TestWithParam<Program> {};

INSTANTIATE_TEST_SUITE_P(BothPrograms, GoldenFrame, ::testing::Values(kPanel400, kPanel480),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(GoldenFrame, ScenesMatchTheirFramePixelForPixel) {
  const bool rebaseline = std::getenv("PANEL_REBASELINE") != nullptr;
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    const RunResult run = run_headless(GetParam(), scene.keys);
    ASSERT_EQ(run.exit_status, 0);
    const std::vector<std::uint8_t> got = gray_rows(run.picture);
    if (rebaseline && GetParam().name == kPanel480.name) {
      ASSERT_TRUE(write_png(golden_path(scene), PNG_FORMAT_GRAY, got)) << golden_path(scene);
      continue;
    }
    std::vector<std::uint8_t> want;
    ASSERT_TRUE(read_gray_png(golden_path(scene), want)) << "cannot read " << golden_path(scene);
    int differing = 0;
    for (std::size_t i = 0; i < want.size(); ++i) differing += (want[i] != 0) != (got[i] != 0);
    EXPECT_EQ(differing, 0) << "difference: "
                            << write_difference(std::string(GetParam().name) + "-" + scene.name,
                                                want, got);
  }
}

}  // namespace
}  // namespace panel::e2e
