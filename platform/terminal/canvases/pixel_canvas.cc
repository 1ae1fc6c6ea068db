#include "platform/terminal/canvases/pixel_canvas.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "platform/terminal/canvases/frame_writer.h"
#include "platform/terminal/canvases/kitty_image.h"
#include "platform/terminal/canvases/sixel_image.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// A terminal that tells no pixel sizes at all: a common 8 × 16 font.
constexpr CellPixels kUsualCell{8, 16};

// Sixel's bands. An image of sixel is a whole number of sixel rows from the cursor's cell, so
// each band's image but the last reaches up to five pixel rows into the next band, drawn as
// the picture has them; the last band's top is a whole number of sixel rows down, so that it
// ends at the image's foot. Each band's image covers what its last one did, and hides it.
void sixel_bands(ImageGeometry& geometry) {
  const int cell = geometry.image_cell.height;
  const int rows = (geometry.height + cell - 1) / cell;
  if (rows == 0) return;
  // A band at least a sixel row high, so that the one above reaches no further than into it.
  geometry.band_cells =
      std::max((rows + kSixelImagesKept - 1) / kSixelImagesKept, (6 + cell - 1) / cell);
  const int whole_rows = 6 / std::gcd(cell, 6);  // cell rows whose top lies on a sixel row's
  for (geometry.bands = (rows + geometry.band_cells - 1) / geometry.band_cells;; --geometry.bands) {
    geometry.last_band_row = (geometry.bands - 1) * geometry.band_cells / whole_rows * whole_rows;
    // Moved up to the band before's top or past it, the last band is taken into that one.
    if (geometry.bands == 1 ||
        geometry.last_band_row > (geometry.bands - 2) * geometry.band_cells) {
      return;
    }
  }
}

}  // namespace

ImageGeometry image_geometry(ImageProtocol protocol, const PictureRegion& region, TerminalSize size,
                             CellPixels known) {
  const CellPixels cell =
      cell_pixels(size, known.width > 0 && known.height > 0 ? known : kUsualCell);
  // The last row is the keys' line's (and a sixel image reaching it would scroll the screen).
  const int rows = std::max(1, size.rows - 1);
  const CellFit fit = fit_cells(region, size.columns, rows, cell);
  if (protocol == ImageProtocol::Sixel) {
    ImageGeometry geometry{fit, cell, fit.columns * cell.width, fit.rows * cell.height / 6 * 6};
    sixel_bands(geometry);
    return geometry;
  }
  return {fit, cell, fit.columns * cell.width, fit.rows * cell.height, 1, fit.rows, fit.rows - 1};
}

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

void PixelCanvas::start(TerminalSize size, std::string& out) {
  const ImageGeometry geometry = image_geometry(protocol_, region_, size, cell_);
  if (geometry.width != geometry_.width || geometry.height != geometry_.height) {
    picture_ = LitPicture(region_, geometry.width, geometry.height);
  }
  geometry_ = geometry;
  kitty_images_.assign(static_cast<std::size_t>(geometry_.bands), 0);
  if (protocol_ == ImageProtocol::Kitty) out += kKittyDeleteAll;
  append_clear_screen(out, phosphor_);
}

void PixelCanvas::append_band(std::string& out, int band) {
  const auto [top, height] = geometry_.band_pixels(band);
  append_move_to(out, geometry_.fit.origin.column,
                 geometry_.fit.origin.row + geometry_.band_row(band));
  if (protocol_ == ImageProtocol::Sixel) {
    append_sixel_image(out, picture_.rows(top, (height + 5) / 6 * 6), lit_color(phosphor_));
    return;
  }
  // Two image numbers a band in turn: the new image lies over the last one before that goes,
  // so that kitty never shows the cells without a picture.
  int& number = kitty_images_[static_cast<std::size_t>(band)];
  const int last = number;
  const int first = 2 * band + 1;
  number = number == first ? first + 1 : first;
  append_kitty_image(out, picture_.rows(top, height), lit_color(phosphor_),
                     {number, geometry_.fit.columns, 1});
  if (last != 0) {
    out += kKittyDeleteImage;
    out += std::to_string(last);
    out += kSt;
  }
}

void PixelCanvas::draw(const ScreenChange& change) {
  std::string& out = frame();
  if (change.whole) {
    start(terminal_size(), out);
    picture_.update_all(screen_);
    shown_.clear();
  } else if (change.rows.empty()) {
    return;
  } else {
    picture_.update(screen_, change.rows);
  }
  const std::span<const std::uint8_t> now = picture_.rows(0, geometry_.height).bits;
  // A band goes out again when its own rows changed; what a sixel band's image reaches into
  // the next is drawn as the picture has it, and the next band, drawn after, lies over it.
  for (int band = 0; band < geometry_.bands; ++band) {
    const auto [top, height] = geometry_.band_pixels(band);
    bool reworked = false;
    for (int y = top; y < top + height && !reworked; ++y) reworked = picture_.reworked(y);
    if (!reworked) continue;
    const auto from =
        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * picture_.row_bytes());
    const auto to =
        from + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height) * picture_.row_bytes());
    if (!shown_.empty() &&
        std::equal(now.begin() + from, now.begin() + to, shown_.begin() + from)) {
      continue;
    }
    append_band(out, band);
  }
  shown_.assign(now.begin(), now.end());
}

std::optional<int> PixelCanvas::row_below(TerminalSize size) const {
  if (geometry_.width == 0) return std::nullopt;
  const int below = geometry_.fit.origin.row + geometry_.fit.rows;
  if (below >= size.rows) return std::nullopt;
  return below;
}

}  // namespace panel
