/*
 * Draws display memory as lit pixels and sends them to the terminal as kitty or sixel images, band
 * by band. A whole draw fits the image to the terminal, clears the screen and sends the bands
 * afresh; a later one updates the changed display rows and sends a band only if its bits differ
 * from those last sent. The geometry, the copy of the sent bits and kitty's image numbers all
 * belong to the last whole draw, so one has to come first.
 */
#include "platform/terminal/canvases/pixel_canvas.h"

#include <algorithm>
#include <utility>

#include "platform/terminal/canvases/frame_writer.h"
#include "platform/terminal/canvases/kitty_image.h"
#include "platform/terminal/canvases/sixel_image.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// A terminal that tells no pixel sizes at all: a common 8 × 16 font.
constexpr CellPixels kUsualCell{8, 16};

}  // namespace

ImageGeometry image_geometry(ImageProtocol protocol, const PictureRegion& region, TerminalSize size,
                             CellPixels known) {
  // With the usual cell standing in for an unknown one, the 1 × 2 fallback of cell_pixels is never
  // reached here.
  const CellPixels cell =
      cell_pixels(size, known.width > 0 && known.height > 0 ? known : kUsualCell);
  // The last row is the keys' line's (and a sixel image reaching it would scroll the screen).
  const int rows = std::max(1, size.rows - 1);
  const CellFit fit = fit_cells(region, size.columns, rows, cell);
  if (protocol == ImageProtocol::Sixel) {
    // In 80 × 24 cells of 8 × 16, a 4:3 region takes 61 × 23 cells, 488 × 368 pixels; sixel cuts
    // the height to 366, a multiple of six, in one band, while kitty keeps 368 in 23 bands.
    return {fit, cell, fit.columns * cell.width, fit.rows * cell.height / 6 * 6, fit.rows, 1};
  }
  return {fit, cell, fit.columns * cell.width, fit.rows * cell.height, 1, fit.rows};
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
  // The picture is rebuilt only for a new pixel size; a move of the origin alone leaves its pixels
  // as they were.
  if (geometry.width != geometry_.width || geometry.height != geometry_.height) {
    picture_ = LitPicture(region_, geometry.width, geometry.height);
  }
  geometry_ = geometry;
  // 0 stands for no image yet, so the first image of a band deletes nothing; the numbers in use
  // start at 1.
  kitty_images_.assign(static_cast<std::size_t>(geometry_.bands), 0);
  if (protocol_ == ImageProtocol::Kitty) out += kKittyDeleteAll;
  append_clear_screen(out, phosphor_);
}

void PixelCanvas::append_band(std::string& out, int band) {
  const auto [top, height] = geometry_.band_pixels(band);
  append_move_to(out, geometry_.fit.origin.column,
                 geometry_.fit.origin.row + band * geometry_.band_cells);
  if (protocol_ == ImageProtocol::Sixel) {
    append_sixel_image(out, picture_.rows(top, height), lit_color(phosphor_));
    return;
  }
  // Two image numbers a band in turn: the new image lies over the last one before that goes,
  // so that kitty never shows the cells without a picture.
  int& number = kitty_images_[static_cast<std::size_t>(band)];
  const int last = number;
  const int first = 2 * band + 1;
  // Band 3 alternates between 7 and 8, and no other band uses either, so deleting the last number
  // can't remove a neighbour's image.
  number = number == first ? first + 1 : first;
  append_kitty_image(out, picture_.rows(top, height), lit_color(phosphor_),
                     {number, geometry_.fit.columns, 1});
  if (last != 0) {
    out += kKittyDeleteImage;
    out += std::to_string(last);
    out += kSt;
  }
}

void PixelCanvas::draw_picture(const ScreenChange& change) {
  std::string& out = frame();
  if (change.whole) {
    start(terminal_size(), out);
    picture_.update_all(screen_);
    shown_.resize(picture_.rows(0, geometry_.height).bits.size());
  } else if (change.rows.empty()) {
    return;
  } else {
    picture_.update(screen_, change.rows);
  }
  // Taken only after start() and the update, since start() may replace the picture whose bits this
  // span views.
  const std::span<const std::uint8_t> now = picture_.rows(0, geometry_.height).bits;
  for (int band = 0; band < geometry_.bands; ++band) {
    const auto [top, height] = geometry_.band_pixels(band);
    if (!picture_.reworked(top, height)) continue;
    const auto from =
        static_cast<std::ptrdiff_t>(static_cast<std::size_t>(top) * picture_.row_bytes());
    const auto to =
        from + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height) * picture_.row_bytes());
    // Pixels worked out again may come out the same, and such a band is not sent. After a whole
    // draw the comparison is skipped: the screen was cleared, so shown_ no longer tells what is on
    // it.
    if (!change.whole && std::equal(now.begin() + from, now.begin() + to, shown_.begin() + from)) {
      continue;
    }
    append_band(out, band);
    std::copy(now.begin() + from, now.begin() + to, shown_.begin() + from);
  }
}

}  // namespace panel
