// What both ways of putting the picture in the window share: the picture scaled into the
// frame in the window's output, the help strip beside it, and in the tube's look the tube's
// picture, whose trail fades by the clock of the draws.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/frame/frame_painter.h"
#include "platform/look/crt_picture.h"
#include "platform/realtime/tick_clock.h"
#include "platform/window/presenter.h"

namespace panel {

class FramePresenter : public Presenter {
 public:
  WatchedBytes watched() const override { return every_byte(view_); }
  bool settling() const override { return crt_ && crt_->fading(); }
  const CrtPicture* tube() const override { return crt_ ? &*crt_ : nullptr; }
  void show_strip(StripBitmap strip) override {
    strip_ = std::move(strip);
    strip_new_ = true;
  }

 protected:
  FramePresenter(const ScreenView& view, Size frame, Phosphor phosphor, Look look);

  // Places the picture and the strip in an output of this size, and in the tube's look the
  // tube's picture in that frame.
  void lay_out(Size output);
  // The seconds from the last present to the one at, by which the tube's trail fades; 0 at the
  // first.
  double seconds_since_present(HostClock::time_point at);
  // The tube's rows to show again, its trail faded by the time since the last present.
  const std::vector<FrameBand>& crt_update(const ScreenChange& change);
  // Runs of neighbouring rows, each a rectangle the width given.
  static std::vector<Rect> whole_row_runs(std::span<const int> rows, int width);

  const ScreenView& view_;
  Size frame_;
  std::uint32_t lit_;
  Phosphor phosphor_;
  Look look_;
  Size output_{};
  std::optional<FramePainter> painter_;
  std::optional<CrtPicture> crt_;
  std::optional<HostClock::time_point> last_present_;
  std::optional<StripBitmap> strip_;
  StripPlace strip_place_{};
  bool strip_new_ = false;  // not yet shown
};

}  // namespace panel
