#include "platform/terminal/canvases/pixel_canvas.h"

#include <algorithm>
#include <utility>

#include "platform/terminal/canvases/chafa_face.h"
#include "platform/terminal/canvases/frame_writer.h"
#include "platform/terminal/canvases/kitty_image.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// A terminal that tells no pixel sizes at all: a common 8 × 16 font.
constexpr CellPixels kUsualCell{8, 16};

}  // namespace

ImageGeometry image_geometry(ImageProtocol protocol, const PictureRegion& region, TerminalSize size,
                             CellPixels known) {
  const CellPixels cell =
      cell_pixels(size, known.width > 0 && known.height > 0 ? known : kUsualCell);
  // The last row is the keys' line's (and a sixel image reaching it would scroll the screen).
  const int rows = std::max(1, size.rows - 1);
  const CellFit fit = fit_cells(region, size.columns, rows, cell);
  if (protocol == ImageProtocol::Sixel) {
    return {fit, cell, fit.columns * cell.width, fit.rows * cell.height / 6 * 6};
  }
  return {fit, cell, fit.columns * cell.width, fit.rows * cell.height};
}

PixelCanvas::PixelCanvas(ImageProtocol protocol, ScreenView screen, View view, Phosphor phosphor,
                         CellPixels cell)
    : protocol_(protocol),
      screen_(std::move(screen)),
      region_(region_of(view, screen_.width, screen_.height)),
      phosphor_(phosphor),
      cell_(cell) {}

PixelCanvas::~PixelCanvas() = default;

std::string_view PixelCanvas::farewell() const {
  return protocol_ == ImageProtocol::Kitty ? kKittyFarewell : kSixelFarewell;
}

void PixelCanvas::start(TerminalSize size, std::string& out) {
  const ImageGeometry geometry = image_geometry(protocol_, region_, size, cell_);
  fit_ = geometry.fit;
  width_ = geometry.width;
  height_ = geometry.height;
  const bool kitty = protocol_ == ImageProtocol::Kitty;
  // Kitty takes a band a cell high at a time, so that a step of the firing sends only the
  // rows it changed; a sixel band must be a whole number of six-pixel rows, so sixel takes
  // the image in one.
  band_cells_ = kitty ? 1 : fit_.rows;
  band_pixels_ = kitty ? geometry.image_cell.height : height_;
  bands_ = kitty ? fit_.rows : 1;
  sixel_.reset();
  std::string failure;
  const ChafaFace* chafa = kitty ? nullptr : chafa_face(failure);
  if (chafa != nullptr) {
    sixel_ =
        chafa->sixel_encoder(fit_.columns, band_cells_, geometry.image_cell, lit_color(phosphor_));
  }
  kitty_images_.assign(static_cast<std::size_t>(bands_), 0);
  shown_.clear();
  if (kitty) out += kKittyDeleteAll;
  append_clear_screen(out, phosphor_);
}

void PixelCanvas::append_band(std::string& out, std::size_t band) {
  const std::size_t band_bytes =
      std::size_t{4} * static_cast<std::size_t>(width_) * static_cast<std::size_t>(band_pixels_);
  const std::uint8_t* pixels = rgba_.data() + band * band_bytes;
  append_move_to(out, fit_.origin.column, fit_.origin.row + static_cast<int>(band) * band_cells_);
  if (protocol_ == ImageProtocol::Sixel) {
    if (sixel_) sixel_->append(out, std::span(pixels, band_bytes), width_, band_pixels_);
    return;
  }
  rgb_.resize(band_bytes / 4 * 3);
  for (std::size_t p = 0, q = 0; p < band_bytes; p += 4, q += 3) {
    rgb_[q] = pixels[p];
    rgb_[q + 1] = pixels[p + 1];
    rgb_[q + 2] = pixels[p + 2];
  }
  // Two image numbers a band in turn: the new image lies over the last one before that goes,
  // so that kitty never shows the cells without a picture.
  int& number = kitty_images_[band];
  const int last = number;
  const int first = 2 * static_cast<int>(band) + 1;
  number = number == first ? first + 1 : first;
  append_kitty_image(out, rgb_, width_, band_pixels_, {number, fit_.columns, band_cells_});
  if (last != 0) {
    out += kKittyDeleteImage;
    out += std::to_string(last);
    out += kSt;
  }
}

void PixelCanvas::draw_picture(const ScreenChange& change) {
  std::string& out = frame();
  const TerminalSize size = terminal_size();
  if (change.whole) {
    start(size, out);
  } else if (change.rows.empty()) {
    return;
  }
  // Scaled here, pixel by pixel, to the very size libchafa makes, so that its own smoothing
  // has nothing to do and no edge is blurred.
  region_rgba_lit_wins(screen_, region_, lit_color(phosphor_), width_, height_, rgba_);
  const std::size_t band_bytes =
      std::size_t{4} * static_cast<std::size_t>(width_) * static_cast<std::size_t>(band_pixels_);
  for (std::size_t band = 0; band < static_cast<std::size_t>(bands_); ++band) {
    const auto from = static_cast<std::ptrdiff_t>(band * band_bytes);
    const auto to = static_cast<std::ptrdiff_t>((band + 1) * band_bytes);
    if (!shown_.empty() &&
        std::equal(rgba_.begin() + from, rgba_.begin() + to, shown_.begin() + from)) {
      continue;
    }
    append_band(out, band);
  }
  shown_ = rgba_;
}

}  // namespace panel
