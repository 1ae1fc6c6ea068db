// The window's picture read back against display memory: each picture pixel sampled at its
// middle, lit where its colour is nearer the phosphor's than black.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/frame/help_strip.h"
#include "tests/support/program_runner.h"
#include "tests/support/virtual_display.h"

namespace panel::testing {

inline int distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    d += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
  }
  return d;
}

struct Frame {
  int x = 0, y = 0, width = 0, height = 0;  // 0 wide: the whole window
};

// Pixels of the window, read back at the middle of each picture pixel of the frame, that
// disagree with the reference; -1 if the window holds a colour of neither kind where it must
// not, or is lit outside the frame. Below the frame is the help strip's. By default the frame
// is the window's width at a whole scale of the 640 columns, the strip's rows under it.
inline int differing_pixels(const WindowImage& image, const DumpPicture& want,
                            std::uint32_t phosphor, bool whole_scale, Frame frame = {}) {
  if (image.width == 0) return -1;
  if (frame.width == 0) {
    frame = {0, 0, image.width, image.height - kStripRows * (image.width / 640)};
  }
  for (int y = 0; y < frame.y + frame.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t c = image.at(x, y);
      const bool inside =
          x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
      if (!inside ? c != 0 : whole_scale && c != 0 && c != phosphor) return -1;
    }
  }
  int differing = 0;
  for (int y = 0; y < want.height(); ++y) {
    const int wy = frame.y + (2 * y + 1) * frame.height / (2 * want.height());
    for (int x = 0; x < 640; ++x) {
      const int wx = frame.x + (2 * x + 1) * frame.width / (2 * 640);
      const std::uint32_t c = image.at(wx, wy);
      const bool lit = distance(c, phosphor) < distance(c, 0);
      differing += lit != want.pixel(x, y);
    }
  }
  return differing;
}

}  // namespace panel::testing
