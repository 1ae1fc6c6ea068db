// The tube is one picture. A scripted run in --look crt, green: the walk's set-up screen,
// settled, then after 40 ticks the last ENTER, which puts up the status screen and leaves the
// set-up screen's strokes fading. At that tick the window (the real window module on an X
// server of the test's own, each present path, run in this process so that the run can stop
// at its first draw after the last key) shows, to the pixel, the frame that the headless
// run writes with --screenshot-look crt for the same keys, and F12 pressed then saves that
// frame. The page's check holds its canvas to the same headless picture
// (tests/web/page_test.mjs). PANEL_TUBE_PICTURES=DIR writes the window's and the headless
// pictures there (docs/tube-*.png).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "apps/launcher/framebuffer_view.h"
#include "apps/launcher/strip_font.h"
#include "display/framebuffer.h"
#include "operation/program_sequence.h"
#include "platform/key_script/key_script.h"
#include "platform/realtime/realtime_host.h"
#include "platform/realtime/realtime_run.h"
#include "platform/run_ended.h"
#include "platform/window/window_module.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/leaks_before_sdl.h"
#include "tests/support/png_reader.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/virtual_display.h"

namespace panel {
namespace {

using testing::DumpPicture;
using testing::WindowImage;

// The set-up screen's walk, settled, and the status screen put up over it 40 ticks later.
constexpr const char* kScript = "b ENTER*15 +40 ENTER";
constexpr std::size_t kKeys = 17;
// The drawing area at three screen pixels a picture pixel, as the headless screenshot frames
// it: 512 x 256 in panel480's 4:3 frame.
constexpr int kFrameWidth = 1536;
constexpr int kFrameHeight = 768;

// The window's host, passed through, that ends the run once it sleeps after the script's last
// key: the picture loop draws what changed before each sleep, so that the window then shows the
// frame of that tick. Before the end, at_last_key is done with the window, which draws nothing
// more.
class EndsAtTheLastKey final : public RealtimeHost, public RunObserver {
 public:
  using AtLastKey = std::function<void(RealtimeHost& window, TypeAhead& keys)>;
  EndsAtTheLastKey(RealtimeHost& window, AtLastKey at_last_key)
      : window_(window), at_last_key_(std::move(at_last_key)) {}

  PictureLoop& picture() override { return window_.picture(); }
  void poll_input(TypeAhead& keys) override { window_.poll_input(keys); }
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override {
    if (keys_ == kKeys) {
      at_last_key_(window_, keys);
      throw RunEnded{false, 0};
    }
    window_.wait_input(deadline, keys);
  }
  void stage_changed(ProgramStage stage) override { window_.stage_changed(stage); }
  HostClock::time_point now() const override { return window_.now(); }

  void key_taken(std::uint8_t, std::uint64_t tick) override {
    ++keys_;
    last_key_tick = tick;
  }

  std::uint64_t last_key_tick = 0;

 private:
  RealtimeHost& window_;
  AtLastKey at_last_key_;
  std::size_t keys_ = 0;
};

OpenWindowEntry window_entry() {
  // The module stays open for good, as the programs keep it.
  void* module = dlopen(PANEL_WINDOW_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  return reinterpret_cast<OpenWindowEntry>(dlsym(module, kOpenWindowSymbol));
}

// The window's frame, the rows above its help strip.
int unlike(const WindowImage& window, const testing::RgbImage& shot) {
  if (window.width != shot.width || window.height < shot.height) return -1;
  int differing = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) differing += window.at(x, y) != shot.at(x, y);
  }
  return differing;
}

void write_rgb(const std::string& path, int width, int height,
               const std::function<std::uint32_t(int, int)>& at) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = at(x, y);
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c >> 16),
                                 static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    }
  }
  EXPECT_TRUE(testing::write_png(path, width, height, PNG_FORMAT_RGB, bytes)) << path;
}

class TubePicture : public ::testing::TestWithParam<Present> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.ready()) << display_.failure();
    setenv("DISPLAY", display_.name().c_str(), 1);
    shot_ = screenshot(kScript, "shot.png");
    ASSERT_TRUE(shot_.read) << shot_.error;
    ASSERT_EQ(shot_.width, kFrameWidth);
    ASSERT_EQ(shot_.height, kFrameHeight);
    const std::string memory = testing::file_text(folder_.file("memory.bin"));
    memory_.assign(memory.begin(), memory.end());
  }

  // The headless run's --screenshot-look crt of the drawing area after keys, in green; its
  // display memory in memory.bin.
  testing::RgbImage screenshot(const std::string& keys, const std::string& name) {
    const testing::Finished headless = testing::run_to_end(
        {PANEL480_PATH, "--frontend", "headless", "--color", "green", "--keys", keys,
         "--screenshot-look", "crt", "--screenshot-view", "panel", "--screenshot",
         folder_.file(name), "--dump-memory", folder_.file("memory.bin")});
    EXPECT_EQ(headless.status, 0) << headless.err;
    return testing::read_rgb_png(folder_.file(name));
  }

  testing::VirtualDisplay display_;
  testing::TempDir folder_;
  testing::RgbImage shot_;            // the headless --screenshot-look crt
  std::vector<std::uint8_t> memory_;  // and the memory it was made of
};

TEST_P(TubePicture, TheWindowAndItsF12ShowTheHeadlessScreenshotAtTheTickOfTheLastKey) {
  const OpenWindowEntry open = window_entry();
  ASSERT_NE(open, nullptr) << dlerror();
  const auto fb = std::make_unique<Framebuffer>();
  WindowSettings settings;
  settings.program = "panel480";
  settings.phosphor = Phosphor::Green;
  settings.scale = 3;
  settings.present = GetParam();
  settings.look = Look::Crt;
  settings.strip_font = strip_font();
  settings.display_lost = [] {};
  WindowOpening opening;
  const ScreenView view = framebuffer_view(*fb);
  open(&view, &settings, &opening);
  ASSERT_TRUE(opening.host) << opening.failure;

  // F12 at the last key's tick, into the window from outside; it saves in the current folder.
  const testing::TempDir saved;
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(saved.file(""));
  const auto press_f12 = [this, &saved](RealtimeHost& window, TypeAhead& keys) {
    const auto shown = display_.find_window("panel480", getpid(), testing::kPatience);
    ASSERT_TRUE(shown);
    ASSERT_EQ(testing::run_command(
                  {"xdotool", "windowfocus", "--sync", std::to_string(*shown), "key", "F12"},
                  {"DISPLAY=" + display_.name()}),
              0);
    // The temporary (a dot file) is renamed when the picture is whole.
    const auto written = [&saved] {
      const std::vector<std::string> names = saved.entries();
      return std::any_of(names.begin(), names.end(),
                         [](const std::string& name) { return name.ends_with(".png"); });
    };
    EXPECT_TRUE(testing::eventually([&] {
      window.poll_input(keys);
      return written();
    })) << "F12 saved nothing";
  };
  EndsAtTheLastKey host(*opening.host, press_f12);
  auto script = parse_key_script(kScript);
  ASSERT_TRUE(std::holds_alternative<KeyScript>(script));
  run_realtime(host, {std::get<KeyScript>(std::move(script)), 0, RunObservers({&host})},
               [&fb](PcServices& pc) { run_program(pc, *fb); });
  std::filesystem::current_path(was);
  EXPECT_EQ(host.last_key_tick, 40u);
  const auto memory = fb->memory();
  ASSERT_GE(memory.size(), memory_.size());
  EXPECT_EQ(std::memcmp(memory.data(), memory_.data(), memory_.size()), 0)
      << "the status screen, as the headless run left it";

  const auto window = display_.find_window("panel480", getpid(), testing::kPatience);
  ASSERT_TRUE(window);
  // Nothing is drawn after that present: the window holds the frame, once the X server has it.
  WindowImage seen;
  int differing = -1;
  testing::eventually([&] {
    seen = display_.grab(*window);
    differing = unlike(seen, shot_);
    return differing == 0;
  });
  EXPECT_EQ(differing, 0) << "of " << kFrameWidth * kFrameHeight << " pixels";
  // F12's picture is that frame: named after the program, the tube's light, framed as the
  // headless screenshot frames it.
  const std::vector<std::string> names = saved.entries();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_TRUE(names[0].starts_with("panel480-")) << names[0];
  const testing::RgbImage f12 = testing::read_rgb_png(saved.file(names[0]));
  ASSERT_TRUE(f12.read) << f12.error;
  EXPECT_EQ(f12.width, kFrameWidth);
  EXPECT_EQ(f12.height, kFrameHeight);
  EXPECT_EQ(f12.rgb, shot_.rgb) << "F12 against the headless --screenshot-look crt";
  EXPECT_EQ(unlike(seen, f12), 0) << "F12 against the window's frame";
  // The set-up screen's strokes are still seen where nothing new is lit near them, dimmer than
  // the settled set-up screen shows them.
  const DumpPicture before = testing::run_headless(testing::kPanel480, "b ENTER*15").picture;
  const DumpPicture after(testing::kPanel480, memory_);
  const testing::RgbImage set_up = screenshot("b ENTER*15 +40", "set-up.png");
  ASSERT_TRUE(set_up.read) << set_up.error;
  // The green of picture pixel x, y's three by three screen pixels.
  const auto light = [](const testing::RgbImage& shot, int x, int y) {
    int sum = 0;
    for (int dy = 0; dy < 3; ++dy) {
      for (int dx = 0; dx < 3; ++dx) {
        sum += static_cast<int>(shot.at(3 * (x - 64) + dx, 3 * y + dy) >> 8 & 0xFFu);
      }
    }
    return sum;
  };
  int trail = 0;
  int fading = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 64; x < 576; ++x) {
      if (!before.pixel(x, y) || after.count(std::max(64, x - 5), std::max(0, y - 5),
                                             std::min(575, x + 5), std::min(255, y + 5)) > 0) {
        continue;
      }
      ++trail;
      fading += light(shot_, x, y) > 0 && light(shot_, x, y) < light(set_up, x, y);
    }
  }
  EXPECT_GT(trail, 100);
  EXPECT_EQ(fading, trail);

  if (const char* dir = std::getenv("PANEL_TUBE_PICTURES"); dir != nullptr) {
    if (GetParam() == Present::Surface) {
      write_rgb(std::string(dir) + "/tube-window.png", kFrameWidth, kFrameHeight,
                [&](int x, int y) { return seen.at(x, y); });
      write_rgb(std::string(dir) + "/tube-screenshot.png", kFrameWidth, kFrameHeight,
                [&](int x, int y) { return shot_.at(x, y); });
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, TubePicture, ::testing::Values(Present::Surface, Present::Gpu),
                         [](const auto& path) {
                           return std::string(path.param == Present::Gpu ? "gpu" : "surface");
                         });

}  // namespace
}  // namespace panel
