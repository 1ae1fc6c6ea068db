// The tube's look through the surface path and through the gpu path (here on SDL's software
// renderer; on GL in gpu_look_test.cc), on a window in memory (SDL's dummy driver), drawn by the
// picture loop on a clock of the test's own: a stroke that goes dark still shows, dimmer, two
// and three refreshes later; the presenter asks to draw again only while something fades and
// is black where the stroke was once it has settled. The flat look never asks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/realtime/picture_loop.h"
#include "platform/window/gpu_presenter.h"
#include "platform/window/surface_presenter.h"
#include "tests/support/bit_memory.h"

namespace panel {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The whole picture of panel480's size.
struct Memory : testing::BitMemory {
  Memory() : BitMemory(kWidth, kHeight) {}
};

// A way of presenting.
struct PresentPath {
  const char* name;
};

const PresentPath kPaths[] = {{"surface"}, {"gpu"}};

class LookPresenter : public ::testing::TestWithParam<PresentPath> {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Twice the picture: a picture pixel is 2 x 2 window pixels.
    window_ = SDL_CreateWindow("look", 0, 0, 2 * kWidth, 2 * kHeight, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    screen_ = SDL_GetWindowSurface(window_);
    ASSERT_NE(screen_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  Presenter& start(const ScreenView& view, Look look) {
    if (std::string_view(GetParam().name) == "surface") {
      presenter_ = std::make_unique<SurfacePresenter>(window_, view, Size{kWidth, kHeight},
                                                      Phosphor::Green, look);
    } else {
      // The renderer draws into the window's surface, where the test reads it.
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(screen_);
      EXPECT_NE(renderer, nullptr) << SDL_GetError();
      presenter_ = std::make_unique<GpuPresenter>(renderer, view, Size{kWidth, kHeight},
                                                  Phosphor::Green, look);
    }
    picture_.emplace(view, *presenter_, [this] { return now_; });
    return *presenter_;
  }
  // One refresh: the loop draws what is due, and the clock moves on.
  void refresh() {
    picture_->draw();
    now_ += kRefresh;
  }

  // The green of picture pixel x, y's middle in the window.
  std::uint32_t green_at(int x, int y) const {
    std::uint32_t word = 0;
    const auto* row = static_cast<const std::uint8_t*>(screen_->pixels) +
                      static_cast<std::ptrdiff_t>(2 * y + 1) * screen_->pitch;
    SDL_ConvertPixels(1, 1, screen_->format->format,
                      row + static_cast<std::ptrdiff_t>(2 * x + 1) * screen_->format->BytesPerPixel,
                      screen_->pitch, SDL_PIXELFORMAT_ARGB8888, &word, 4);
    return word >> 8 & 0xFFu;
  }

  SDL_Window* window_ = nullptr;
  SDL_Surface* screen_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::optional<PictureLoop> picture_;
  HostClock::time_point now_{};
};

TEST_P(LookPresenter, ATrailShowsForFramesThenSettlesAndNothingIsDrawn) {
  Memory memory;
  const ScreenView& view = memory.view;
  memory.bar(100, 103, 100, 140, true);  // the old digit's bar
  Presenter& presenter = start(view, Look::Crt);
  ASSERT_NE(presenter.fit(), OutputFit::Unable);
  refresh();
  EXPECT_FALSE(picture_->due());
  EXPECT_EQ(green_at(101, 120), 0xFFu);
  // The digit changes: the old bar goes dark, a new one lights beside it.
  memory.bar(100, 103, 100, 140, false);
  memory.bar(130, 133, 100, 140, true);
  std::vector<std::uint32_t> trail;
  for (int frame = 0; frame < 3; ++frame) {
    refresh();
    trail.push_back(green_at(101, 120));
    EXPECT_EQ(green_at(131, 120), 0xFFu) << "the new bar lights at once";
  }
  // Two and three refreshes after the change the old bar is still there, dimmer each time.
  EXPECT_GT(trail[1], 0x40u);
  EXPECT_LT(trail[1], trail[0]);
  EXPECT_GT(trail[2], 0u);
  EXPECT_LT(trail[2], trail[1]);
  EXPECT_TRUE(presenter.settling());
  EXPECT_TRUE(picture_->due());
  int frames = 0;
  while (picture_->due() && frames < 120) {
    refresh();
    ++frames;
  }
  EXPECT_LT(frames, 60);  // the green's trail is gone within a second
  EXPECT_EQ(green_at(101, 120), 0u);
  EXPECT_EQ(green_at(131, 120), 0xFFu);
  EXPECT_FALSE(presenter.settling());
}

TEST_P(LookPresenter, TheFlatLookNeverAsksToDrawAgain) {
  Memory memory;
  const ScreenView& view = memory.view;
  memory.bar(100, 103, 100, 140, true);
  Presenter& presenter = start(view, Look::Flat);
  ASSERT_NE(presenter.fit(), OutputFit::Unable);
  refresh();
  memory.bar(100, 103, 100, 140, false);
  refresh();
  EXPECT_FALSE(presenter.settling());
  EXPECT_FALSE(picture_->due());
  EXPECT_EQ(green_at(101, 120), 0u);
}

INSTANTIATE_TEST_SUITE_P(Paths, LookPresenter, ::testing::ValuesIn(kPaths),
                         [](const auto& path) { return std::string(path.param.name); });

}  // namespace
}  // namespace panel
