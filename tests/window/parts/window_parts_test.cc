// The window's own decisions, without a window: where the picture goes and how it is scaled,
// which keys reach the program, and how a row of display memory is coloured.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/frame_geometry.h"
#include "platform/frame/frame_painter.h"
#include "platform/frame/help_strip.h"
#include "platform/frame/picture_rows.h"
#include "platform/frame/sharp_scaler.h"
#include "platform/window/key_map.h"
#include "platform/window/window_title.h"

namespace panel {
namespace {

TEST(FrameGeometry, FitsCentresAndScalesSharply) {
  const Size p400{640, 400};
  const Size p480{640, 480};
  const Size monitor400 = frame_size(p400, Aspect::Monitor);
  EXPECT_EQ(monitor400, (Size{640, 480}));
  EXPECT_EQ(frame_size(p400, Aspect::Square), p400);
  EXPECT_EQ(frame_size(p480, Aspect::Monitor), p480);
  struct Case {
    Size picture, frame, output;
    Rect dest;
    int prescale_x, prescale_y;
    bool linear;
  };
  // clang-format off
  const Case cases[] = {
    // Whole multiples: nearest neighbour alone.
    {p480, p480,       {640, 480},   {0, 0, 640, 480},       1, 1, false},
    {p480, p480,       {1280, 960},  {0, 0, 1280, 960},      2, 2, false},
    {p400, p400,       {1920, 1200}, {0, 0, 1920, 1200},     3, 3, false},
    // 640 x 400 in 4:3 never scales by a whole number down the screen.
    {p400, monitor400, {640, 480},   {0, 0, 640, 480},       1, 1, true},
    {p400, monitor400, {1280, 960},  {0, 0, 1280, 960},      2, 2, true},
    // A wide screen: black bars left and right; a tall one: above and below.
    {p480, p480,       {1920, 1080}, {240, 0, 1440, 1080},   2, 2, true},
    {p400, monitor400, {2560, 1440}, {320, 0, 1920, 1440},   3, 3, true},
    {p480, p480,       {800, 1000},  {0, 200, 800, 600},     1, 1, true},
    // Smaller than the picture: scaled down, never below one texel.
    {p480, p480,       {320, 240},   {0, 0, 320, 240},       1, 1, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    const FrameLayout layout = layout_frame(c.picture, c.frame, c.output);
    const std::string at = std::to_string(c.output.w) + "x" + std::to_string(c.output.h) +
                           " frame " + std::to_string(c.frame.h);
    EXPECT_EQ(layout.dest, c.dest) << at;
    EXPECT_EQ(layout.prescale_x, c.prescale_x) << at;
    EXPECT_EQ(layout.prescale_y, c.prescale_y) << at;
    EXPECT_EQ(layout.linear_final, c.linear) << at;
  }
}

// The help strip lies in the letterbox under the picture when that has room for it at the
// picture's scale; else the picture moves up and gives the strip the bottom rows.
TEST(FrameGeometry, TheHelpStripGoesUnderThePicture) {
  struct Case {
    Size picture, frame, output;
    bool with_strip;
    StripPlace place;
  };
  const Size panel{512, 256};
  // clang-format off
  const Case cases[] = {
    // A window of two frames and the strip's rows.
    {panel, panel,        {1024, 576},  true,  {{1024, 512},  {0, 512, 1024, 64},    2}},
    // Full screen, 2:1 on 1920 x 1200: 120 rows of letterbox hold the strip at 3 x 3.
    {panel, panel,        {1920, 1200}, true,  {{1920, 1200}, {192, 1092, 1536, 96}, 3}},
    // 1920 x 1080 has 60 rows of letterbox: the picture moves up.
    {panel, panel,        {1920, 1080}, true,  {{1920, 984},  {192, 984, 1536, 96},  3}},
    // panel400's taller rows fill 1920 x 1200 nearly to the bottom.
    {panel, {512, 307},   {1920, 1200}, true,  {{1920, 1104}, {192, 1104, 1536, 96}, 3}},
    // The whole picture on a 4:3 monitor, full screen.
    {{640, 480}, {640, 480}, {1920, 1200}, true, {{1920, 1136}, {320, 1136, 1280, 64}, 2}},
    // Without a strip the picture has it all.
    {panel, panel,        {1920, 1080}, false, {{1920, 1080}, {}, 0}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const StripPlace place = place_strip(c.picture, c.frame, c.output, c.with_strip);
    const std::string at = std::to_string(c.output.w) + "x" + std::to_string(c.output.h);
    EXPECT_EQ(place.picture_area, c.place.picture_area) << at;
    EXPECT_EQ(place.strip, c.place.strip) << at;
    EXPECT_EQ(place.scale, c.place.scale) << at;
  }
}

TEST(FrameGeometry, TheLargestWholeScaleThatFits) {
  EXPECT_EQ(fitting_scale({640, 480}, {1728, 972}), 2);
  EXPECT_EQ(fitting_scale({640, 480}, {3456, 1944}), 4);
  EXPECT_EQ(fitting_scale({640, 400}, {1152, 720}), 1);
  EXPECT_EQ(fitting_scale({640, 480}, {600, 400}), 1);  // too small still opens at 1
}

// Each program's window as it opens by default, the drawing area in a 4:3 monitor's shape with
// the help strip below, at the largest scale that fits the screen with the window manager's
// frame around it; a --scale that fits is taken, one that does not is the largest that does.
TEST(FrameGeometry, AWindowOpensAtTheLargestScaleThatFitsWithItsFrame) {
  const auto window = [](Size whole) {
    const Size frame = shown_frame(whole, Aspect::Monitor, View::Panel);
    return Size{frame.w, frame.h + kStripRows};
  };
  const Size panel400 = window({640, 400});
  const Size panel480 = window({640, 480});
  EXPECT_EQ(panel400, (Size{512, 339}));
  EXPECT_EQ(panel480, (Size{512, 288}));
  struct Case {
    Size screen;
    int scale400, scale480;
  };
  // clang-format off
  const Case cases[] = {
    {{1920, 1080}, 3, 3},  // 1536 x 1017 and 1536 x 864
    {{1366, 768},  2, 2},  // 1536 would be too wide
    {{1280, 1024}, 2, 2},
    {{800, 480},   1, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string at = std::to_string(c.screen.w) + "x" + std::to_string(c.screen.h);
    for (const auto& [frame, scale] : {std::pair{panel400, c.scale400}, {panel480, c.scale480}}) {
      const OpeningScale opening = opening_scale(frame, c.screen, 0);
      EXPECT_EQ(opening.scale, scale) << at << ", " << frame.h << " rows";
      EXPECT_FALSE(opening.reduced) << at;
      // The largest: the next scale up leaves no room for the window manager's frame.
      const int over = scale + 1;
      EXPECT_TRUE(frame.w * over + kWindowManagerFrame.w > c.screen.w ||
                  frame.h * over + kWindowManagerFrame.h > c.screen.h)
          << at << ": " << over << " fits too";
    }
  }
  // Asked for: taken while it fits, else the largest that fits, which is said.
  EXPECT_EQ(opening_scale(panel400, {1920, 1080}, 2).scale, 2);
  EXPECT_EQ(opening_scale(panel400, {1920, 1080}, 3).scale, 3);
  const OpeningScale too_large = opening_scale(panel400, {1920, 1080}, 4);
  EXPECT_EQ(too_large.scale, 3);
  EXPECT_TRUE(too_large.reduced);
  // A screen too small even at 1 still opens at 1.
  EXPECT_EQ(opening_scale(panel400, {320, 240}, 0).scale, 1);
}

// The drawing area keeps the shape it has inside the whole frame on the monitor.
TEST(FrameGeometry, ThePanelViewIsTheDrawingAreaInItsShape) {
  struct Case {
    Size picture;
    Aspect aspect;
    Size frame;
  };
  // clang-format off
  const Case cases[] = {
    {{640, 480}, Aspect::Monitor, {512, 256}},
    {{640, 400}, Aspect::Monitor, {512, 307}},  // 256 of 400 rows of a 480-row frame
    {{640, 400}, Aspect::Square,  {512, 256}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(shown_frame(c.picture, c.aspect, View::Panel), c.frame) << c.picture.h;
    EXPECT_EQ(shown_frame(c.picture, c.aspect, View::Whole), frame_size(c.picture, c.aspect));
  }

  // Interleaved rows, as panel400 keeps them: the part reads the same pixels, 64 to the left.
  std::vector<std::uint8_t> memory(32768);
  ScreenView whole{memory, 640, 400, {}};
  for (int y = 0; y < 400; ++y) {
    whole.row_offsets.push_back(static_cast<std::size_t>((y & 3) * 0x2000 + (y >> 2) * 80));
  }
  for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<std::uint8_t>(i * 37);
  const ScreenView part = shown_part(whole, View::Panel);
  ASSERT_EQ(part.width, 512);
  ASSERT_EQ(part.height, 256);
  int differing = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 512; ++x) differing += part.pixel(x, y) != whole.pixel(x + 64, y);
  }
  EXPECT_EQ(differing, 0);
}

// The surface path draws only the rows under changed picture rows: every screen row that
// differs between two pictures must lie under the picture rows that differ.
TEST(FramePainter, ChangedRowsCoverEveryScreenRowThatChanges) {
  struct Case {
    Size picture, frame, output;
  };
  // clang-format off
  const Case cases[] = {
    {{640, 480}, {640, 480}, {1280, 960}},   // doubled
    {{640, 400}, {640, 480}, {640, 480}},    // tall pixels, blended
    {{640, 400}, {640, 480}, {1280, 960}},
    {{640, 480}, {640, 480}, {1920, 1080}},  // bars at the sides
    {{512, 256}, {512, 307}, {1600, 1200}},  // the panel view of panel400, bars above and below
    {{512, 256}, {512, 256}, {480, 320}},    // made smaller: rows taken together
    {{512, 256}, {512, 307}, {480, 320}},    // narrower, and taller
    {{640, 480}, {640, 480}, {320, 240}},    // halved
  };
  // clang-format on
  const std::uint32_t lit = argb(lit_color(Phosphor::Green));
  for (const Case& c : cases) {
    const std::size_t bytes = static_cast<std::size_t>(c.picture.w / 8);
    std::vector<std::uint8_t> before(bytes * static_cast<std::size_t>(c.picture.h));
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<std::uint8_t>(i % 7);
    ScreenView view{before, c.picture.w, c.picture.h, {}};
    for (int y = 0; y < c.picture.h; ++y)
      view.row_offsets.push_back(bytes * static_cast<std::size_t>(y));
    for (const int changed : {0, 1, c.picture.h / 3, c.picture.h - 1}) {
      SCOPED_TRACE(std::to_string(c.output.h) + " row " + std::to_string(changed));
      std::vector<std::uint8_t> after = before;
      for (std::size_t x = 0; x < bytes; ++x)
        after[static_cast<std::size_t>(changed) * bytes + x] ^= 0x5A;
      ScreenView view_after = view;
      view_after.memory = after;
      const FramePainter was(view, c.frame, c.output);
      const FramePainter now(view_after, c.frame, c.output);
      const std::vector<int> under = now.rows_under(std::vector<int>{changed});
      ASSERT_FALSE(under.empty());
      const auto width = static_cast<std::size_t>(now.layout().dest.w);
      std::vector<std::uint32_t> a(width), b(width);
      for (int r = 0; r < now.layout().dest.h; ++r) {
        was.paint_row(r, lit, a);
        now.paint_row(r, lit, b);
        if (a != b) {
          EXPECT_NE(std::find(under.begin(), under.end(), r), under.end()) << "screen row " << r;
        }
      }
    }
    // Rows asked for together come top first, each once.
    const FramePainter painter(view, c.frame, c.output);
    const std::vector<int> rows = painter.rows_under(std::vector<int>{0, 1, 2, c.picture.h - 1});
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_EQ(std::adjacent_find(rows.begin(), rows.end()), rows.end());
  }
}

// A key pressed with its modifiers, and the PC's code or the window's command it gives.
struct KeyCase {
  SDL_Keycode key;
  std::uint16_t mod;
  std::optional<std::uint8_t> code;
  WindowCommand command;
};

TEST(KeyMap, OnlyThePcsCodesReachTheProgram) {
  const std::optional<std::uint8_t> none;
  using W = WindowCommand;
  // clang-format off
  const KeyCase cases[] = {
    {SDLK_RETURN,    KMOD_NONE,   13,   W::None},
    {SDLK_KP_ENTER,  KMOD_NONE,   13,   W::None},
    {SDLK_ESCAPE,    KMOD_NONE,   27,   W::None},
    {SDLK_BACKSPACE, KMOD_NONE,   8,    W::None},
    {SDLK_TAB,       KMOD_LSHIFT, 9,    W::None},
    {SDLK_F11,       KMOD_NONE,   none, W::ToggleFullscreen},
    {SDLK_F12,       KMOD_NONE,   none, W::SaveScreenshot},
    {SDLK_c,         KMOD_LCTRL,  none, W::Interrupt},
    {SDLK_c,         KMOD_RCTRL,  none, W::Interrupt},
    {SDLK_F1,        KMOD_NONE,   none, W::ShowKeys},
    {SDLK_q,         KMOD_LCTRL | KMOD_LALT, none, W::Quit},
    {SDLK_q,         KMOD_RCTRL | KMOD_RALT, none, W::Quit},
    {SDLK_q,         KMOD_LCTRL,  none, W::None},  // not without Alt
    {SDLK_q,         KMOD_LALT,   none, W::None},
    // Alt+Enter is the window's full screen; Ctrl+Enter the PC's line feed.
    {SDLK_RETURN,    KMOD_LALT,   none, W::ToggleFullscreen},
    {SDLK_KP_ENTER,  KMOD_RALT,   none, W::ToggleFullscreen},
    {SDLK_RETURN,    KMOD_LCTRL,  10,   W::None},
    {SDLK_KP_ENTER,  KMOD_RCTRL,  10,   W::None},
    {SDLK_RETURN,    KMOD_LSHIFT, 13,   W::None},
    // Printable keys come as text, so their key-down gives nothing.
    {SDLK_c,         KMOD_NONE,   none, W::None},
    {SDLK_SPACE,     KMOD_NONE,   none, W::None},
    {SDLK_a,         KMOD_LSHIFT, none, W::None},
    // Keys the PC gave the program no code for.
    {SDLK_UP,        KMOD_NONE,   none, W::None},
    {SDLK_F2,        KMOD_NONE,   none, W::None},
    {SDLK_LCTRL,     KMOD_LCTRL,  none, W::None},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    const KeyAction action = key_down_action(c.key, c.mod);
    EXPECT_EQ(action.code, c.code) << SDL_GetKeyName(c.key);
    EXPECT_EQ(action.command, c.command) << SDL_GetKeyName(c.key);
  }
}

// A visitor at a kiosk can neither leave full screen nor fill the disk nor stop the program;
// the program's own keys still reach it.
TEST(KeyMap, InAKioskOnlyQuitIsLeftOfTheWindowsKeys) {
  const std::optional<std::uint8_t> none;
  using W = WindowCommand;
  // clang-format off
  const KeyCase cases[] = {
    {SDLK_F11,    KMOD_NONE,              none, W::None},
    {SDLK_F12,    KMOD_NONE,              none, W::None},
    {SDLK_F1,     KMOD_NONE,              none, W::None},
    {SDLK_c,      KMOD_LCTRL,             none, W::None},
    {SDLK_q,      KMOD_LCTRL | KMOD_LALT, none, W::Quit},
    {SDLK_RETURN, KMOD_NONE,              13,   W::None},
    {SDLK_ESCAPE, KMOD_NONE,              27,   W::None},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    const KeyAction action = kiosk_action(key_down_action(c.key, c.mod));
    EXPECT_EQ(action.code, c.code) << SDL_GetKeyName(c.key);
    EXPECT_EQ(action.command, c.command) << SDL_GetKeyName(c.key);
  }
}

TEST(KeyMap, TypedTextGivesPrintableAsciiOnly) {
  struct Case {
    const char* text;
    std::vector<std::uint8_t> codes;
  };
  // clang-format off
  const Case cases[] = {
    {"a",                 {97}},
    {"B",                 {66}},   // Shift or Caps Lock: the capital, which no state takes
    {" ",                 {32}},
    {"~",                 {126}},
    {"a b",               {97, 32, 98}},
    {"\xC3\xA4",          {}},     // a character beyond ASCII is no key of the PC's
    {"\xC3\xA4" "c",      {99}},   // and none of its bytes pass for a letter
    {"\xE2\x82\xAC" "d",  {100}},
    {"\x7F",              {}},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(text_codes(c.text), c.codes) << c.text;
}

TEST(PictureRows, RowsAreDecodedInThePhosphor) {
  // A 16 x 4 picture whose rows lie out of order in memory, as the interleaved display has them.
  std::array<std::uint8_t, 8> memory{0x80, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
  const ScreenView view{memory, 16, 4, {0, 4, 2, 6}};
  const std::uint32_t lit = argb(lit_color(Phosphor::Amber));
  EXPECT_EQ(lit, 0xFFFFB000u);

  std::vector<std::uint32_t> row(16);
  decode_row(view, 0, lit, row);
  for (std::size_t x = 0; x < 16; ++x) EXPECT_EQ(row[x], x == 0 || x == 15 ? lit : kDarkArgb) << x;
  decode_row(view, 1, lit, row);
  for (std::size_t x = 0; x < 16; ++x) EXPECT_EQ(row[x], x < 8 ? lit : kDarkArgb) << x;
}

// Every picture row and column gets the same share of the screen, give or take the blend at its
// edges. Every third line is lit in turn, so that a screen row (or column) blends at most one lit
// line and its brightness is that line's share of it.
TEST(SharpScaler, NoRowComesOutThickerThanItsNeighbours) {
  struct Case {
    Size picture, output;
  };
  // clang-format off
  const Case cases[] = {
    {{640, 400}, {640, 480}},    // 1.2 rows a row
    {{640, 400}, {1280, 960}},   // 2 x 2, then 1.2
    {{640, 400}, {1920, 1440}},  // 3 x 3, then 1.2
    {{640, 480}, {1440, 1080}},  // 2 x 2, then 1.125
  };
  // clang-format on
  const std::uint32_t lit = argb(lit_color(Phosphor::White));
  for (const Case& c : cases) {
    const FrameLayout layout =
        layout_frame(c.picture, frame_size(c.picture, Aspect::Monitor), c.output);
    ASSERT_TRUE(layout.linear_final);
    const SharpScaler scaler(c.picture, layout);
    const auto bytes_per_row = static_cast<std::size_t>(c.picture.w / 8);
    std::vector<std::uint8_t> memory(bytes_per_row * static_cast<std::size_t>(c.picture.h));
    ScreenView view{memory, c.picture.w, c.picture.h, {}};
    for (int y = 0; y < c.picture.h; ++y) {
      view.row_offsets.push_back(static_cast<std::size_t>(y) * bytes_per_row);
    }
    std::vector<std::uint32_t> out(static_cast<std::size_t>(layout.dest.w));
    for (const bool rows : {true, false}) {
      const int pixels = rows ? c.picture.h : c.picture.w;
      const int dest = rows ? layout.dest.h : layout.dest.w;
      std::vector<int> share(static_cast<std::size_t>(pixels), 0);  // in 255ths of a pixel
      for (int phase = 0; phase < 3; ++phase) {
        std::fill(memory.begin(), memory.end(), std::uint8_t{0});
        for (int y = 0; y < c.picture.h; ++y) {
          for (int x = 0; x < c.picture.w; ++x) {
            if ((rows ? y : x) % 3 != phase) continue;
            memory[static_cast<std::size_t>(y) * bytes_per_row + static_cast<std::size_t>(x / 8)] |=
                static_cast<std::uint8_t>(0x80 >> (x % 8));
          }
        }
        if (!rows) scaler.scale_row(view, 0, lit, out);  // every picture row is the same
        for (int o = 0; o < dest; ++o) {
          if (rows) scaler.scale_row(view, o, lit, out);  // every column is the same
          const auto brightness =
              static_cast<int>(out[static_cast<std::size_t>(rows ? 0 : o)] & 0xFFu);
          // The lit line next to the picture line under the middle of screen line o.
          const int under = (2 * o + 1) * pixels / (2 * dest);
          for (int p = std::max(under - 1, 0); p <= std::min(under + 1, pixels - 1); ++p) {
            if (p % 3 == phase) share[static_cast<std::size_t>(p)] += brightness;
          }
        }
      }
      const double fair = 255.0 * dest / pixels;
      for (int p = 1; p + 1 < pixels; ++p) {  // the edge lines lose what lies off the frame
        // Half a screen pixel of blend, and a rounding loss under one 255th per screen pixel.
        EXPECT_NEAR(share[static_cast<std::size_t>(p)], fair, 255.0 / 2 + 5)
            << (rows ? "row " : "column ") << p << " of " << c.output.w << "x" << c.output.h;
      }
    }
  }
}

TEST(SharpScaler, ShadesOnlyWhereLitAndDarkMeet) {
  // Rows 0 and 1 lit, 2 and 3 dark: 4 picture rows doubled, then 8 texture rows to 10.
  std::array<std::uint8_t, 4> memory{0xFF, 0xFF, 0x00, 0x00};
  const ScreenView view{memory, 8, 4, {0, 1, 2, 3}};
  FrameLayout layout;
  layout.dest = {0, 0, 8, 10};
  layout.prescale_y = 2;
  layout.linear_final = true;
  const SharpScaler scaler({8, 4}, layout);
  const std::uint32_t lit = argb(lit_color(Phosphor::White));
  std::vector<std::uint32_t> row(8);
  std::vector<std::uint32_t> column;
  for (int r = 0; r < 10; ++r) {
    scaler.scale_row(view, r, lit, row);
    for (const std::uint32_t c : row) EXPECT_EQ(c, row[0]) << "row " << r;  // no edge across
    column.push_back(row[0]);
  }
  for (std::size_t r = 0; r <= 3; ++r) EXPECT_EQ(column[r], lit) << r;
  for (std::size_t r = 6; r <= 9; ++r) EXPECT_EQ(column[r], kDarkArgb) << r;
  // The edge, within one texel: mostly lit, then mostly dark.
  EXPECT_GT(column[4] & 0xFF, 0x80u);
  EXPECT_LT(column[4] & 0xFF, 0xFFu);
  EXPECT_LT(column[5] & 0xFF, 0x80u);
  EXPECT_GT(column[5] & 0xFF, 0u);
  EXPECT_EQ(scaler.first_row_of(1), 2);
  EXPECT_EQ(scaler.last_row_of(1), 5);
  EXPECT_EQ(scaler.first_row_of(2), 4);
}

// The title follows the stage whether the first hint or F1's keys are up, so a script that
// plays by itself is never described as waiting for its unit; a demo, which drops what is
// typed, asks for none of the program's keys.
TEST(WindowTitle, TellsTheKeysOfTheStageItIsAt) {
  using S = ProgramStage;
  struct Case {
    TitleHint hint;
    const char* ends;
  };
  // clang-format off
  const Case cases[] = {
    {{true, false, S::NamingUnit}, "a, b, c or d names the unit; F1 shows the keys"},
    {{true, false, S::Walking}, "Space shows the next option; F1 shows the keys"},
    {{false, false, S::Firing}, "\xE2\x80\x94 MP 701-E"},
    // After the last round no key is read until the bar has cooled: the hint says so.
    {{true, false, S::Cooling}, "the Temp bar cools down before any key is read; "
                                    "F1 shows the keys"},
    {{false, true, S::Ending},  "any two keys end the run; F11 full screen, F12 screenshot, "
                                    "Ctrl+Alt+Q quits, F1 hides this"},
    {{true, false, S::Firing, true}, "MP 701-E \xE2\x80\x94 the demo plays by itself; F1 shows "
                                         "the keys"},
    {{false, true, S::Walking, true}, "MP 701-E \xE2\x80\x94 the demo plays by itself; F11 full "
                                          "screen, F12 screenshot, Ctrl+Alt+Q quits, F1 hides this"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string title = window_title("panel480", c.hint);
    EXPECT_TRUE(title.starts_with("panel480 \xE2\x80\x94 MP 701-E")) << title;
    EXPECT_TRUE(title.ends_with(c.ends)) << title;
  }
}

// The strip always holds the stage's keys in its first line, before the first key and after
// it alike, as the terminal's key line does, and under them how to see the window's keys or,
// with F1, those keys; a sign takes the second line as it is written. A demo's strip asks for
// none of the program's keys.
TEST(HelpStrip, AlwaysShowsTheKeysOfTheStage) {
  using S = ProgramStage;
  const std::string see = "F1 SHOWS THE KEYS, CTRL+ALT+Q QUITS";
  const std::string keys = "F11 FULL SCREEN, F12 SCREENSHOT, CTRL+ALT+Q QUITS, F1 HIDES THIS";
  struct Case {
    TitleHint hint;
    const char* sign;
    std::array<std::string, 2> lines;
  };
  // clang-format off
  const Case cases[] = {
    {{true, false, S::NamingUnit},  "", {"A, B, C OR D NAMES THE UNIT", see}},
    {{false, false, S::Walking},    "", {"ENTER TAKES A HEADING OR AN OPTION, SPACE SHOWS THE NEXT OPTION", see}},
    {{false, false, S::Firing},     "", {"SPACE STARTS AND STOPS FIRING", see}},
    {{false, false, S::Cooling},    "", {"THE TEMP BAR COOLS DOWN BEFORE ANY KEY IS READ", see}},
    {{false, true, S::Ending},      "", {"ANY TWO KEYS END THE RUN", keys}},
    {{false, false, S::Walking},    "SAVED panel480-20270104-120159.png",
     {"ENTER TAKES A HEADING OR AN OPTION, SPACE SHOWS THE NEXT OPTION",
      "SAVED panel480-20270104-120159.png"}},
    {{true, false, S::Firing, true}, "", {"THE DEMO PLAYS BY ITSELF", see}},
    {{false, true, S::Ending, true}, "", {"THE DEMO PLAYS BY ITSELF", keys}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(strip_lines(c.hint, c.sign), c.lines) << c.lines[0];
  }
  // Every stage, whatever its words, has them in the strip.
  for (int k = 0; k < kProgramStages; ++k) {
    const auto stage = static_cast<S>(k);
    for (const bool first : {true, false}) {
      const std::string line = strip_lines({first, false, stage}, "")[0];
      EXPECT_FALSE(line.empty());
      EXPECT_EQ(line.size(), stage_keys(stage).size());
    }
  }
}

// Each character is drawn in its own glyph, a lower-case letter the font lacks in its capital's;
// a character without either takes a space's room. A line is centred, and what does not fit is
// cut off at the right.
TEST(HelpStrip, DrawsEachCharacterInItsOwnGlyph) {
  StripFont font;
  font.glyphs['A'] = {2, {0b11, 0b01}};
  font.glyphs['a'] = {1, {0, 0, 0b1}};
  font.glyphs['B'] = {1, {0b1, 0b1, 0b1}};
  // a, b as B, a space's room for ?, A: 11 columns with the gaps, from column 1 of 13. Five As
  // and their gaps need 14.
  const std::vector<std::string> lines{"ab?A", "AAAAA"};
  const StripBitmap strip = strip_bitmap(font, lines, 13);
  ASSERT_EQ(strip.width, 13);
  ASSERT_EQ(strip.height, kStripRows);
  const auto lit_in = [&strip](int top) {
    std::vector<std::pair<int, int>> lit;
    for (int y = 0; y < kStripGlyphRows; ++y) {
      for (int x = 0; x < strip.width; ++x) {
        if (strip.at(x, top + y)) lit.emplace_back(x, y);
      }
    }
    return lit;
  };
  using Lit = std::vector<std::pair<int, int>>;
  EXPECT_EQ(lit_in(kStripLineTops[0]),
            (Lit{{3, 0}, {10, 0}, {11, 0}, {3, 1}, {10, 1}, {1, 2}, {3, 2}}));
  EXPECT_EQ(lit_in(kStripLineTops[1]), (Lit{{0, 0},
                                            {1, 0},
                                            {3, 0},
                                            {4, 0},
                                            {6, 0},
                                            {7, 0},
                                            {9, 0},
                                            {10, 0},
                                            {12, 0},
                                            {0, 1},
                                            {3, 1},
                                            {6, 1},
                                            {9, 1},
                                            {12, 1}}));
}

}  // namespace
}  // namespace panel
