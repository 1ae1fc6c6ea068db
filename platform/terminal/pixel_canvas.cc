#include "platform/terminal/pixel_canvas.h"

#include <chafa.h>

#include <algorithm>
#include <utility>

#include "platform/terminal/frame_writer.h"

namespace panel {
namespace {

// Kitty: ST ends a transmission cut short; then every image and placement goes.
constexpr std::string_view kKittyDeleteAll = "\x1b_Ga=d,d=A\x1b\\";
constexpr std::string_view kKittyFarewell = "\x1b\\\x1b_Ga=d,d=A\x1b\\";
// How libchafa begins the transmission of an image, which the image's number joins.
constexpr std::string_view kKittyTransmit = "\x1b_G";
// Sixel: ST ends the DCS; erasing the screen takes the pixels with it.
constexpr std::string_view kSixelFarewell = "\x1b\\\x1b[2J";

// A terminal that tells no pixel sizes at all: a common 8 × 16 font.
constexpr CellPixels kUsualCell{8, 16};

std::uint32_t packed(Rgb c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

}  // namespace

ImageGeometry image_geometry(ImageProtocol protocol, const PictureRegion& region, TerminalSize size,
                             CellPixels known) {
  const CellPixels cell =
      cell_pixels(size, known.width > 0 && known.height > 0 ? known : kUsualCell);
  // A sixel image reaching the last row would scroll the screen.
  const int rows = protocol == ImageProtocol::Sixel ? size.rows - 1 : size.rows;
  const CellFit fit = fit_cells(region, size.columns, rows, cell);
  if (protocol == ImageProtocol::Sixel) {
    return {fit, cell, fit.columns * cell.width, fit.rows * cell.height / 6 * 6};
  }
  return {fit, cell, fit.columns * cell.width, fit.rows * cell.height};
}

struct PixelCanvas::Chafa {
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  ChafaCanvas* canvas = nullptr;
  ChafaTermInfo* term = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  ~Chafa() {
    if (canvas != nullptr) chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    chafa_term_info_unref(term);
  }
};

PixelCanvas::PixelCanvas(ImageProtocol protocol, ScreenView screen, View view, Phosphor phosphor,
                         CellPixels cell)
    : protocol_(protocol),
      screen_(std::move(screen)),
      region_(region_of(view, screen_.width, screen_.height)),
      phosphor_(phosphor),
      cell_(cell) {}

PixelCanvas::~PixelCanvas() = default;

WatchedBytes PixelCanvas::watched() const {
  const auto left = static_cast<std::size_t>(region_.left / 8);
  const auto right = static_cast<std::size_t>((region_.left + region_.width + 7) / 8);
  return {left, right - left, region_.top + region_.height};
}

std::string_view PixelCanvas::farewell() const {
  return protocol_ == ImageProtocol::Kitty ? kKittyFarewell : kSixelFarewell;
}

void PixelCanvas::draw(std::string& out, bool whole, TerminalSize size,
                       std::span<const int> changed_rows) {
  if (whole) {
    const ImageGeometry geometry = image_geometry(protocol_, region_, size, cell_);
    fit_ = geometry.fit;
    width_ = geometry.width;
    height_ = geometry.height;
    chafa_ = std::make_unique<Chafa>();
    ChafaCanvasConfig* config = chafa_->config;
    chafa_canvas_config_set_geometry(config, fit_.columns, fit_.rows);
    chafa_canvas_config_set_cell_geometry(config, geometry.image_cell.width,
                                          geometry.image_cell.height);
    const bool kitty = protocol_ == ImageProtocol::Kitty;
    chafa_canvas_config_set_pixel_mode(config,
                                       kitty ? CHAFA_PIXEL_MODE_KITTY : CHAFA_PIXEL_MODE_SIXELS);
    // Sixel in two colours, the phosphor's and black, so that no edge turns into a palette.
    chafa_canvas_config_set_canvas_mode(
        config, kitty ? CHAFA_CANVAS_MODE_TRUECOLOR : CHAFA_CANVAS_MODE_FGBG);
    chafa_canvas_config_set_fg_color(config, packed(lit_color(phosphor_)));
    chafa_canvas_config_set_bg_color(config, 0);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_->canvas = chafa_canvas_new(config);
    if (kitty) out += kKittyDeleteAll;
    append_clear_screen(out, phosphor_);
  } else if (changed_rows.empty()) {
    return;
  }
  // Scaled here, pixel by pixel, to the very size libchafa makes, so that its own smoothing
  // has nothing to do and no edge is blurred.
  region_rgba_lit_wins(screen_, region_, lit_color(phosphor_), width_, height_, rgba_);
  chafa_canvas_draw_all_pixels(chafa_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba_.data(), width_,
                               height_, width_ * 4);
  GString* image = chafa_canvas_print(chafa_->canvas, chafa_->term);
  append_move_to(out, fit_.origin.column, fit_.origin.row);
  const std::string_view printed(image->str, image->len);
  if (protocol_ == ImageProtocol::Kitty && printed.starts_with(kKittyTransmit)) {
    // Two image numbers in turn: the new image lies over the last one before that goes, so
    // that kitty never shows the cells without a picture.
    kitty_image_ = kitty_image_ == 1 ? 2 : 1;
    out += kKittyTransmit;
    out += "i=" + std::to_string(kitty_image_) + ",";
    out += printed.substr(kKittyTransmit.size());
    out += "\x1b_Ga=d,d=I,i=" + std::to_string(kitty_image_ == 1 ? 2 : 1) + "\x1b\\";
  } else {
    out += printed;
  }
  g_string_free(image, TRUE);
}

}  // namespace panel
