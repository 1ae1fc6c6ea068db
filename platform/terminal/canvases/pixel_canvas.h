// The picture as an image in the terminal's own graphics protocol, kitty's or sixel: at 4:3 as
// in the window, over as many cells as fit, sized by the pixels of the terminal's cells; an
// image goes out only when its pixels have changed.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/terminal/canvases/lit_picture.h"
#include "platform/terminal/canvases/picture_fit.h"
#include "platform/terminal/canvases/terminal_canvas.h"

namespace panel {

enum class ImageProtocol : std::uint8_t { Kitty, Sixel };

// The cells the image takes, the pixels of each, and the image's size: the cells' own pixels,
// so that the terminal scales nothing (kitty would smooth the edges); a sixel image's height
// in whole rows of six. The image goes out in bands of band_cells cell rows across it, the last
// perhaps shorter. Kitty's are a cell high, and a
// step of the firing sends only those it changed. Sixel's image is one band, the whole picture
// each time: xterm keeps 16 images, lets none go when a newer one covers it, and past 16 it
// recycles the one highest on the screen, so a band drawn alone would take another band's
// picture with it the next time xterm redraws the window; only a newest image that covers
// everything leaves nothing to be lost.
struct ImageGeometry {
  CellFit fit;
  CellPixels image_cell;
  int width = 0;
  int height = 0;
  int band_cells = 1;
  int bands = 0;

  // The pixel rows of a band: its top, and how many down to the next band's top.
  std::pair<int, int> band_pixels(int band) const {
    const int top = band * band_cells * image_cell.height;
    return {top, std::min(height, top + band_cells * image_cell.height) - top};
  }
};
ImageGeometry image_geometry(ImageProtocol protocol, const PictureRegion& region, TerminalSize size,
                             CellPixels known);

class PixelCanvas final : public TerminalCanvas {
 public:
  // cell: the cell's pixels where the terminal answered a query for them.
  PixelCanvas(ImageProtocol protocol, ScreenView screen, View view, Phosphor phosphor,
              CellPixels cell = {});
  ~PixelCanvas() override;

  WatchedBytes watched() const override { return watched_bytes(region_); }
  std::string_view farewell() const override;
  std::optional<int> row_below(TerminalSize size) const override {
    return row_under(geometry_.fit, size);
  }

 private:
  void draw_picture(const ScreenChange& change) override;

  // Fits the image to a terminal of size, on a cleared screen.
  void start(TerminalSize size, std::string& out);
  void append_band(std::string& out, int band);

  ImageProtocol protocol_;
  ScreenView screen_;
  PictureRegion region_;
  Phosphor phosphor_;
  CellPixels cell_;
  ImageGeometry geometry_{};
  LitPicture picture_;               // the image now
  std::vector<std::uint8_t> shown_;  // the image the terminal shows, as picture_ holds it
  std::vector<int> kitty_images_;    // the number of the image kitty shows in each band
};

}  // namespace panel
