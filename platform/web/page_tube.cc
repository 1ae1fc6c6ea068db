#include "platform/web/page_tube.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/look/persistence.h"

// clang-format off
EM_JS(void, page_put_tube, (const std::uint8_t* rgba, int x, int y, int w, int h), {
  Module.panelPage.putTube(new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4),
                                         w, h), x, y);
});
// clang-format on

namespace panel {

double PageTube::tenth_seconds(Phosphor phosphor) {
  return phosphor_data(phosphor).tenth_seconds;
}

double PageTube::settled_light() {
  return kSettledLight;
}

void PageTube::lay_out(Phosphor phosphor, View view, int w, int h, int prescale_x, int prescale_y,
                       bool linear_final) {
  phosphor_ = phosphor;
  view_ = view;
  layout_ = {{0, 0, w, h}, prescale_x, prescale_y, linear_final};
}

// The tube's light moved seconds after its last move, the picture rows in changed read again:
// what to paint at the next frame.
void PageTube::move(const std::vector<int>& changed, double seconds) {
  for (const FrameBand& band : picture_->update(changed, seconds)) {
    auto& due = due_[static_cast<std::size_t>(band.row)];
    due = {std::min(due.first, band.first), std::max(due.second, band.last)};
  }
}

void PageTube::start(const ScreenView& memory) {
  shown_ = shown_part(memory, view_);
  picture_.emplace(shown_, phosphor_, layout_);
  due_.assign(static_cast<std::size_t>(layout_.dest.h), {layout_.dest.w, -1});
  std::vector<int> all;
  for (int y = 0; y < shown_.height; ++y) all.push_back(y);
  move(all, 1.0);
  for (auto& due : due_) due = {0, layout_.dest.w - 1};
  put();
}

// What is due, a rectangle at a time.
void PageTube::put() {
  std::vector<FrameBand> bands;
  for (std::size_t r = 0; r < due_.size(); ++r) {
    auto& due = due_[r];
    if (due.first > due.second) continue;
    bands.push_back({static_cast<int>(r), due.first, due.second});
    due = {layout_.dest.w, -1};
  }
  for (const Rect& r : band_runs(bands)) {
    rgba_.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4);
    row_.resize(static_cast<std::size_t>(r.w));
    std::uint8_t* out = rgba_.data();
    for (int y = r.y; y < r.y + r.h; ++y) {
      picture_->paint({y, r.x, r.x + r.w - 1}, row_);
      for (const std::uint32_t word : row_) {
        *out++ = static_cast<std::uint8_t>(word >> 16);
        *out++ = static_cast<std::uint8_t>(word >> 8);
        *out++ = static_cast<std::uint8_t>(word);
        *out++ = 0xFF;
      }
    }
    page_put_tube(rgba_.data(), r.x, r.y, r.w, r.h);
  }
}

void PageTube::changed(int first, int last) {
  for (int y = first; y <= last; ++y) changed_.push_back(y);
}

void PageTube::read(double seconds) {
  if (picture_) move(changed_, seconds);
  changed_.clear();
}

bool PageTube::frame(double seconds, bool settled) {
  if (!picture_) return false;
  move({}, seconds);
  if (settled && picture_->fading()) move({}, 1.0);
  put();
  return picture_->fading();
}

}  // namespace panel
