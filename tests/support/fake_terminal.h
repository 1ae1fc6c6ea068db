// A terminal for the terminal's parts on their own: of a size the test may change (all is then
// drawn anew), keeping every frame and the farewell, with a keyboard that sends bytes at given
// times on a virtual clock, which only the terminal's waits move on.
#pragma once

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/realtime/tick_clock.h"
#include "platform/screen_output.h"
#include "platform/terminal/canvases/terminal_canvas.h"
#include "platform/terminal/session/terminal_port.h"

namespace panel::testing {

// Raised by a wait that nothing would ever end.
struct SleptForever {};

struct VirtualClock {
  HostClock::time_point start = HostClock::time_point{} + std::chrono::hours{1};
  HostClock::time_point now = start;

  std::chrono::milliseconds since_start() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
  }
};

class FakeTerminal final : public TerminalPort {
 public:
  struct Sent {
    std::chrono::milliseconds at;
    std::string bytes;
  };

  explicit FakeTerminal(TerminalSize size, std::vector<Sent> sent = {})
      : size_(size), sent_(std::move(sent)) {}

  TerminalSize size() const override { return size_; }
  void write_frame(std::string_view bytes) override { frames.emplace_back(bytes); }
  bool read_input(std::string& bytes) override {
    while (next_ < sent_.size() && clock.start + sent_[next_].at <= clock.now) {
      bytes += sent_[next_++].bytes;
    }
    return true;
  }
  void wait(std::optional<HostClock::duration> timeout) override {
    std::optional<HostClock::time_point> wake;
    if (timeout) wake = clock.now + *timeout;
    if (next_ < sent_.size()) {
      const HostClock::time_point arrival = clock.start + sent_[next_].at;
      wake = wake ? std::min(*wake, arrival) : arrival;
    }
    if (!wake) throw SleptForever{};
    clock.now = std::max(clock.now, *wake);
  }
  bool take_redraw() override { return std::exchange(redraw_, false); }
  void suspend() override {}
  void set_farewell(std::string_view bytes) override { farewell = bytes; }

  void resize(TerminalSize size) {
    size_ = size;
    redraw_ = true;
  }

  VirtualClock clock;
  std::vector<std::string> frames;
  std::string farewell;

 private:
  TerminalSize size_;
  std::vector<Sent> sent_;
  std::size_t next_ = 0;
  bool redraw_ = false;
};

// A canvas on its own, aimed at a terminal of the test's size: what each draw writes.
class AimedCanvas {
 public:
  AimedCanvas(TerminalCanvas& canvas, TerminalSize size) : terminal_(size), canvas_(canvas) {
    canvas_.aim(terminal_);
  }
  // The frame the draw wrote, "" when it wrote none.
  std::string draw(const ScreenChange& change) {
    const std::size_t before = terminal_.frames.size();
    canvas_.draw(change);
    return terminal_.frames.size() > before ? terminal_.frames.back() : std::string();
  }

 private:
  FakeTerminal terminal_;
  TerminalCanvas& canvas_;
};

}  // namespace panel::testing
