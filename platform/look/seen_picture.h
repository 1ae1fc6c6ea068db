// The picture as the tube showed it, for a screenshot: the run's pictures followed on its own
// clock, each trail fading by the ticks that passed, framed as the window frames it at three
// screen pixels a picture pixel, where the scan lines show in full: all of memory, or the
// drawing area alone. The window's F12 frames the light it shows in the same way.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/display_choices.h"
#include "platform/frame/frame_geometry.h"
#include "platform/look/crt_picture.h"
#include "platform/realtime/shown_picture.h"
#include "platform/run_observer.h"
#include "platform/screen_view.h"

namespace panel {

inline constexpr int kSeenScale = 3;

// A frame as seen, 0xAARRGGBB row after row.
struct SeenFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
};

// What tube shows now, in whatever frame, framed as a screenshot as seen: tube shows the part
// of whole that view shows.
SeenFrame seen_frame(const CrtPicture& tube, Size whole, Aspect aspect, View view);

class SeenPicture final : public RunObserver {
 public:
  SeenPicture(const ScreenView& whole, Phosphor phosphor, Aspect aspect, View view);

  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override { picture_at(tick); }

  // What the tube shows now.
  SeenFrame frame() const;

 private:
  ScreenView view_;
  ShownPicture shown_;
  CrtPicture crt_;
  std::optional<std::uint64_t> last_tick_;
};

}  // namespace panel
