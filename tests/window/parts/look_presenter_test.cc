// The tube's look through the surface path on a window in memory (SDL's dummy driver) and
// a clock of the test's own: a stroke that goes dark still shows, dimmer, two and three
// refreshes later; the presenter asks to draw again only while something fades and is black
// where the stroke was once it has settled. The flat look never asks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/realtime/shown_picture.h"
#include "platform/window/surface_presenter.h"

namespace panel {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr auto kRefresh = std::chrono::microseconds(16667);

struct Memory {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kWidth / 8 * kHeight);
  ScreenView view() const {
    ScreenView v{bytes, kWidth, kHeight, {}};
    for (int y = 0; y < kHeight; ++y) v.row_offsets.push_back(static_cast<std::size_t>(y) * 80);
    return v;
  }
  // A bar of a digit: x0 to x1, y0 to y1, lit or dark.
  void bar(int x0, int x1, int y0, int y1, bool lit) {
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        auto& byte = bytes[static_cast<std::size_t>(y) * 80 + static_cast<std::size_t>(x / 8)];
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
        byte = static_cast<std::uint8_t>(lit ? byte | bit : byte & ~bit);
      }
    }
  }
};

class LookPresenter : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Twice the picture: a picture pixel is 2 x 2 window pixels.
    window_ = SDL_CreateWindow("look", 0, 0, 2 * kWidth, 2 * kHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // The green of picture pixel x, y's middle in the window.
  std::uint32_t green_at(int x, int y) const {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    std::uint32_t word = 0;
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                      static_cast<std::ptrdiff_t>(2 * y + 1) * surface->pitch;
    SDL_ConvertPixels(1, 1, surface->format->format,
                      row + static_cast<std::ptrdiff_t>(2 * x + 1) * surface->format->BytesPerPixel,
                      surface->pitch, SDL_PIXELFORMAT_ARGB8888, &word, 4);
    return word >> 8 & 0xFFu;
  }

  SDL_Window* window_ = nullptr;
  HostClock::time_point now_{};
};

TEST_F(LookPresenter, ATrailShowsForFramesThenSettlesAndNothingIsDrawn) {
  Memory memory;
  const ScreenView view = memory.view();
  memory.bar(100, 103, 100, 140, true);  // the old digit's bar
  SurfacePresenter presenter(window_, view, {kWidth, kHeight}, Phosphor::Green, Look::Crt,
                             [this] { return now_; });
  ShownPicture shown(view);
  ASSERT_TRUE(presenter.fit(shown));
  const auto draw = [&](bool whole) {
    ASSERT_TRUE(presenter.fit(shown));
    const std::vector<int> changed = shown.take_changed();
    presenter.draw({changed, whole});
    now_ += kRefresh;
  };
  draw(true);
  EXPECT_FALSE(presenter.settling());
  EXPECT_EQ(green_at(101, 120), 0xFFu);
  // The digit changes: the old bar goes dark, a new one lights beside it.
  memory.bar(100, 103, 100, 140, false);
  memory.bar(130, 133, 100, 140, true);
  std::vector<std::uint32_t> trail;
  for (int frame = 0; frame < 3; ++frame) {
    draw(false);
    trail.push_back(green_at(101, 120));
    EXPECT_EQ(green_at(131, 120), 0xFFu) << "the new bar lights at once";
  }
  // Two and three refreshes after the change the old bar is still there, dimmer each time.
  EXPECT_GT(trail[1], 0x40u);
  EXPECT_LT(trail[1], trail[0]);
  EXPECT_GT(trail[2], 0u);
  EXPECT_LT(trail[2], trail[1]);
  EXPECT_TRUE(presenter.settling());
  int frames = 0;
  while (presenter.settling() && frames < 120) {
    draw(false);
    ++frames;
  }
  EXPECT_LT(frames, 60);  // the green's trail is gone within a second
  EXPECT_EQ(green_at(101, 120), 0u);
  EXPECT_EQ(green_at(131, 120), 0xFFu);
  EXPECT_FALSE(presenter.settling());
}

TEST_F(LookPresenter, TheFlatLookNeverAsksToDrawAgain) {
  Memory memory;
  const ScreenView view = memory.view();
  memory.bar(100, 103, 100, 140, true);
  SurfacePresenter presenter(window_, view, {kWidth, kHeight}, Phosphor::Green, Look::Flat,
                             [this] { return now_; });
  ShownPicture shown(view);
  ASSERT_TRUE(presenter.fit(shown));
  presenter.draw({shown.take_changed(), true});
  memory.bar(100, 103, 100, 140, false);
  ASSERT_TRUE(presenter.fit(shown));
  presenter.draw({shown.take_changed(), false});
  EXPECT_FALSE(presenter.settling());
  EXPECT_EQ(green_at(101, 120), 0u);
}

}  // namespace
}  // namespace panel
