// The canvases on a real picture (a golden frame of the status screen): symbols fitted to the
// terminal's cells and written as changes only, kitty and sixel images that are the picture
// again once their scale is undone, and nothing written while display memory stays the same.
#include <chafa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/canvases/lit_picture.h"
#include "platform/terminal/canvases/pixel_canvas.h"
#include "platform/terminal/canvases/symbol_picture.h"
#include "platform/terminal/canvases/symbols_canvas.h"
#include "platform/terminal/session/terminal_host.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/lit_colour.h"
#include "tests/support/png_reader.h"
#include "tests/terminal/parts/image_decoders.h"
#include "tests/terminal/parts/terminal_model.h"

namespace panel {
namespace {

// A linear display memory of 640 × 480 holding the golden frame in its top rows.
struct Picture {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(std::size_t{80} * 480);

  explicit Picture(const char* golden) {
    const testing::GrayImage image =
        testing::read_gray_png(std::string(PANEL_GOLDEN_DIR) + "/" + golden);
    EXPECT_TRUE(image.read) << image.error;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.at(x, y) > 127) set(x, y, true);
      }
    }
  }
  void set(int x, int y, bool lit) {
    std::uint8_t& byte = memory[static_cast<std::size_t>(y * 80 + x / 8)];
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = static_cast<std::uint8_t>(lit ? byte | bit : byte & ~bit);
  }
  ScreenView view() const {
    ScreenView v{memory, 640, 480, {}};
    for (std::size_t y = 0; y < 480; ++y) v.row_offsets.push_back(y * 80);
    return v;
  }
};

using testing::AimedCanvas;
using testing::FakeTerminal;

TEST(PictureFit, TheRegionKeepsItsShapeOnTheMonitorCentredInWholeCells) {
  struct Case {
    const char* what;
    View view;
    int display_height;
    TerminalSize size;
    CellPixels cell;
    CellFit expected;
  };
  // clang-format off
  const Case cases[] = {
    {"area of 480 rows, 80 x 24",      View::Panel, 480, {80, 24},   {1, 2},  {80, 20, {0, 2}}},
    {"area of 480 rows, 120 x 40",     View::Panel, 480, {120, 40},  {1, 2},  {120, 30, {0, 5}}},
    {"area of 400 rows: taller",       View::Panel, 400, {80, 24},   {1, 2},  {80, 24, {0, 0}}},
    {"whole 480 is 4:3, height bound", View::Whole,       480, {80, 24},   {1, 2},  {64, 24, {8, 0}}},
    {"whole in wide cells of 9 x 18",  View::Whole,       480, {71, 22},   {9, 18}, {59, 22, {6, 0}}},
    {"area in 6 x 13 cells",           View::Panel, 480, {120, 40},  {6, 13}, {120, 28, {0, 6}}},
    {"one cell at the least",          View::Panel, 480, {1, 1},     {1, 2},  {1, 1, {0, 0}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const CellFit fit =
        fit_cells(region_of(c.view, 640, c.display_height), c.size.columns, c.size.rows, c.cell);
    EXPECT_EQ(fit, c.expected) << c.what << ": " << fit.columns << " x " << fit.rows << " at "
                               << fit.origin.column << ", " << fit.origin.row;
  }
}

// What a terminal shows after the frames, for the cells of the picture.
std::vector<char32_t> shown_cells(const std::vector<std::string>& frames, TerminalSize size,
                                  const CellFit& fit) {
  testing::TerminalModel model(size.columns, size.rows);
  for (const std::string& frame : frames) EXPECT_TRUE(model.replay(frame)) << model.fault();
  std::vector<char32_t> cells;
  for (int row = 0; row < fit.rows; ++row) {
    for (int column = 0; column < fit.columns; ++column) {
      cells.push_back(model.at(fit.origin.column + column, fit.origin.row + row));
    }
  }
  return cells;
}

// The characters libchafa gives a canvas of the whole picture, with SymbolPicture's settings.
std::vector<char32_t> whole_canvas(const ScreenView& screen, const PictureRegion& region,
                                   Phosphor phosphor, const std::string& selectors, int columns,
                                   int rows) {
  const Rgb lit = lit_color(phosphor);
  LitPicture pixels(region, columns * 8, rows * 8);
  pixels.update_all(screen);
  std::vector<std::uint8_t> rgba;
  for (int y = 0; y < rows * 8; ++y) {
    for (int x = 0; x < columns * 8; ++x) {
      const bool on = pixels.lit(x, y);
      rgba.insert(rgba.end(), {on ? lit.r : std::uint8_t{0}, on ? lit.g : std::uint8_t{0},
                               on ? lit.b : std::uint8_t{0}, 0xFF});
    }
  }
  ChafaSymbolMap* map = chafa_symbol_map_new();
  chafa_symbol_map_apply_selectors(map, selectors.c_str(), nullptr);
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_symbol_map(config, map);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_fg_color(config,
                                   std::uint32_t{lit.r} << 16 | std::uint32_t{lit.g} << 8 | lit.b);
  chafa_canvas_config_set_bg_color(config, 0);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_work_factor(config, 1.0F);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), columns * 8,
                               rows * 8, columns * 8 * 4);
  std::vector<char32_t> cells;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      cells.push_back(chafa_canvas_get_char_at(canvas, column, row));
    }
  }
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(map);
  return cells;
}

// Each shape is matched once and remembered: the cells are still those libchafa gives the
// whole picture, frame after frame, and a frame of shapes seen before asks libchafa nothing.
TEST(SymbolPicture, RememberedShapesAreLibchafasOwnForTheWholePicture) {
  struct Case {
    const char* golden;
    View view;
    Phosphor phosphor;
    const char* selectors;
    int columns, rows;
  };
  // clang-format off
  const Case cases[] = {
    {"status-firing.png",  View::Panel, Phosphor::White, "block+braille+space",         80, 20},
    {"status-warning.png", View::Panel, Phosphor::Amber, "block+sextant+braille+space", 120, 36},
    {"setup-walk.png",     View::Whole, Phosphor::Green, "block+sextant-quad",          37, 11},
    {"setup-arming.png",   View::Panel, Phosphor::White, "all",                         64, 19},
  };
  // clang-format on
  for (const Case& c : cases) {
    Picture picture(c.golden);
    const ScreenView screen = picture.view();
    const PictureRegion region = region_of(c.view, 640, 480);
    SymbolPicture symbols(region, c.phosphor, c.selectors, c.columns, c.rows);
    EXPECT_EQ(symbols.draw(screen),
              whole_canvas(screen, region, c.phosphor, c.selectors, c.columns, c.rows))
        << c.golden;
    const std::size_t first = symbols.cells_matched();
    EXPECT_LT(first, static_cast<std::size_t>(c.columns * c.rows)) << c.golden << ": blank cells";
    symbols.draw(screen);
    EXPECT_EQ(symbols.cells_matched(), first) << c.golden << ": the same picture matched again";
    // A block lit: its new shapes are matched, the rest remembered.
    for (int y = 100; y < 160; ++y) {
      for (int x = 200 + y % 7; x < 330; ++x) picture.set(x, y, true);
    }
    EXPECT_EQ(symbols.draw(screen),
              whole_canvas(screen, region, c.phosphor, c.selectors, c.columns, c.rows))
        << c.golden << ", changed";
  }
}

TEST(SymbolsCanvas, TheTerminalShowsLibchafasCellsWritingOnlyWhatChanged) {
  Picture picture("status-warning.png");
  const ScreenView screen = picture.view();
  const std::string symbols = "block+sextant+braille+space";
  FakeTerminal terminal({80, 24});
  TerminalHost host(terminal, screen,
                    std::make_unique<SymbolsCanvas>(screen, View::Panel, Phosphor::Green, symbols));
  const auto expected = [&](TerminalSize size) {
    // The terminal's last row is the keys' line's.
    const CellFit fit =
        fit_cells(region_of(View::Panel, 640, 480), size.columns, size.rows - 1, {1, 2});
    SymbolPicture same(region_of(View::Panel, 640, 480), Phosphor::Green, symbols, fit.columns,
                       fit.rows);
    return std::make_pair(fit, same.draw(screen));
  };

  host.picture().draw();
  auto [fit, cells] = expected({80, 24});
  EXPECT_EQ(shown_cells(terminal.frames, {80, 24}, fit), cells);
  EXPECT_NE(terminal.frames.front().find("\x1b[0;38;2;51;255;51;48;2;0;0;0m"), std::string::npos)
      << "lit symbols in green on black";

  // Unchanged memory: nothing to present, and a present anyway writes nothing.
  EXPECT_FALSE(host.picture().due());
  host.picture().draw();
  EXPECT_EQ(terminal.frames.size(), 1u);

  // One block of pixels changes: the cells under it, and only a few, are written again.
  for (int y = 100; y < 140; ++y) {
    for (int x = 300; x < 340; ++x) picture.set(x, y, true);
  }
  ASSERT_TRUE(host.picture().due());
  host.picture().draw();
  ASSERT_EQ(terminal.frames.size(), 2u);
  std::tie(fit, cells) = expected({80, 24});
  EXPECT_EQ(shown_cells(terminal.frames, {80, 24}, fit), cells);
  EXPECT_LT(terminal.frames.back().size(), 200u) << "more than the changed cells";

  // A resize, which the host hears at its next look at the input, fits the picture to the new
  // size, centred, on a cleared screen.
  terminal.resize({120, 40});
  TypeAhead keys;
  host.poll_input(keys);
  ASSERT_TRUE(host.picture().due());
  host.picture().draw();
  std::tie(fit, cells) = expected({120, 40});
  EXPECT_EQ(fit.columns, 120);
  EXPECT_EQ(shown_cells({terminal.frames.back()}, {120, 40}, fit), cells);
}

// The picture's pixels read back from an image scaled from the region to width × height,
// each at the centre of where it went; lit where the colour is the phosphor's.
std::vector<bool> undone(const testing::DecodedImage& image, const PictureRegion& region,
                         std::uint32_t lit) {
  std::vector<bool> pixels;
  for (int y = 0; y < region.height; ++y) {
    for (int x = 0; x < region.width; ++x) {
      const int ix = static_cast<int>((x + 0.5) * image.width / region.width);
      const int iy = static_cast<int>((y + 0.5) * image.height / region.height);
      pixels.push_back(testing::nearer_lit(image.at(ix, iy), lit));
    }
  }
  return pixels;
}

std::vector<bool> region_pixels(const ScreenView& screen, const PictureRegion& region) {
  std::vector<bool> pixels;
  for (int y = region.top; y < region.top + region.height; ++y) {
    for (int x = region.left; x < region.left + region.width; ++x)
      pixels.push_back(screen.pixel(x, y));
  }
  return pixels;
}

int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
  int n = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
  return a.size() == b.size() ? n : -1;
}

// Kitty's bands put together where they were placed: each one cell row high over all the
// picture's columns, at the picture's origin.
testing::DecodedImage kitty_picture(std::string_view bytes, const ImageGeometry& geometry) {
  testing::DecodedImage whole;
  whole.width = geometry.width;
  whole.height = geometry.height;
  whole.rgb.assign(static_cast<std::size_t>(whole.width) * static_cast<std::size_t>(whole.height),
                   0x123456);  // never sent
  const int band = geometry.height / geometry.fit.rows;
  for (const testing::PlacedImage& placed : testing::decode_kitty_all(bytes)) {
    const testing::DecodedImage& image = placed.image;
    if (!image.problem.empty()) return image;
    const int top = (placed.row - geometry.fit.origin.row) * band;
    if (placed.column != geometry.fit.origin.column || image.columns != geometry.fit.columns ||
        image.rows != 1 || image.width != whole.width || image.height != band || top < 0 ||
        top + band > whole.height) {
      whole.problem = "a band out of place at row " + std::to_string(placed.row);
      return whole;
    }
    std::copy(image.rgb.begin(), image.rgb.end(),
              whole.rgb.begin() + static_cast<std::ptrdiff_t>(top) * whole.width);
  }
  return whole;
}

// Sixel's images put together where they were drawn, each a band over all the picture's
// columns from the band's cell row, as tall as the band, without a pixel that lets an older
// image show, and in the phosphor and black only; where is the top-left cell of each, in the
// order drawn.
testing::DecodedImage sixel_picture(std::string_view bytes, const ImageGeometry& geometry,
                                    std::vector<std::pair<int, int>>* where = nullptr) {
  testing::DecodedImage whole;
  whole.width = geometry.width;
  whole.height = geometry.height;
  whole.rgb.assign(static_cast<std::size_t>(whole.width) * static_cast<std::size_t>(whole.height),
                   0x123456);  // never sent
  for (const testing::PlacedImage& placed : testing::decode_sixel_all(bytes)) {
    const testing::DecodedImage& image = placed.image;
    if (!image.problem.empty()) return image;
    if (where != nullptr) where->emplace_back(placed.column, placed.row);
    const int row = placed.row - geometry.fit.origin.row;
    int band = 0;
    while (band < geometry.bands && band * geometry.band_cells != row) ++band;
    const std::string at = " at row " + std::to_string(placed.row);
    if (band == geometry.bands || placed.column != geometry.fit.origin.column ||
        image.width != whole.width) {
      whole.problem = "an image out of place" + at;
      return whole;
    }
    const auto [top, height] = geometry.band_pixels(band);
    if (image.height != height) {
      whole.problem = "an image of " + std::to_string(image.height) + " rows" + at;
      return whole;
    }
    if (image.colours != 2) {
      whole.problem = "not the phosphor and black only" + at;
      return whole;
    }
    for (std::size_t p = 0; p < image.rgb.size(); ++p) {
      if (image.rgb[p] == testing::kTransparent) {
        whole.problem = "a band that hides nothing under it" + at;
        return whole;
      }
      whole.rgb[static_cast<std::size_t>(top) * static_cast<std::size_t>(whole.width) + p] =
          image.rgb[p];
    }
  }
  return whole;
}

TEST(PixelCanvas, KittyAndSixelImagesAreThePictureOnceTheirScaleIsUndone) {
  const Picture picture("status-warning.png");
  const ScreenView screen = picture.view();
  struct Case {
    const char* what;
    ImageProtocol protocol;
    View view;
    TerminalSize size;
  };
  // clang-format off
  const Case cases[] = {
    {"kitty in 9 x 18 cells",         ImageProtocol::Kitty, View::Panel, {71, 22, 639, 396}},
    {"kitty, the whole display",      ImageProtocol::Kitty, View::Whole,       {120, 40, 1080, 720}},
    {"sixel in 6 x 13 cells",         ImageProtocol::Sixel, View::Panel, {120, 40, 720, 520}},
    {"sixel, the whole display",      ImageProtocol::Sixel, View::Whole,       {200, 60, 1200, 780}},
  };
  // clang-format on
  const std::uint32_t amber = 0xFFB000;
  for (const Case& c : cases) {
    PixelCanvas canvas(c.protocol, screen, c.view, Phosphor::Amber);
    const PictureRegion region = region_of(c.view, 640, 480);
    const ImageGeometry geometry = image_geometry(c.protocol, region, c.size, {});
    std::vector<int> all_rows;
    for (int y = 0; y < 480; ++y) all_rows.push_back(y);
    AimedCanvas aimed(canvas, c.size);
    const std::string out = aimed.draw({all_rows, true});
    // In bands, each placed over its cells.
    const testing::DecodedImage image = c.protocol == ImageProtocol::Kitty
                                            ? kitty_picture(out, geometry)
                                            : sixel_picture(out, geometry);
    ASSERT_EQ(image.problem, "") << c.what;
    EXPECT_EQ(image.width, geometry.width) << c.what;
    EXPECT_EQ(image.height, geometry.height) << c.what;
    if (c.protocol == ImageProtocol::Kitty) {
      EXPECT_EQ(image.width, geometry.fit.columns * c.size.width_px / c.size.columns) << c.what;
      EXPECT_EQ(image.height, geometry.fit.rows * c.size.height_px / c.size.rows) << c.what;
    } else {
      // Sixel is shown pixel for pixel: the image is the cells' pixels.
      EXPECT_EQ(image.width, geometry.fit.columns * c.size.width_px / c.size.columns) << c.what;
      EXPECT_LE(image.height, geometry.fit.rows * c.size.height_px / c.size.rows) << c.what;
      EXPECT_GT(image.height, geometry.fit.rows * c.size.height_px / c.size.rows - 6) << c.what;
      EXPECT_LT(geometry.fit.origin.row + geometry.fit.rows, c.size.rows)
          << c.what << ": would scroll";
    }
    EXPECT_EQ(differing(undone(image, region, amber), region_pixels(screen, region)), 0) << c.what;
    bool amber_seen = false;
    for (const std::uint32_t p : image.rgb) amber_seen = amber_seen || p == amber;
    EXPECT_TRUE(amber_seen) << c.what << ": lit pixels in amber";
    EXPECT_EQ(std::count(image.rgb.begin(), image.rgb.end(), 0x123456u), 0)
        << c.what << ": pixels never sent";

    // Nothing changed: nothing sent.
    EXPECT_EQ(aimed.draw({}), "") << c.what;
  }
}

// The first frame and a step of the firing: the counter's digits change, rows 90 to 99 of the
// drawing area.
struct FiringStep {
  std::string first;
  std::string step;
};
FiringStep first_and_step(ImageProtocol protocol, Picture& picture, TerminalSize size) {
  const ScreenView screen = picture.view();
  PixelCanvas canvas(protocol, screen, View::Panel, Phosphor::Amber);
  AimedCanvas aimed(canvas, size);
  FiringStep drawn;
  const std::vector<int> top{0};
  drawn.first = aimed.draw({top, true});
  std::vector<int> changed;
  for (int y = 90; y < 100; ++y) {
    changed.push_back(y);
    for (int x = 260; x < 370; ++x) picture.set(x, y, !screen.pixel(x, y));
  }
  drawn.step = aimed.draw({changed});
  return drawn;
}

// A step sends kitty only the bands it changed, and sixel the whole picture again in one
// image, which leaves xterm no older image to keep.
TEST(PixelCanvas, AStepSendsKittyTheBandsThatChangedAndSixelTheWholePicture) {
  const TerminalSize size{120, 40, 1080, 720};
  const PictureRegion region = region_of(View::Panel, 640, 480);

  Picture for_kitty("status-warning.png");
  const FiringStep kitty = first_and_step(ImageProtocol::Kitty, for_kitty, size);
  const std::vector<testing::PlacedImage> bands = testing::decode_kitty_all(kitty.step);
  // 10 rows of 256 over 30 cell rows of about 8.5 each: two bands, three at most.
  ASSERT_FALSE(bands.empty());
  EXPECT_LE(bands.size(), 3u);
  EXPECT_LT(kitty.step.size() * 10, kitty.first.size())
      << "a step costs more than a tenth of the picture";
  // Put together with the first frame, the bands are the changed picture.
  const ImageGeometry kitty_geometry = image_geometry(ImageProtocol::Kitty, region, size, {});
  const testing::DecodedImage after = kitty_picture(kitty.first + kitty.step, kitty_geometry);
  ASSERT_EQ(after.problem, "");
  EXPECT_EQ(differing(undone(after, region, 0xFFB000), region_pixels(for_kitty.view(), region)), 0);

  Picture for_sixel("status-warning.png");
  const FiringStep sixel = first_and_step(ImageProtocol::Sixel, for_sixel, size);
  const ImageGeometry sixel_geometry = image_geometry(ImageProtocol::Sixel, region, size, {});
  std::vector<std::pair<int, int>> at;
  const testing::DecodedImage whole = sixel_picture(sixel.step, sixel_geometry, &at);
  ASSERT_EQ(whole.problem, "");
  EXPECT_EQ(at.size(), 1u);
  EXPECT_EQ(std::count(whole.rgb.begin(), whole.rgb.end(), 0x123456u), 0) << "not the whole";
  EXPECT_EQ(differing(undone(whole, region, 0xFFB000), region_pixels(for_sixel.view(), region)), 0);

  // Compressed, kitty's step costs at most twice what sixel sends for it.
  EXPECT_LE(kitty.step.size(), 2 * sixel.step.size());
}

TEST(PixelCanvas, EveryWayOutEndsAnImageCutShortAndWipesIt) {
  const Picture picture("status-warning.png");
  struct Case {
    ImageProtocol protocol;
    std::string farewell;
  };
  const Case cases[] = {
      {ImageProtocol::Kitty, "\x1b\\\x1b_Ga=d,d=A\x1b\\"},
      {ImageProtocol::Sixel, "\x1b\\\x1b[2J"},
  };
  for (const Case& c : cases) {
    FakeTerminal terminal({120, 40, 1080, 720});
    TerminalHost host(
        terminal, picture.view(),
        std::make_unique<PixelCanvas>(c.protocol, picture.view(), View::Panel, Phosphor::White));
    // Handed to the session before the first image goes out.
    EXPECT_EQ(terminal.farewell, c.farewell);
    EXPECT_TRUE(terminal.frames.empty());
  }
}

}  // namespace
}  // namespace panel
