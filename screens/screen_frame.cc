#include "screens/screen_frame.h"

#include "display/line.h"

namespace panel {
namespace {

constexpr std::int16_t kFrameRows[] = {0, 1, 2, 255, 254, 253};
constexpr std::int16_t kFrameColumns[] = {64, 65, 66, 573, 574, 575};

}  // namespace

void draw_screen_frame(Framebuffer& fb) {
  for (const std::int16_t y : kFrameRows) draw_line(fb, 64, y, 575, y, RasterOp::Set);
  // The columns stop on row 253, which the rows already lit.
  for (const std::int16_t x : kFrameColumns) draw_line(fb, x, 3, x, 253, RasterOp::Set);
}

}  // namespace panel
