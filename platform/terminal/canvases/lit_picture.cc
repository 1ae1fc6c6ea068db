/*
 * Scales a region of the screen to an image of bits. The constructor works out which region pixels
 * lie under each image pixel, and the reverse for rows, so an update just follows these tables. An
 * update first forgets the marks of the last one, then works its rows out from top to bottom,
 * which lets a row copy the one above it. Rows that are not marked keep their old bits, so update
 * must be told of every display row changed since the last update.
 */
#include "platform/terminal/canvases/lit_picture.h"

#include <algorithm>
#include <utility>

namespace panel {
namespace {

// The region's pixels [from[i], to[i]) under each of target pixels: made larger, the one under
// its centre; made smaller, all that it covers.
void spans(int source, int target, std::vector<int>& from, std::vector<int>& to) {
  // Twice the offset keeps the half pixel of a centre in whole numbers. From 2 to 3 pixels the
  // centres fall on 0, 1, 1; from 4 to 3 the spans are [0, 1), [1, 2) and [2, 4), without gap or
  // overlap.
  const auto at = [&](long long i, long long twice_offset) {
    return static_cast<int>((2 * i + twice_offset) * source / (2LL * target));
  };
  from.resize(static_cast<std::size_t>(target));
  to.resize(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i) {
    const auto k = static_cast<std::size_t>(i);
    from[k] = target >= source ? at(i, 1) : at(i, 0);
    to[k] = target >= source ? from[k] + 1 : at(i + 1, 0);
  }
}

}  // namespace

LitPicture::LitPicture(const PictureRegion& region, int width, int height)
    : region_(region),
      width_(width),
      height_(height),
      row_bytes_(static_cast<std::size_t>(width + 7) / 8),
      bits_(row_bytes_ * static_cast<std::size_t>(height)),
      reworked_(static_cast<std::size_t>(height)),
      source_(static_cast<std::size_t>(region.width) + 1) {
  spans(region.width, width, column_from_, column_to_);
  // Fills the last byte up with columns that point at the extra element of source_, which stays 0,
  // so the spare bits come out dark.
  column_from_.resize(row_bytes_ * 8, region.width);
  column_to_.resize(row_bytes_ * 8, region.width + 1);
  spans(region.height, height, row_from_, row_to_);
  under_first_.assign(static_cast<std::size_t>(region.height), 0);
  under_end_.assign(static_cast<std::size_t>(region.height), 0);
  // Going upwards, the first image row met is the lowest and fixes the end, while the start moves
  // up with every further one. With 2 region rows made into 3, region row 1 gets [1, 3).
  for (int y = height - 1; y >= 0; --y) {
    const auto k = static_cast<std::size_t>(y);
    for (int r = row_from_[k]; r < row_to_[k]; ++r) {
      const auto s = static_cast<std::size_t>(r);
      if (under_end_[s] == 0) under_end_[s] = y + 1;
      under_first_[s] = y;
    }
  }
}

void LitPicture::update_all(const ScreenView& screen) {
  std::fill(reworked_.begin(), reworked_.end(), 0);
  // Matches no real rows, so nothing gathered from an earlier screen is reused.
  source_rows_ = {-1, -1};
  for (int y = 0; y < height_; ++y) {
    work_out(screen, y);
    reworked_[static_cast<std::size_t>(y)] = 1;
  }
}

void LitPicture::update(const ScreenView& screen, std::span<const int> display_rows) {
  std::fill(reworked_.begin(), reworked_.end(), 0);
  source_rows_ = {-1, -1};
  for (const int row : display_rows) {
    // Display rows outside the region are passed over.
    const int r = row - region_.top;
    if (r < 0 || r >= region_.height) continue;
    const auto s = static_cast<std::size_t>(r);
    // Marking comes before the work, so an image row under several changed rows is worked out
    // once.
    for (int y = under_first_[s]; y < under_end_[s]; ++y)
      reworked_[static_cast<std::size_t>(y)] = 1;
  }
  for (int y = 0; y < height_; ++y) {
    if (reworked(y)) work_out(screen, y);
  }
}

bool LitPicture::reworked(int top, int count) const {
  for (int y = top; y < top + count; ++y) {
    if (reworked(y)) return true;
  }
  return false;
}

void LitPicture::work_out(const ScreenView& screen, int y) {
  const auto k = static_cast<std::size_t>(y);
  std::uint8_t* out = bits_.data() + k * row_bytes_;
  // Made larger, image rows in a row take the same region rows: the row above, if it was
  // worked out in this update, is this one.
  const std::pair rows{row_from_[k], row_to_[k]};
  // Equal rows alone are not enough: the row above must also hold this update's bits.
  if (rows == source_rows_ && y > 0 && reworked(y - 1)) {
    std::copy(out - row_bytes_, out, out);
    return;
  }
  source_rows_ = rows;
  // Clears the extra element too, and the loop below never writes it.
  std::fill(source_.begin(), source_.end(), 0);
  for (int r = rows.first; r < rows.second; ++r) {
    for (int x = 0; x < region_.width; ++x) {
      source_[static_cast<std::size_t>(x)] |=
          static_cast<std::uint8_t>(screen.pixel(region_.left + x, region_.top + r));
    }
  }
  // Width and height are scaled separately, so this concerns the columns alone; the rows are
  // already merged in source_.
  const bool larger = width_ >= region_.width;  // each pixel takes one of the region's
  for (std::size_t byte = 0; byte < row_bytes_; ++byte) {
    unsigned bits = 0;
    for (std::size_t x = byte * 8; x < byte * 8 + 8; ++x) {
      // The columns past the image's edge look at the dark pixel past the region's.
      const auto first = source_.begin() + column_from_[x];
      const bool on = larger ? *first != 0
                             : std::find(first, source_.begin() + column_to_[x], 1) !=
                                   source_.begin() + column_to_[x];
      // The first of eight pixels ends up in the top bit: if it alone is lit, the byte is 0x80.
      bits = bits << 1 | static_cast<unsigned>(on);
    }
    out[byte] = static_cast<std::uint8_t>(bits);
  }
}

}  // namespace panel
