// A region of display memory scaled to an image's size, one bit a pixel as in display memory
// (the most significant bit leftmost): a pixel is lit when any pixel of the region under it is,
// so that strokes one pixel wide stay when the picture is made smaller; made larger, each
// takes the one under its centre. Kept between draws: only the rows under display rows that
// changed are worked out again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/screen_view.h"
#include "platform/terminal/canvases/picture_fit.h"

namespace panel {

// Rows of one bit a pixel, the most significant bit of a byte leftmost, row_bytes a row; 1 is
// lit.
struct BitRows {
  std::span<const std::uint8_t> bits;
  std::size_t row_bytes = 0;
  int width = 0;
  int height = 0;
};

class LitPicture {
 public:
  LitPicture() = default;
  LitPicture(const PictureRegion& region, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t row_bytes() const { return row_bytes_; }
  std::span<const std::uint8_t> row(int y) const {
    return {bits_.data() + static_cast<std::size_t>(y) * row_bytes_, row_bytes_};
  }
  // count rows from top.
  BitRows rows(int top, int count) const {
    return {{bits_.data() + static_cast<std::size_t>(top) * row_bytes_,
             static_cast<std::size_t>(count) * row_bytes_},
            row_bytes_,
            width_,
            count};
  }
  bool lit(int x, int y) const {
    return (row(y)[static_cast<std::size_t>(x >> 3)] >> (7 - (x & 7)) & 1) != 0;
  }

  // Works every row out from screen.
  void update_all(const ScreenView& screen);
  // Works out again the rows under display_rows (rows of the display, top first); the image's
  // rows worked out are marked in reworked(), the others cleared.
  void update(const ScreenView& screen, std::span<const int> display_rows);
  // Whether the last update worked image row y out again.
  bool reworked(int y) const { return reworked_[static_cast<std::size_t>(y)] != 0; }
  // Whether it worked any of count rows from top out again.
  bool reworked(int top, int count) const;

 private:
  void work_out(const ScreenView& screen, int y);

  PictureRegion region_;
  int width_ = 0;
  int height_ = 0;
  std::size_t row_bytes_ = 0;
  // The region's columns and rows under each image pixel: [from[i], to[i]).
  std::vector<int> column_from_, column_to_, row_from_, row_to_;
  // The image rows each region row lies under: [first[r], first[r + 1]) as the rows go down.
  std::vector<int> under_first_, under_end_;
  std::vector<std::uint8_t> bits_;
  std::vector<std::uint8_t> reworked_;
  std::vector<std::uint8_t> source_;         // region rows OR'd together, a byte a pixel
  std::pair<int, int> source_rows_{-1, -1};  // which, in this update
};

}  // namespace panel
