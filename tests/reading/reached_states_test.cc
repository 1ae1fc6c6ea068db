// The golden scenes run in this process: every picture on the way to each golden frame reads
// back, and drawn again from its reading is the same memory. What each scene's end reads is
// the frame as the screen says it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "operation/program_sequence.h"
#include "platform/headless/headless_services.h"
#include "platform/key_script/key_script.h"
#include "platform/readout/reading_json.h"
#include "platform/run_ended.h"
#include "tests/support/golden_scenes.h"
#include "tests/support/redraw_check.h"

namespace panel {
namespace {

ScreenReading run_scene(const testing::Scene& scene) {
  auto parsed = parse_key_script(scene.keys);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed)) << scene.keys;
  const auto fb = std::make_unique<Framebuffer>();
  testing::RedrawEveryPicture redraw(*fb);
  HeadlessServices pc(std::get<KeyScript>(std::move(parsed)), 0, RunObservers({&redraw}));
  try {
    run_program(pc, *fb);
  } catch (const RunEnded&) {
  }
  EXPECT_GT(redraw.pictures, 0);
  EXPECT_EQ(redraw.failures, 0) << redraw.first_failure;
  EXPECT_TRUE(testing::redraws_the_same(*fb));
  return read_screen(*fb);
}

// The ends as the scripts leave them: a heading stays inverted while its options are stepped;
// the R(M) bar stands at 228 minus the start's random top (137, then 186); firing out leaves
// it standing, and the cool-down leaves Temp at rows 158 to 227.
TEST(ReachedStates, EveryPictureOfTheGoldenScenesDrawsAgainTheSame) {
  // clang-format off
  const std::string kEnds[] = {
      R"({"screen": "setup", "unit": null, "bands": [], "unreadable": []})",
      R"({"screen": "setup", "unit": "C", "bands": [{"group": 1, "option": 3, "heading": "SYSTEM MODE", "choice": "SEMI-AUTO"}, {"group": 2, "option": 1, "heading": "WEAPON STATUS", "choice": "SAFE"}, {"group": 3, "heading": "IFF STATUS"}, {"group": 3, "option": 4, "heading": "IFF STATUS", "choice": "INTERROGATE"}], "unreadable": []})",
      R"({"screen": "setup", "unit": "D", "bands": [{"group": 1, "option": 2, "heading": "SYSTEM MODE", "choice": "MAN-OVERRIDE"}, {"group": 2, "heading": "WEAPON STATUS"}, {"group": 2, "option": 1, "heading": "WEAPON STATUS", "choice": "SAFE"}, {"group": 3, "option": 2, "heading": "IFF STATUS", "choice": "TEST"}, {"group": 4, "option": 2, "heading": "TEST ROUTINE", "choice": "SELECTIVE"}, {"group": 5, "option": 1, "heading": "TARGET PROFILE", "choice": "SOFT"}, {"group": 6, "option": 1, "heading": "SPECTRAL PROFILE", "choice": "BIO"}, {"group": 7, "option": 2, "heading": "TARGET SELECT", "choice": "INFRA RED"}], "unreadable": []})",
      R"({"screen": "status", "unit": "B", "rounds": 500, "time": "33.33", "rounds_cells": "500", "time_cells": "33.33", "temp": 69, "range": 0, "warning": "none", "unreadable": []})",
      R"({"screen": "status", "unit": "A", "rounds": 397, "time": "26.46", "rounds_cells": "397", "time_cells": "26.46", "temp": 127, "range": 42, "warning": "none", "unreadable": []})",
      R"({"screen": "status", "unit": "B", "rounds": 48, "time": "3.20", "rounds_cells": "048", "time_cells": " 3.20", "temp": 127, "range": 91, "warning": "shown", "unreadable": []})",
      R"({"screen": "status", "unit": "C", "rounds": 45, "time": "3.00", "rounds_cells": "045", "time_cells": " 3.00", "temp": 127, "range": 91, "warning": "inverted", "unreadable": []})",
      R"({"screen": "status", "unit": "D", "rounds": 0, "time": "0.00", "rounds_cells": "000", "time_cells": " 0.00", "temp": 70, "range": 91, "warning": "inverted", "unreadable": []})",
  };
  // clang-format on
  static_assert(std::size(testing::kScenes) == std::size(kEnds));
  const ScreenWords words = screen_words();
  for (std::size_t i = 0; i < std::size(testing::kScenes); ++i) {
    SCOPED_TRACE(testing::kScenes[i].name);
    EXPECT_EQ(reading_json(run_scene(testing::kScenes[i]), words), kEnds[i]);
  }
}

}  // namespace
}  // namespace panel
