// Display memory turned into the window's pixels, a row at a time, and only the rows that
// changed since they were last turned.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/phosphor.h"
#include "platform/screen_view.h"

namespace panel {

// 0xAARRGGBB, as SDL's ARGB8888 holds it in a 32-bit word.
constexpr std::uint32_t argb(Rgb c) {
  return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}
inline constexpr std::uint32_t kDarkArgb = 0xFF000000u;

// One picture row into width words: lit pixels in the phosphor's colour, dark ones black.
void decode_row(const ScreenView& view, int y, std::uint32_t lit, std::span<std::uint32_t> out);

// What display memory held when it was last shown, to find the rows that differ from it.
class ShownRows {
 public:
  explicit ShownRows(const ScreenView& view);

  // True when some row differs from what was last shown.
  bool any_changed(const ScreenView& view) const;
  // The rows that differ, top first, each now taken as shown.
  std::vector<int> take_changed(const ScreenView& view);
  // Forgets what was shown, so that every row counts as changed.
  void forget();

 private:
  int bytes_per_row_;
  std::vector<std::uint8_t> shown_;
  bool forgotten_ = true;
};

}  // namespace panel
