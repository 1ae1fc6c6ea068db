// The built-in demo run by the program sequence in this process: at chosen steps its picture
// is what the core draws for the same choices without the pace, and the run ends by the
// program's own exit. Built once per variant.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "apps/launcher/demo_script.h"
#include "display/framebuffer.h"
#include "figures/counter_digits.h"
#include "operation/program_sequence.h"
#include "platform/headless/headless_services.h"
#include "platform/key_script/key_script.h"
#include "platform/run_ended.h"
#include "screens/critical_warning.h"
#include "tests/support/png_reader.h"
#include "tests/support/redraw_check.h"

namespace panel {
namespace {

struct Ran {
  RunEnded ended{};
  std::unique_ptr<Framebuffer> fb = std::make_unique<Framebuffer>();
};

Ran run(const std::string& text) {
  auto parsed = parse_key_script(text);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed)) << text;
  Ran ran;
  // Every step of the demo, read back and drawn again, is the memory it left.
  testing::RedrawEveryPicture redraw(*ran.fb);
  HeadlessServices pc(std::get<KeyScript>(std::move(parsed)), 0, RunObservers({&redraw}));
  try {
    run_program(pc, *ran.fb);
  } catch (const RunEnded& ended) {
    ran.ended = ended;
  }
  EXPECT_GT(redraw.pictures, 0);
  EXPECT_EQ(redraw.failures, 0) << redraw.first_failure;
  EXPECT_TRUE(testing::redraws_the_same(*ran.fb)) << "at the end";
  return ran;
}

// The demo's steps up to the one whose comment starts so.
Ran run_demo_until(std::string_view shows) {
  return run(demo_script_until(shows, 1));
}

int differing_pixels(const Framebuffer& a, const Framebuffer& b, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) n += a.pixel(x, y) != b.pixel(x, y);
  }
  return n;
}

TEST(DemoRun, MidWalkItIsTheGoldenSetupWalkFrame) {
  // The golden frame's keys are the demo's first choices: unit C, SEMI-AUTO, SAFE, and the
  // IFF options stepped to INTERROGATE.
  const Ran demo = run_demo_until("IFF STATUS: steps to INTERROGATE");
  const testing::GrayImage frame =
      testing::read_gray_png(std::string(PANEL_GOLDEN_DIR) + "/setup-walk.png");
  ASSERT_TRUE(frame.read) << frame.error;
  int differing = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x)
      differing += demo.fb->pixel(x, y) != (frame.at(x, y) != 0);
  }
  EXPECT_EQ(differing, 0);
}

TEST(DemoRun, ThePaceChangesNothingOfTheWalksPicture) {
  const Ran demo = run_demo_until("WEAPON STATUS again: ARMED is shown");
  const Ran unpaced =
      run("c ENTER SPACE*2 ENTER  ENTER ENTER  ENTER SPACE*3 ENTER  ENTER SPACE ENTER"
          "  ENTER SPACE ENTER  ENTER SPACE*2 ENTER  ENTER SPACE*2 ENTER  ENTER");
  EXPECT_EQ(differing_pixels(*demo.fb, *unpaced.fb, 0, 0, 639, kDisplay.height - 1), 0);
}

// After four bursts 40 rounds are left: the counters read as after 460 rounds in one go, and
// the warning box is up, in one of its two states.
TEST(DemoRun, TheBurstsLeadIntoTheCriticalWarning) {
  const Ran demo = run_demo_until("100 more: 40 left");
  const Ran straight = run("c ENTER*16 SPACE +460");
  for (const DigitCell cell : {DigitCell::RoundsHundreds, DigitCell::RoundsTens,
                               DigitCell::RoundsUnits, DigitCell::TimeTens, DigitCell::TimeUnits,
                               DigitCell::TimeTenths, DigitCell::TimeHundredths}) {
    const Point at = cell_origin(cell);
    EXPECT_EQ(differing_pixels(*demo.fb, *straight.fb, at.x, at.y, at.x + kDigitCellWidth - 1,
                               at.y + kDigitCellHeight - 1),
              0)
        << "cell " << static_cast<int>(cell);
  }
  const int x1 = kFlashFirstByte * 8;
  const int x2 = kFlashLastByte * 8 + 7;
  const int differing = differing_pixels(*demo.fb, *straight.fb, x1, kFlashTop, x2, kFlashBottom);
  const int area = (x2 - x1 + 1) * (kFlashBottom - kFlashTop + 1);
  EXPECT_TRUE(differing == 0 || differing == area) << differing << " of " << area;

  const Ran before = run_demo_until("120 more: 140 left");
  EXPECT_NE(differing_pixels(*before.fb, *demo.fb, x1, kFlashTop, x2, kFlashBottom), 0)
      << "no warning yet at 140 rounds";
}

TEST(DemoRun, ItEndsByTheProgramsExitOnABlankScreen) {
  for (const std::uint32_t per_row : {1u, 5u}) {
    const Ran demo = run(demo_script(per_row));
    EXPECT_TRUE(demo.ended.by_program) << per_row;
    EXPECT_EQ(demo.ended.exit_code, 0) << per_row;
    int lit = 0;
    for (const std::uint8_t byte : demo.fb->memory()) lit += byte != 0;
    EXPECT_EQ(lit, 0) << per_row;
  }
}

}  // namespace
}  // namespace panel
