// The reading of display memory: screens drawn by the core read back part by part, parts that
// match no figure reported unreadable, and every readable state drawn again to the same memory.
#include "reading/screen_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "display/line.h"
#include "figures/counter_digits.h"
#include "figures/emblems.h"
#include "platform/readout/reading_json.h"
#include "screens/critical_warning.h"
#include "screens/status_screen.h"
#include "tests/support/expected_geometry.h"
#include "tests/support/redraw_check.h"
#include "tests/support/screen_builds.h"

namespace panel {
namespace {

using Draw = std::function<void(Framebuffer&)>;

void invert(Framebuffer& fb, testing::BandRows b) {
  invert_band(fb, static_cast<std::int16_t>(b.x1), static_cast<std::int16_t>(b.top),
              static_cast<std::int16_t>(b.x2), static_cast<std::int16_t>(b.rows));
}

void letter(Framebuffer& fb, char key, bool setup, bool both = true) {
  const testing::ExpectedLetter& u = testing::kUnitLetters[key - 'a'];
  const auto unit = static_cast<UnitLetter>(key - 'a');
  const testing::Origin left = setup ? u.setup_left : u.status_left;
  const testing::Origin right = setup ? u.setup_right : u.status_right;
  draw_unit_letter(fb, unit, static_cast<std::int16_t>(left.x), static_cast<std::int16_t>(left.y));
  if (both) {
    draw_unit_letter(fb, unit, static_cast<std::int16_t>(right.x),
                     static_cast<std::int16_t>(right.y));
  }
}

void heat_rows(Framebuffer& fb, int top) {
  for (int y = top; y <= 227; ++y) {
    draw_line(fb, 446, static_cast<std::int16_t>(y), 461, static_cast<std::int16_t>(y),
              RasterOp::Clear);
  }
  for (int y = top; y <= 227; ++y) {
    draw_line(fb, 446, static_cast<std::int16_t>(y), 461, static_cast<std::int16_t>(y),
              RasterOp::Set);
  }
}

struct Case {
  const char* what;
  Draw draw;
  std::string json;  // the whole of --describe's object
  bool readable;     // every part read, so that it can be drawn again
};

void setup(Framebuffer& fb) {
  testing::build_setup_screen(fb);
}
void status(Framebuffer& fb) {
  testing::build_status_screen(fb);
}

const char* const kSetupNoBands =
    R"({"screen": "setup", "unit": null, "bands": [], "unreadable": []})";
const char* const kStatusStart =
    R"({"screen": "status", "unit": null, "rounds": 500, "time": "33.33", "rounds_cells": "500", )"
    R"("time_cells": "33.33", "temp": 69, "range": 0, "warning": "none", "unreadable": []})";

// clang-format off
const Case kCases[] = {
    {"a new framebuffer", [](Framebuffer&) {}, R"({"screen": "blank", "unit": null, "unreadable": []})", true},
    {"the set-up screen before any key", setup, kSetupNoBands, true},
    {"unit C and the first heading",
     [](Framebuffer& fb) { setup(fb); letter(fb, 'c', true); invert(fb, testing::heading_band(1)); },
     R"({"screen": "setup", "unit": "C", "bands": [{"group": 1, "heading": "SYSTEM MODE"}], "unreadable": []})", true},
    {"the A, two rows higher than the others",
     [](Framebuffer& fb) { setup(fb); letter(fb, 'a', true); },
     R"({"screen": "setup", "unit": "A", "bands": [], "unreadable": []})", true},
    {"heading and option of one group, options of others",
     [](Framebuffer& fb) {
       setup(fb); letter(fb, 'd', true);
       invert(fb, testing::option_band(1, 3)); invert(fb, testing::option_band(2, 1));
       invert(fb, testing::heading_band(2)); invert(fb, testing::option_band(7, 3));
     },
     R"({"screen": "setup", "unit": "D", "bands": [)"
     R"({"group": 1, "option": 3, "heading": "SYSTEM MODE", "choice": "SEMI-AUTO"}, )"
     R"({"group": 2, "heading": "WEAPON STATUS"}, )"
     R"({"group": 2, "option": 1, "heading": "WEAPON STATUS", "choice": "SAFE"}, )"
     R"({"group": 7, "option": 3, "heading": "TARGET SELECT", "choice": "UV"}], "unreadable": []})", true},
    {"a letter in one ring only",
     [](Framebuffer& fb) { setup(fb); letter(fb, 'b', true, false); },
     R"({"screen": "setup", "unit": null, "bands": [], "unreadable": ["unit"]})", false},
    {"two neighbouring options at once, their shared row inverted twice",
     [](Framebuffer& fb) { setup(fb); invert(fb, testing::option_band(3, 2)); invert(fb, testing::option_band(3, 3)); },
     R"({"screen": "setup", "unit": null, "bands": [], "unreadable": ["options 3"]})", false},
    {"a heading band one row short",
     [](Framebuffer& fb) { setup(fb); testing::BandRows b = testing::heading_band(5); b.rows -= 1; invert(fb, b); },
     R"({"screen": "setup", "unit": null, "bands": [], "unreadable": ["heading 5"]})", false},
    {"a pixel of the frame gone",
     [](Framebuffer& fb) { setup(fb); draw_line(fb, 300, 254, 300, 254, RasterOp::Clear); },
     R"({"screen": "unknown", "unit": null, "unreadable": ["screen"]})", false},
    {"a set-up screen half drawn",
     [](Framebuffer& fb) { draw_screen_frame(fb); draw_setup_layout(fb); },
     R"({"screen": "unknown", "unit": null, "unreadable": ["screen"]})", false},
    {"the status screen as built", status, kStatusStart, true},
    {"unit B on the status screen",
     [](Framebuffer& fb) { status(fb); letter(fb, 'b', false); },
     R"({"screen": "status", "unit": "B", "rounds": 500, "time": "33.33", "rounds_cells": "500", )"
     R"("time_cells": "33.33", "temp": 69, "range": 0, "warning": "none", "unreadable": []})", true},
    {"under ten seconds: the leading cell blank",
     [](Framebuffer& fb) {
       status(fb); show_cell_digit(fb, DigitCell::RoundsHundreds, 1); show_cell_digit(fb, DigitCell::RoundsTens, 4);
       show_cell_digit(fb, DigitCell::RoundsUnits, 2); blank_cell(fb, DigitCell::TimeTens);
       show_cell_digit(fb, DigitCell::TimeUnits, 9); show_cell_digit(fb, DigitCell::TimeTenths, 4);
       show_cell_digit(fb, DigitCell::TimeHundredths, 6);
     },
     R"({"screen": "status", "unit": null, "rounds": 142, "time": "9.46", "rounds_cells": "142", )"
     R"("time_cells": " 9.46", "temp": 69, "range": 0, "warning": "none", "unreadable": []})", true},
    {"a digit drawn over another without clearing",
     [](Framebuffer& fb) { status(fb); const Point at = cell_origin(DigitCell::RoundsTens);
                          draw_figure(fb, counter_digit(1), at.x, at.y, RasterOp::Set); },
     R"({"screen": "status", "unit": null, "rounds": null, "time": "33.33", "rounds_cells": "5?0", )"
     R"("time_cells": "33.33", "temp": 69, "range": 0, "warning": "none", "unreadable": ["RoundsTens"]})", false},
    {"hot, the range bar up and the warning shown",
     [](Framebuffer& fb) {
       status(fb); heat_rows(fb, 101);
       for (std::int16_t x = 532; x <= 547; ++x) draw_line(fb, x, 84, x, 227, RasterOp::Set);
       draw_critical_frame(fb); draw_critical_text(fb);
     },
     R"({"screen": "status", "unit": null, "rounds": 500, "time": "33.33", "rounds_cells": "500", )"
     R"("time_cells": "33.33", "temp": 127, "range": 144, "warning": "shown", "unreadable": []})", true},
    {"the warning inverted",
     [](Framebuffer& fb) { status(fb); draw_critical_frame(fb); draw_critical_text(fb); flash_critical(fb); },
     R"({"screen": "status", "unit": null, "rounds": 500, "time": "33.33", "rounds_cells": "500", )"
     R"("time_cells": "33.33", "temp": 69, "range": 0, "warning": "inverted", "unreadable": []})", true},
    {"the box without its word, a bar with a dark row inside",
     [](Framebuffer& fb) {
       status(fb); draw_critical_frame(fb);
       draw_line(fb, 446, 200, 461, 200, RasterOp::Clear);
     },
     R"({"screen": "status", "unit": null, "rounds": 500, "time": "33.33", "rounds_cells": "500", )"
     R"("time_cells": "33.33", "temp": null, "range": 0, "warning": "unreadable", "unreadable": ["temp", "warning"]})", false},
    {"a bar row lit on half its width",
     [](Framebuffer& fb) { status(fb); draw_line(fb, 532, 150, 540, 150, RasterOp::Set); },
     R"({"screen": "status", "unit": null, "rounds": 500, "time": "33.33", "rounds_cells": "500", )"
     R"("time_cells": "33.33", "temp": 69, "range": null, "warning": "none", "unreadable": ["range"]})", false},
    {"a pixel below the drawing area",
     [](Framebuffer& fb) { status(fb); set_pixel(fb, 320, 300); },
     R"({"screen": "unknown", "unit": null, "unreadable": ["screen"]})", false},
};
// clang-format on

TEST(ScreenReading, ReadsEachPartOrSaysItCannot) {
  const ScreenWords words = screen_words();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const auto fb = std::make_unique<Framebuffer>();
    c.draw(*fb);
    const ScreenReading reading = read_screen(*fb);
    EXPECT_EQ(reading_json(reading, words), c.json);
    EXPECT_EQ(fully_read(reading), c.readable);
    if (c.readable) {
      EXPECT_TRUE(testing::redraws_the_same(*fb));
    }
  }
}

TEST(ScreenReading, ByteBetweenTheBanksMakesTheScreenUnknown) {
  if constexpr (kVariant != DisplayVariant::Interleaved400)
    GTEST_SKIP() << "no gaps in a linear layout";
  const auto fb = std::make_unique<Framebuffer>();
  testing::build_setup_screen(*fb);
  fb->memory()[0x1F40] = 0x01;  // past bank 0's last row
  EXPECT_EQ(read_screen(*fb).screen, ScreenShown::Unknown);
}

// The reader that follows a framebuffer reads again only what changed, and must come to what
// a whole reading gives at every step.
TEST(ScreenReader, FollowsChangesAsAWholeReadingWould) {
  const auto fb = std::make_unique<Framebuffer>();
  ScreenReader reader(*fb);
  EXPECT_EQ(reader.reading().screen, ScreenShown::Blank);
  EXPECT_FALSE(reader.look()) << "nothing changed";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    *fb = Framebuffer{};
    c.draw(*fb);
    reader.look();
    EXPECT_EQ(reader.reading(), read_screen(*fb));
    EXPECT_FALSE(reader.look());
  }
  // One cell changed: the reader sees the new digit.
  *fb = Framebuffer{};
  testing::build_status_screen(*fb);
  reader.look();
  show_cell_digit(*fb, DigitCell::RoundsUnits, 9);
  EXPECT_TRUE(reader.look());
  EXPECT_EQ(shown_rounds(reader.reading()), 509);
  ASSERT_FALSE(reader.changed_rows().empty());
  for (const int y : reader.changed_rows()) {
    EXPECT_TRUE(y >= 95 && y < 95 + kDigitCellHeight) << "row " << y << " is not the cell's";
  }
}

TEST(ScreenWords, TheScreensOwnTexts) {
  const ScreenWords words = screen_words();
  EXPECT_EQ(words.title, "MP 701-E");
  EXPECT_EQ(words.subtitle, "REMOTE SENTRY WEAPON SYSTEM");
  for (std::size_t g = 0; g < words.groups.size(); ++g) {
    const testing::ExpectedGroup& want = testing::kSetupGroups[g];
    std::string heading;
    for (const std::string& line : words.groups[g].heading)
      heading += (heading.empty() ? "" : " ") + line;
    EXPECT_EQ(heading, want.name);
    ASSERT_EQ(words.groups[g].options.size(), want.options.size());
    for (std::size_t o = 0; o < want.options.size(); ++o)
      EXPECT_EQ(words.groups[g].options[o], want.options[o].text);
  }
  EXPECT_EQ(words.warning, "CRITICAL");
  EXPECT_EQ(words.bar_rows, 144);
}

}  // namespace
}  // namespace panel
