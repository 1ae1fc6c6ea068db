#include "platform/terminal/symbol_picture.h"

#include <chafa.h>

namespace panel {
namespace {

// libchafa matches every cell as 8 × 8 pixels against its symbols.
constexpr int kChafaCellPixels = 8;

std::uint32_t packed(Rgb c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace

struct SymbolPicture::Chafa {
  ChafaSymbolMap* map = chafa_symbol_map_new();
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  ChafaCanvas* canvas = nullptr;
  ~Chafa() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    chafa_symbol_map_unref(map);
  }
};

std::optional<std::string> symbols_problem(std::string_view selectors) {
  ChafaSymbolMap* map = chafa_symbol_map_new();
  GError* error = nullptr;
  const std::string text(selectors);
  std::optional<std::string> problem;
  if (!chafa_symbol_map_apply_selectors(map, text.c_str(), &error)) {
    problem = error != nullptr ? error->message : "unreadable";
  }
  if (error != nullptr) g_error_free(error);
  chafa_symbol_map_unref(map);
  return problem;
}

SymbolPicture::SymbolPicture(const PictureRegion& region, Phosphor phosphor,
                             std::string_view selectors, int columns, int rows)
    : region_(region),
      lit_(lit_color(phosphor)),
      columns_(columns),
      rows_(rows),
      chafa_(std::make_unique<Chafa>()) {
  const std::string text(selectors);
  chafa_symbol_map_apply_selectors(chafa_->map, text.c_str(), nullptr);
  ChafaCanvasConfig* config = chafa_->config;
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_symbol_map(config, chafa_->map);
  // Two colours only, the phosphor's and black: the shapes carry the picture.
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_fg_color(config, packed(lit_));
  chafa_canvas_config_set_bg_color(config, 0);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_work_factor(config, 1.0F);
  chafa_->canvas = chafa_canvas_new(config);
  cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), U' ');
}

SymbolPicture::~SymbolPicture() = default;

const std::vector<char32_t>& SymbolPicture::draw(const ScreenView& screen) {
  // Made smaller here rather than by libchafa's averaging, which would let thin strokes fade
  // below the half-lit line and vanish.
  const int width = columns_ * kChafaCellPixels;
  const int height = rows_ * kChafaCellPixels;
  region_rgba_lit_wins(screen, region_, lit_, width, height, rgba_);
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), width,
                               height, width * 4);
  std::size_t at = 0;
  for (int row = 0; row < rows_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      cells_[at++] = chafa_canvas_get_char_at(chafa_->canvas, column, row);
    }
  }
  return cells_;
}

}  // namespace panel
