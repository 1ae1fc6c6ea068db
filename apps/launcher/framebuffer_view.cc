#include "apps/launcher/framebuffer_view.h"

namespace panel {

ScreenView framebuffer_view(const Framebuffer& fb) {
  ScreenView view{fb.memory(), kDisplay.width, kDisplay.height, {}};
  view.row_offsets.reserve(static_cast<std::size_t>(kDisplay.height));
  for (int y = 0; y < kDisplay.height; ++y) view.row_offsets.push_back(row_offset(y));
  return view;
}

}  // namespace panel
