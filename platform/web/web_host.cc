// The page stand-in: display memory drawn on the page's canvas, keys from the page's key
// events, and every wait spent asleep in the browser's event loop (the run is suspended under
// ASYNCIFY until the deadline or a key), so that the tab is idle between ticks. The page's entry
// points reach it through page_opening.h.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/realtime/realtime_host.h"
#include "platform/realtime/realtime_run.h"
#include "platform/screen_output.h"
#include "platform/web/page_opening.h"

// The page (apps/web/page/page.js) sets Module.panelPage before the run starts.

// clang-format off
EM_JS(void, page_show_rows, (const std::uint8_t* rows, int bytes_per_row, int first, int last), {
  Module.panelPage.showRows(HEAPU8.subarray(rows, rows + bytes_per_row * (last + 1)),
                            bytes_per_row, first, last);
});
EM_JS(void, page_stage_changed, (int stage), {
  Module.panelPage.stageChanged(stage);
});
EM_JS(int, page_take_key, (), {
  return Module.panelPage.takeKey();
});
EM_JS(void, page_key_lost, (), {
  Module.panelPage.keyLost();
});
// Resolves at the deadline, or earlier when a key comes or the tab comes back into view.
EM_ASYNC_JS(void, page_sleep, (double milliseconds), {
  await Module.panelPage.sleep(milliseconds);
});
// clang-format on

namespace panel {
namespace {

std::size_t bytes_per_row(const ScreenView& view) {
  return static_cast<std::size_t>(view.width + 7) / 8;
}

// Longer than this is for ever: the browser's timers fire at once past 2^31 ms.
constexpr double kLongestSleepMs = 1e9;

// The page's canvas as a screen output: it is handed the rows that changed, from the first to
// the last, one row after another, and draws them in the phosphor's colour itself.
class PageCanvas final : public ScreenOutput {
 public:
  // shown lets the browser paint the rows the page was handed.
  PageCanvas(const ScreenView& view, std::function<void()> shown)
      : view_(view),
        shown_(std::move(shown)),
        rows_(bytes_per_row(view) * static_cast<std::size_t>(view.height)) {}

  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange& change) override;

 private:
  ScreenView view_;
  std::function<void()> shown_;
  std::vector<std::uint8_t> rows_;  // the picture linear, a row after another
};

class WebHost final : public RealtimeHost {
 public:
  explicit WebHost(const ScreenView& view)
      : canvas_(view, [this] { give_the_browser_a_turn(); }),
        picture_(view, canvas_, [this] { return now(); }) {}

  // The page draws at most once a frame of the browser's.
  PictureLoop& picture() override { return picture_; }
  void poll_input(TypeAhead& keys) override;
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override;
  // The browser's monotonic clock (performance.now), which goes on in a tab out of view.
  HostClock::time_point now() const override;
  // The page's key line follows the stage, as the window's hint does.
  void stage_changed(ProgramStage stage) override { page_stage_changed(static_cast<int>(stage)); }

 private:
  void give_the_browser_a_turn();

  PageCanvas canvas_;
  PictureLoop picture_;
  HostClock::time_point last_turn_{};  // the last time the run let the browser paint and listen
};

// The page keeps what it drew: a whole draw needs no more rows than the changed ones.
void PageCanvas::draw(const ScreenChange& change) {
  if (change.rows.empty()) return;
  const std::size_t bytes = bytes_per_row(view_);
  for (const int y : change.rows) {
    std::memcpy(rows_.data() + static_cast<std::size_t>(y) * bytes,
                view_.memory.data() + view_.row_offsets[static_cast<std::size_t>(y)], bytes);
  }
  page_show_rows(rows_.data(), static_cast<int>(bytes), change.rows.front(), change.rows.back());
  shown_();
}

// The browser paints and hears the visitor only when the run gives it a turn: a run racing
// through a script's keys gives it one at each picture it puts up, and once a refresh.
void WebHost::give_the_browser_a_turn() {
  page_sleep(0);
  last_turn_ = now();
}

HostClock::time_point WebHost::now() const {
  const std::chrono::duration<double, std::milli> since_load(emscripten_get_now());
  return HostClock::time_point(std::chrono::duration_cast<HostClock::duration>(since_load));
}

void WebHost::poll_input(TypeAhead& keys) {
  if (now() >= last_turn_ + picture_.refresh()) give_the_browser_a_turn();
  // Keys wait in the page until taken here; as on the PC, a full buffer loses the key.
  for (int code = page_take_key(); code >= 0; code = page_take_key()) {
    if (!keys.push(static_cast<std::uint8_t>(code))) page_key_lost();
  }
}

void WebHost::wait_input(HostClock::time_point deadline, TypeAhead& keys) {
  const HostClock::time_point now = this->now();
  if (deadline > now) {
    const double ms = std::chrono::duration<double, std::milli>(deadline - now).count();
    page_sleep(ms > kLongestSleepMs ? -1.0 : ms);
  }
  poll_input(keys);
}

}  // namespace

RunEnded run_on_page(const ScreenView& screen, KeyScript keys, KeyScript start,
                     const std::function<void(PcServices&)>& program) {
  WebHost host(screen);
  RealtimeRun run;
  run.keys = std::move(keys);
  run.start_at = std::move(start);
  const RunEnded ended = run_realtime(host, run, program);
  // The last clear, which the run ended before showing.
  if (host.picture().due()) host.picture().draw();
  return ended;
}

FrameLayout page_layout(Size whole, Size picture, View view, Size output) {
  return layout_frame(picture, shown_frame(whole, Aspect::Monitor, view), output);
}

}  // namespace panel
