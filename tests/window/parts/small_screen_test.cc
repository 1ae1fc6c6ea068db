// The drawing area on the small screens of a prop (480 x 320, 320 x 240) and on an 800 x 480
// one: no lit pixel may be lost where the picture is made smaller, and the frames the surface
// path puts in the window are kept as pictures in tests/golden/small-screens/. The pictures
// are the top 256 rows of tests/golden/, which both programs draw alike; they differ only in
// the shape of their frame. PANEL_REBASELINE=1 writes the frames anew; a mismatch writes the
// frame seen and names it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/frame/frame_geometry.h"
#include "platform/frame/frame_painter.h"
#include "platform/frame/picture_rows.h"
#include "platform/window/surface_presenter.h"
#include "tests/support/png_reader.h"
#include "tests/support/png_writer.h"

namespace panel {
namespace {

constexpr int kWidth = 640;
constexpr int kRows = 256;

// A picture of display memory's top rows, 80 bytes a row, as the programs' memory holds it.
struct Memory {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kWidth / 8 * kRows);
  ScreenView whole() const {
    ScreenView view{bytes, kWidth, kRows, {}};
    for (int y = 0; y < kRows; ++y) view.row_offsets.push_back(static_cast<std::size_t>(y) * 80);
    return view;
  }
  void light(int x, int y) {
    bytes[static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x / 8)] |=
        static_cast<std::uint8_t>(0x80 >> (x % 8));
  }
};

Memory golden_memory(const std::string& scene) {
  const std::string path = std::string(PANEL_GOLDEN_DIR) + "/" + scene + ".png";
  const testing::GrayImage image = testing::read_gray_png(path);
  Memory memory;
  EXPECT_TRUE(image.read) << path << ": " << image.error;
  if (!image.read || image.width != kWidth || image.height != kRows) return memory;
  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (image.at(x, y) != 0) memory.light(x, y);
    }
  }
  return memory;
}

// Single lit pixels on their own, the hardest stroke to keep: one in every 5 x 3 block, each
// at another place in its block.
Memory lone_pixels() {
  Memory memory;
  for (int y = 0; y + 2 < kRows; y += 3) {
    for (int x = kDrawingArea.x; x < kDrawingArea.x + kDrawingArea.w; x += 5) {
      memory.light(x + (y / 3) % 5, y + (x / 5) % 3);
    }
  }
  return memory;
}

struct Shape {
  const char* program;
  Size display;  // the whole display memory, which sets the drawing area's frame
};
constexpr Shape kShapes[] = {{"panel480", {640, 480}}, {"panel400", {640, 400}}};
constexpr Size kScreens[] = {{480, 320}, {320, 240}, {800, 480}};

std::string size_name(Size s) {
  return std::to_string(s.w) + "x" + std::to_string(s.h);
}

// Every lit pixel of the drawing area shows on the screen: among the screen pixels that its
// square overlaps, one is at least a quarter lit (a blend of two rows and two columns leaves a
// lit pixel no less).
TEST(SmallScreen, EveryLitPixelOfTheDrawingAreaStaysLit) {
  const std::uint32_t lit = argb(lit_color(Phosphor::White));
  const struct {
    const char* name;
    Memory memory;
  } pictures[] = {
      {"setup-walk", golden_memory("setup-walk")},
      {"status-warning", golden_memory("status-warning")},
      {"lone pixels", lone_pixels()},
  };
  for (const auto& picture : pictures) {
    const ScreenView whole = picture.memory.whole();
    const ScreenView part = shown_part(whole, View::Panel);
    for (const Shape& shape : kShapes) {
      for (const Size screen : kScreens) {
        SCOPED_TRACE(std::string(picture.name) + ", " + shape.program + " on " + size_name(screen));
        const FramePainter painter(part, shown_frame(shape.display, Aspect::Monitor, View::Panel),
                                   screen);
        const Rect& d = painter.layout().dest;
        std::vector<std::vector<std::uint32_t>> shown(static_cast<std::size_t>(d.h));
        for (int r = 0; r < d.h; ++r) {
          shown[static_cast<std::size_t>(r)].resize(static_cast<std::size_t>(d.w));
          painter.paint_row(r, lit, shown[static_cast<std::size_t>(r)]);
        }
        // The screen pixels that picture pixel p of pixels overlaps, of dest.
        const auto span = [](int p, int pixels, int dest) {
          const auto first = static_cast<int>(static_cast<long long>(p) * dest / pixels);
          const auto end =
              static_cast<int>((static_cast<long long>(p + 1) * dest + pixels - 1) / pixels);
          return std::pair{first, end};
        };
        int lit_pixels = 0;
        int lost = 0;
        for (int y = 0; y < part.height; ++y) {
          const auto [top, bottom] = span(y, part.height, d.h);
          for (int x = 0; x < part.width; ++x) {
            if (!part.pixel(x, y)) continue;
            ++lit_pixels;
            const auto [left, right] = span(x, part.width, d.w);
            bool seen = false;
            for (int r = top; r < bottom && !seen; ++r) {
              for (int c = left; c < right && !seen; ++c) {
                seen = (shown[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] & 0xFFu) >=
                       0x40u;
              }
            }
            if (!seen && ++lost <= 5) ADD_FAILURE() << "lit pixel " << x << ", " << y << " lost";
          }
        }
        EXPECT_GT(lit_pixels, 1000);
        EXPECT_EQ(lost, 0) << "of " << lit_pixels;
      }
    }
  }
}

// The surface path on a window of the screen's size (SDL's dummy driver, which keeps a
// window's surface in memory), read back from the window's own pixels.
class SurfaceFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

  // The whole window, one gray byte a pixel (the white phosphor's).
  static std::vector<std::uint8_t> shown(const ScreenView& part, Size frame, Size screen) {
    SDL_Window* window = SDL_CreateWindow("small screen", 0, 0, screen.w, screen.h, 0);
    EXPECT_NE(window, nullptr) << SDL_GetError();
    if (window == nullptr) return {};
    std::vector<std::uint8_t> gray;
    {
      SurfacePresenter presenter(window, part, frame, Phosphor::White, Look::Flat);
      EXPECT_NE(presenter.fit(), OutputFit::Unable);
      std::vector<int> rows(static_cast<std::size_t>(part.height));
      for (int y = 0; y < part.height; ++y) rows[static_cast<std::size_t>(y)] = y;
      presenter.draw({rows, true});
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      EXPECT_EQ(surface->w, screen.w);
      EXPECT_EQ(surface->h, screen.h);
      std::vector<std::uint32_t> words(static_cast<std::size_t>(screen.w * screen.h));
      SDL_ConvertPixels(screen.w, screen.h, surface->format->format, surface->pixels,
                        surface->pitch, SDL_PIXELFORMAT_ARGB8888, words.data(), screen.w * 4);
      for (const std::uint32_t w : words) gray.push_back(static_cast<std::uint8_t>(w & 0xFFu));
    }
    SDL_DestroyWindow(window);
    return gray;
  }
};

TEST_F(SurfaceFrames, MatchTheKeptPictures) {
  for (const char* scene : {"setup-walk", "status-warning"}) {
    const Memory memory = golden_memory(scene);
    const ScreenView whole = memory.whole();
    const ScreenView part = shown_part(whole, View::Panel);
    for (const Shape& shape : kShapes) {
      for (const Size screen : kScreens) {
        const std::string name =
            std::string(scene) + "-" + shape.program + "-" + size_name(screen) + ".png";
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> got =
            shown(part, shown_frame(shape.display, Aspect::Monitor, View::Panel), screen);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(screen.w * screen.h));
        const std::string path = std::string(PANEL_GOLDEN_DIR) + "/small-screens/" + name;
        if (std::getenv("PANEL_REBASELINE") != nullptr) {
          ASSERT_TRUE(testing::write_png(path, screen.w, screen.h, PNG_FORMAT_GRAY, got)) << path;
        }
        const testing::GrayImage want = testing::read_gray_png(path);
        ASSERT_TRUE(want.read) << path << ": " << want.error;
        ASSERT_EQ(want.width, screen.w);
        ASSERT_EQ(want.height, screen.h);
        int differing = 0;
        for (std::size_t i = 0; i < got.size(); ++i) differing += want.pixels[i] != got[i];
        if (differing != 0) {
          const std::string seen = ::testing::TempDir() + "seen-" + name;
          testing::write_png(seen, screen.w, screen.h, PNG_FORMAT_GRAY, got);
          ADD_FAILURE() << differing << " pixels differ; seen: " << seen;
        }
      }
    }
  }
}

}  // namespace
}  // namespace panel
