// The gpu path's tube on GL (an X server of the test's own) and a clock of the test's own, in
// the three frames it may be laid out in: the picture enlarged by whole numbers, with scan
// lines at three screen rows a row, and scaled the rest of the way linearly. At each refresh
// the window shows the tube's one model to the pixel, as that model works the frame out
// alone from the same picture and times: an old digit's bar leaves a trail that dims at each
// refresh and is black once the phosphor has settled, when the presenter stops asking for
// frames. The picture loop draws it, as in the window. White's trail is gone at the first refresh.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would rename its names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/look/crt_picture.h"
#include "platform/realtime/picture_loop.h"
#include "platform/realtime/tick_clock.h"
#include "platform/window/gpu_presenter.h"
#include "tests/support/bit_memory.h"
#include "tests/support/eventually.h"
#include "tests/support/leaks_before_sdl.h"
#include "tests/support/virtual_display.h"

namespace panel {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The whole picture of panel480's size.
struct Memory : testing::BitMemory {
  Memory() : BitMemory(kWidth, kHeight) {}
};

struct LookCase {
  const char* name;
  Size output;
  Phosphor phosphor;
};

const LookCase kCases[] = {
    {"enlarged", {1280, 960}, Phosphor::Green},
    {"scan_lines", {1920, 1440}, Phosphor::Green},
    {"linear", {1000, 750}, Phosphor::Green},
    {"white", {1280, 960}, Phosphor::White},
};

class GpuLook : public ::testing::TestWithParam<LookCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.ready()) << display_.failure();
    setenv("DISPLAY", display_.name().c_str(), 1);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    const Size output = GetParam().output;
    window_ = SDL_CreateWindow("look", 0, 0, output.w, output.h, SDL_WINDOW_SHOWN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    presenter_ = std::make_unique<GpuPresenter>(renderer, memory_.view, Size{kWidth, kHeight},
                                                GetParam().phosphor, Look::Crt);
    picture_.emplace(memory_.view, *presenter_, [this] { return now_; });
    // Asked once the renderer is there: SDL's GL renderer may make the X window anew.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWindowWMInfo(window_, &info), SDL_TRUE) << SDL_GetError();
    x_display_ = info.info.x11.display;
    x_window_ = info.info.x11.window;
    // Read back only once the X server shows it.
    ASSERT_TRUE(testing::eventually([this] {
      SDL_PumpEvents();
      return display_.grab(x_window_).width == GetParam().output.w;
    })) << "the window was never shown";
    SDL_RendererInfo about{};
    SDL_GetRendererInfo(renderer, &about);
    ASSERT_EQ(about.flags & SDL_RENDERER_SOFTWARE, 0u) << "GL draws, not SDL's own renderer";
    model_.emplace(memory_.view, GetParam().phosphor,
                   layout_frame({kWidth, kHeight}, {kWidth, kHeight}, output));
  }
  void TearDown() override {
    picture_.reset();
    presenter_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // A refresh: the picture loop draws the rows of changed, the model is told the same, and the
  // window is read back once the X server has taken all that was drawn.
  void refresh(const std::vector<int>& changed, bool first = false) {
    picture_->draw();
    model_->update(changed, first ? 0.0 : std::chrono::duration<double>(kRefresh).count());
    now_ += kRefresh;
    XSync(x_display_, False);
    seen_ = display_.grab(x_window_);
  }

  // The window's pixels that are not the model's frame, which fills it here.
  int unlike_the_model() const {
    const FrameLayout& layout = model_->layout();
    if (seen_.width != GetParam().output.w || seen_.height != GetParam().output.h) return -1;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(layout.dest.w));
    int unlike = 0;
    for (const FrameBand& band : model_->all_rows()) {
      model_->paint(band, row);
      for (int x = 0; x < layout.dest.w; ++x) {
        unlike += seen_.at(layout.dest.x + x, layout.dest.y + band.row) !=
                  (row[static_cast<std::size_t>(x)] & 0xFFFFFFu);
      }
    }
    return unlike;
  }
  // The green of the window where the middle of picture pixel x, y falls.
  std::uint32_t green(int x, int y) const {
    const Rect& d = model_->layout().dest;
    if (seen_.width != GetParam().output.w) return 0x100;  // nothing read
    return seen_.at(d.x + (2 * x + 1) * d.w / (2 * kWidth),
                    d.y + (2 * y + 1) * d.h / (2 * kHeight)) >>
               8 &
           0xFFu;
  }

  // The green summed over the window's pixels that show picture pixels x0 to x1, y0 to y1: the
  // middle of a lit row may be held at full by the scan line's gain while its edges dim.
  long green_over(int x0, int x1, int y0, int y1) const {
    const Rect& d = model_->layout().dest;
    if (seen_.width != GetParam().output.w) return -1;
    long sum = 0;
    for (int y = y0 * d.h / kHeight; y < (y1 + 1) * d.h / kHeight; ++y) {
      for (int x = x0 * d.w / kWidth; x < (x1 + 1) * d.w / kWidth; ++x) {
        sum += seen_.at(d.x + x, d.y + y) >> 8 & 0xFFu;
      }
    }
    return sum;
  }

  testing::VirtualDisplay display_{2000, 1500};
  SDL_Window* window_ = nullptr;
  ::Display* x_display_ = nullptr;
  ::Window x_window_ = 0;
  Memory memory_;
  std::unique_ptr<GpuPresenter> presenter_;
  std::optional<PictureLoop> picture_;
  std::optional<CrtPicture> model_;  // the tube's model on its own
  HostClock::time_point now_{};
  testing::WindowImage seen_;
};

TEST_P(GpuLook, EachRefreshShowsTheModelsFrameAsTheTrailFadesAndSettles) {
  const LookCase& c = GetParam();
  memory_.bar(100, 103, 100, 140, true);  // the old digit's bar
  refresh(memory_.all_rows(), true);
  EXPECT_EQ(unlike_the_model(), 0) << "the first frame";
  EXPECT_EQ(green(101, 120), 0xFFu) << "inside a stroke, the phosphor's own colour";
  EXPECT_FALSE(presenter_->settling());

  // The digit changes: the old bar goes dark, a new one lights beside it.
  const std::vector<int> rows = memory_.bar(100, 103, 100, 140, false);
  memory_.bar(130, 133, 100, 140, true);
  std::vector<long> trail;
  for (int frame = 0; frame < 3; ++frame) {
    refresh(frame == 0 ? rows : std::vector<int>{});
    EXPECT_EQ(unlike_the_model(), 0) << "refresh " << frame;
    trail.push_back(green_over(100, 103, 100, 140));
    EXPECT_EQ(green(131, 120), 0xFFu) << "the new bar lights at once";
  }
  if (c.phosphor == Phosphor::White) {
    EXPECT_EQ(trail[0], 0) << "white's light is gone within a refresh";
    EXPECT_FALSE(presenter_->settling());
  } else {
    // Two and three refreshes after the change the old bar is still there, dimmer each time.
    EXPECT_GT(green(101, 120), 0x40u) << "three refreshes on, its middle";
    EXPECT_LT(trail[1], trail[0]);
    EXPECT_GT(trail[2], 0);
    EXPECT_LT(trail[2], trail[1]);
    EXPECT_TRUE(presenter_->settling());
    int frames = 0;
    while (presenter_->settling() && frames < 120) {
      refresh({});
      ++frames;
    }
    EXPECT_LT(frames, 60);  // the green's trail is gone within a second
  }
  // Settled: the model's frame, with the old bar and its halo black to the last bit.
  EXPECT_EQ(unlike_the_model(), 0) << "settled";
  int glimmers = 0;
  for (int y = 96; y <= 144; ++y) {
    for (int x = 96; x <= 107; ++x) glimmers += green(x, y) != 0;
  }
  EXPECT_EQ(glimmers, 0);
  EXPECT_EQ(green(131, 120), 0xFFu);
  EXPECT_FALSE(presenter_->settling());
}

INSTANTIATE_TEST_SUITE_P(Frames, GpuLook, ::testing::ValuesIn(kCases),
                         [](const auto& look) { return std::string(look.param.name); });

}  // namespace
}  // namespace panel
