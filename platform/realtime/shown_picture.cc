#include "platform/realtime/shown_picture.h"

#include <cassert>
#include <cstring>

namespace panel {

ShownPicture::ShownPicture(const ScreenView& view) : ShownPicture(view, every_byte(view)) {}

ShownPicture::ShownPicture(const ScreenView& view, WatchedBytes watched)
    : view_(view),
      watched_(watched),
      shown_(watched.bytes * static_cast<std::size_t>(watched.rows)) {
  assert(watched.rows <= view.height &&
         watched.first_byte + watched.bytes <= every_byte(view).bytes);
}

const std::uint8_t* ShownPicture::now_at(int y) const {
  return view_.memory.data() + view_.row_offsets[static_cast<std::size_t>(y)] + watched_.first_byte;
}

std::uint8_t* ShownPicture::shown_at(int y) {
  return shown_.data() + static_cast<std::size_t>(y) * watched_.bytes;
}

const std::uint8_t* ShownPicture::shown_at(int y) const {
  return shown_.data() + static_cast<std::size_t>(y) * watched_.bytes;
}

bool ShownPicture::any_changed() const {
  if (forgotten_) return true;
  for (int y = 0; y < watched_.rows; ++y) {
    if (std::memcmp(now_at(y), shown_at(y), watched_.bytes) != 0) return true;
  }
  return false;
}

std::vector<int> ShownPicture::take_changed() {
  std::vector<int> changed;
  for (int y = 0; y < watched_.rows; ++y) {
    std::uint8_t* was = shown_at(y);
    if (forgotten_ || std::memcmp(now_at(y), was, watched_.bytes) != 0) {
      std::memcpy(was, now_at(y), watched_.bytes);
      changed.push_back(y);
    }
  }
  forgotten_ = false;
  return changed;
}

}  // namespace panel
