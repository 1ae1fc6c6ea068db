// The phosphor screen at the picture's own resolution: how brightly each pixel glows, lit to
// full at once when the beam strikes it and fading with the phosphor's persistence once dark.
// Time is given, never read, so that any clock can drive it.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/realtime/tick_clock.h"
#include "platform/screen_view.h"

namespace panel {

// Light below this is black: less than half a step of the darkest shade the screen can show.
inline constexpr float kSettledLight = 1.0f / 4096;
// The beam passes every pixel once a refresh, so a pixel found dark went dark at most one
// refresh ago.
inline constexpr double kRefreshSeconds = std::chrono::duration<double>(kRefresh).count();

class Persistence {
 public:
  Persistence(int width, int height, double tenth_seconds);

  // seconds have passed since the last call; the rows of view in changed (top first) are read
  // again. Returns the rows whose light moved, top first.
  const std::vector<int>& advance(const ScreenView& view, std::span<const int> changed,
                                  double seconds);
  // True while some pixel still fades: the picture changes though memory does not.
  bool fading() const { return fading_rows_ > 0; }

  int width() const { return width_; }
  int height() const { return height_; }
  // The columns of row y whose light moved at the last advance, first and last.
  std::pair<int, int> moved_span(int y) const { return spans_[static_cast<std::size_t>(y)]; }
  // Row y's light, 1 for a lit pixel.
  std::span<const float> row(int y) const {
    return {level_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_),
            static_cast<std::size_t>(width_)};
  }

 private:
  float decay(double seconds) const;

  int width_;
  int height_;
  double tenth_seconds_;
  std::vector<float> level_;
  std::vector<std::uint8_t> lit_;  // what memory held when last read, a byte a pixel
  std::vector<std::uint8_t> row_fading_;
  std::vector<std::uint8_t> row_read_;
  int fading_rows_ = 0;
  std::vector<int> moved_;
  std::vector<std::pair<int, int>> spans_;
};

}  // namespace panel
