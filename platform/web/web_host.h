// The page stand-in: display memory drawn on the page's canvas, keys from the page's key
// events, and every wait spent asleep in the browser's event loop (the run is suspended under
// ASYNCIFY until the deadline or a key), so that the tab is idle between ticks. The page's entry
// points reach it through page_opening.h.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/realtime/realtime_host.h"
#include "platform/screen_output.h"
#include "platform/screen_view.h"

namespace panel {

// The page's canvas as a screen output: it is handed the rows that changed, from the first to
// the last, one row after another, and draws them in the phosphor's colour itself.
class PageCanvas final : public ScreenOutput {
 public:
  // shown lets the browser paint the rows the page was handed.
  PageCanvas(const ScreenView& view, std::function<void()> shown);

  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange& change) override;

 private:
  ScreenView view_;
  std::function<void()> shown_;
  std::vector<std::uint8_t> rows_;  // the picture linear, a row after another
};

class WebHost final : public RealtimeHost {
 public:
  explicit WebHost(const ScreenView& view);

  // The page draws at most once a frame of the browser's.
  PictureLoop& picture() override { return picture_; }
  void poll_input(TypeAhead& keys) override;
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override;
  // The browser's monotonic clock (performance.now), which goes on in a tab out of view.
  HostClock::time_point now() const override;
  // The page's key line follows the stage, as the window's hint does.
  void stage_changed(ProgramStage stage) override;

 private:
  void give_the_browser_a_turn();

  PageCanvas canvas_;
  PictureLoop picture_;
  HostClock::time_point last_turn_{};  // the last time the run let the browser paint and listen
};

}  // namespace panel
