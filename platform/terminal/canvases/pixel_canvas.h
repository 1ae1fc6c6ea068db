// The picture as an image in the terminal's own graphics protocol: kitty's, compressed, in
// bands a cell high, or sixel, encoded by libchafa: at 4:3 as in the window, over as many cells as
// fit, sized by the pixels of the terminal's cells; a new image only when display memory has
// changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/phosphor.h"
#include "platform/screen_view.h"
#include "platform/terminal/canvases/chafa_face.h"
#include "platform/terminal/canvases/picture_fit.h"
#include "platform/terminal/canvases/terminal_canvas.h"

namespace panel {

enum class ImageProtocol : std::uint8_t { Kitty, Sixel };

class PixelCanvas final : public TerminalCanvas {
 public:
  // cell: the cell's pixels where the terminal answered a query for them.
  PixelCanvas(ImageProtocol protocol, ScreenView screen, View view, Phosphor phosphor,
              CellPixels cell = {});
  ~PixelCanvas() override;

  WatchedBytes watched() const override { return watched_bytes(region_); }
  std::string_view farewell() const override;
  std::optional<int> row_below(TerminalSize size) const override { return row_under(fit_, size); }

 private:
  void draw_picture(const ScreenChange& change) override;

  // Fits the image to a terminal of size, on a cleared screen.
  void start(TerminalSize size, std::string& out);
  void append_band(std::string& out, std::size_t band);

  ImageProtocol protocol_;
  ScreenView screen_;
  PictureRegion region_;
  Phosphor phosphor_;
  CellPixels cell_;
  CellFit fit_{};
  int width_ = 0;  // of the image
  int height_ = 0;
  int band_cells_ = 0;   // cell rows of a band
  int band_pixels_ = 0;  // pixel rows of a band
  int bands_ = 0;
  std::vector<int> kitty_images_;        // the number of the image kitty shows in each band
  std::unique_ptr<SixelEncoder> sixel_;  // libchafa's, for sixel
  std::vector<std::uint8_t> rgba_;       // the image now
  std::vector<std::uint8_t> shown_;      // the image the terminal shows
  std::vector<std::uint8_t> rgb_;        // a kitty band as it is sent
};

// The cells the image takes, the pixels of each, and the image's size: the cells' own pixels,
// so that the terminal scales nothing (kitty would smooth the edges); a sixel image's height
// in whole bands of six.
struct ImageGeometry {
  CellFit fit;
  CellPixels image_cell;
  int width = 0;
  int height = 0;
};
ImageGeometry image_geometry(ImageProtocol protocol, const PictureRegion& region, TerminalSize size,
                             CellPixels known);

}  // namespace panel
