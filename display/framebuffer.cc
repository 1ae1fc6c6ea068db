/*
 * Zeroes display memory word by word at raw offsets, bypassing map_linear_offset.
 */
#include "display/framebuffer.h"

namespace panel {

void clear_screen(Framebuffer& fb) {
  for (std::uint32_t offset = 0; offset <= kDisplay.clear_end; offset += 2) {
    fb.write_word(static_cast<std::uint16_t>(offset), 0);
  }
}

}  // namespace panel
