// The movie of a headless run, read back with giflib: one frame for each picture the run
// showed, as the same script shows them tick by tick in this process, each lasting its ticks
// of the PC's clock; the last frame is the run's screenshot. Built once per variant.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "display/framebuffer.h"
#include "operation/program_sequence.h"
#include "platform/exit_status.h"
#include "platform/headless/headless_services.h"
#include "platform/key_script/key_script.h"
#include "platform/phosphor.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"
#include "tests/support/child_process.h"
#include "tests/support/gif_reader.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"

namespace panel {
namespace {

using testing::kPanel400;
using testing::kPanel480;
using testing::Program;

const Program& program_of_this_variant() {
  return kVariant == DisplayVariant::Interleaved400 ? kPanel400 : kPanel480;
}

constexpr double kTickCs = 100.0 * 65536.0 / 1193182.0;  // 5.4925 hundredths

struct Shown {
  std::uint64_t from;  // tick
  std::vector<std::uint8_t> memory;
};

// What the screen held as the clock left each tick, and when the run ended.
class PictureLog final : public RunObserver {
 public:
  explicit PictureLog(const Framebuffer& fb) : fb_(fb) {}
  void picture_at(std::uint64_t tick) override { keep(tick); }
  void run_ended(std::uint64_t tick) override {
    keep(tick);
    end = tick;
  }

  // The pictures in the order they were shown, each from the first tick it stood at.
  std::vector<Shown> distinct() const {
    std::vector<Shown> pictures;
    for (const Shown& s : at_tick_) {
      if (pictures.empty() || pictures.back().memory != s.memory) pictures.push_back(s);
    }
    return pictures;
  }

  std::uint64_t end = 0;

 private:
  void keep(std::uint64_t tick) {
    const auto memory = fb_.memory();
    std::vector<std::uint8_t> now(memory.begin(), memory.end());
    if (!at_tick_.empty() && at_tick_.back().from == tick) {
      at_tick_.back().memory = std::move(now);  // drawn over before the clock moved on
    } else {
      at_tick_.push_back({tick, std::move(now)});
    }
  }

  const Framebuffer& fb_;
  std::vector<Shown> at_tick_;
};

bool lit_in(const std::vector<std::uint8_t>& memory, int x, int y) {
  return ((memory[row_offset(y) + static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7))) & 1) != 0;
}

struct Case {
  const char* name;
  const char* keys;
  const char* color;
  Phosphor phosphor;
  int scale;
  std::size_t most_frames = 0;  // --movie-max-frames; 0 for none
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << "'" << c.keys << "'";
}

class Movie : public ::testing::TestWithParam<Case> {};

TEST_P(Movie, HasAFrameForEachPictureForItsTicksAndEndsOnTheScreenshot) {
  const Case c = GetParam();
  const Program& program = program_of_this_variant();
  const panel::testing::TempDir dir;
  const std::string movie = dir.file("run.gif");
  const std::string shot = dir.file("run.png");
  std::vector<std::string> argv{program.path,
                                "--frontend",
                                "headless",
                                "--keys",
                                c.keys,
                                "--movie",
                                movie,
                                "--color",
                                c.color,
                                "--movie-scale",
                                std::to_string(c.scale),
                                "--screenshot",
                                shot};
  if (c.most_frames != 0) {
    argv.insert(argv.end(), {"--movie-max-frames", std::to_string(c.most_frames)});
  }
  const panel::testing::Finished finished = panel::testing::run_to_end(argv);
  ASSERT_TRUE(finished.status) << "did not end";
  ASSERT_EQ(*finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err, c.most_frames == 0
                              ? ""
                              : std::string(program.name) + ": --movie " + movie + ": stopped at " +
                                    std::to_string(c.most_frames) +
                                    " frames (--movie-max-frames); the run went on\n");

  auto parsed = parse_key_script(c.keys);
  const auto fb = std::make_unique<Framebuffer>();
  PictureLog log(*fb);
  HeadlessServices pc(std::get<KeyScript>(std::move(parsed)), 0, RunObservers({&log}));
  try {
    run_program(pc, *fb);
  } catch (const RunEnded&) {
  }
  std::vector<Shown> pictures = log.distinct();
  // A movie cut short ends where the first picture it left out began.
  std::uint64_t end = log.end;
  if (c.most_frames != 0) {
    ASSERT_GT(pictures.size(), c.most_frames);
    end = pictures[c.most_frames].from;
    pictures.resize(c.most_frames);
  }

  const panel::testing::GifMovieRead gif = panel::testing::read_gif(movie);
  ASSERT_TRUE(gif.read) << gif.error;
  EXPECT_TRUE(gif.loops);
  ASSERT_EQ(gif.width, 640 * c.scale);
  ASSERT_EQ(gif.height, kDisplay.height * c.scale);
  ASSERT_EQ(gif.frames.size(), pictures.size());

  const Rgb lit = lit_color(c.phosphor);
  const panel::testing::GifColor on{lit.r, lit.g, lit.b};
  const panel::testing::GifColor off{0, 0, 0};
  int total_cs = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + " from tick " + std::to_string(pictures[i].from));
    // The delays so far end where the frame's picture began, to the nearest hundredth.
    EXPECT_LE(std::abs(total_cs - static_cast<double>(pictures[i].from) * kTickCs), 0.5);
    total_cs += gif.frames[i].delay;
    int wrong = 0;
    for (int y = 0; y < gif.height; ++y) {
      for (int x = 0; x < gif.width; ++x) {
        const auto& got = gif.frames[i].pixels[static_cast<std::size_t>(y * gif.width + x)];
        wrong += got != (lit_in(pictures[i].memory, x / c.scale, y / c.scale) ? on : off);
      }
    }
    EXPECT_EQ(wrong, 0);
    // Every frame after the first is the tight box of what changed: each of its four edges
    // holds a pixel that the frame turns over.
    if (i == 0) continue;
    const panel::testing::GifFrame& f = gif.frames[i];
    const auto turned = [&](int x, int y) {
      const std::size_t at = static_cast<std::size_t>(y * gif.width + x);
      return gif.frames[i - 1].pixels[at] != f.pixels[at];
    };
    bool top = false, bottom = false, left = false, right = false;
    for (int x = f.left; x < f.left + f.width; ++x) {
      top = top || turned(x, f.top);
      bottom = bottom || turned(x, f.top + f.height - 1);
    }
    for (int y = f.top; y < f.top + f.height; ++y) {
      left = left || turned(f.left, y);
      right = right || turned(f.left + f.width - 1, y);
    }
    EXPECT_TRUE(top && bottom && left && right)
        << f.width << "x" << f.height << " at " << f.left << "," << f.top;
  }
  EXPECT_LE(std::abs(total_cs - static_cast<double>(end) * kTickCs), 1.0)
      << total_cs << " hundredths for " << end << " ticks";
  if (c.most_frames != 0) return;  // the screenshot shows the run's end, past the movie's

  const panel::testing::GrayImage screenshot = panel::testing::read_gray_png(shot);
  ASSERT_TRUE(screenshot.read) << screenshot.error;
  int differing = 0;
  for (int y = 0; y < screenshot.height; ++y) {
    for (int x = 0; x < screenshot.width; ++x) {
      const auto& got =
          gif.frames.back().pixels[static_cast<std::size_t>(y * c.scale * gif.width + x * c.scale)];
      // The screenshot is in the phosphor's colour too: dark pixels alone are black.
      differing += (got == on) != (screenshot.at(x, y) != 0);
    }
  }
  EXPECT_EQ(differing, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, Movie, ::testing::Values(
    Case{"ToItsOwnExit",     "a ENTER*16 SPACE +501 x y",                "white", Phosphor::White, 1},
    Case{"StoppedTwice",     "b ENTER*16 SPACE +80 SPACE +30 SPACE +20", "green", Phosphor::Green, 2},
    Case{"OnTheSetUpScreen", "c ENTER SPACE*3 ENTER +40",                "amber", Phosphor::Amber, 1},
    Case{"CutShort",         "a ENTER*16 SPACE +501 x y",                "white", Phosphor::White, 1, 40}),
    [](const ::testing::TestParamInfo<Case>& run) { return std::string(run.param.name); });
// clang-format on

// Unless told, a movie stops at its default length, which the longest whole run, the demo at
// its pace to watch, fits in whole; a run that would go on for ever (the warning left
// flashing) makes no larger a movie, and goes on to its end.
TEST(Movie, StopsAtItsDefaultLengthWhichTheDemoFitsInWhole) {
  const Program& program = program_of_this_variant();
  const panel::testing::TempDir dir;
  const std::string demo = dir.file("demo.gif");
  const panel::testing::Finished whole = panel::testing::run_to_end(
      {program.path, "--frontend", "headless", "--demo", "--movie", demo});
  ASSERT_TRUE(whole.status) << "did not end";
  EXPECT_EQ(*whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  const int demo_frames = panel::testing::count_gif_frames(demo);
  EXPECT_GT(demo_frames, 500);
  EXPECT_LT(static_cast<std::uint64_t>(demo_frames), kDefaultMovieFrames);

  // Firing stopped with 20 rounds left: the warning flashes for the 50000 ticks of the pause.
  const std::string flashing = dir.file("flashing.gif");
  const panel::testing::Finished cut =
      panel::testing::run_to_end({program.path, "--frontend", "headless", "--keys",
                                  "a ENTER*16 SPACE +480 SPACE +50000 SPACE", "--movie", flashing});
  ASSERT_TRUE(cut.status) << "did not end";
  EXPECT_EQ(*cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err, std::string(program.name) + ": --movie " + flashing + ": stopped at " +
                         std::to_string(kDefaultMovieFrames) +
                         " frames (--movie-max-frames); the run went on\n");
  EXPECT_EQ(panel::testing::count_gif_frames(flashing), static_cast<int>(kDefaultMovieFrames));
}

}  // namespace
}  // namespace panel
