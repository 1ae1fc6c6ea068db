// A real-time host on a virtual clock, for the services and the runs over them: sleeping moves
// the clock to the deadline or to the next typed key, and a sleep that nothing would end ends
// the run instead. Its output is one byte of a picture of its own, shown before the run began:
// what the run changes with draw() goes up through the picture loop, which notes when.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/realtime/realtime_host.h"
#include "platform/run_ended.h"
#include "platform/screen_output.h"

namespace panel::testing {

class VirtualHost : public RealtimeHost, public ScreenOutput {
 public:
  struct Typed {
    std::chrono::microseconds at;
    std::uint8_t code;
  };

  explicit VirtualHost(std::vector<Typed> typed = {}) : typed_(std::move(typed)) {
    picture_.draw();
    presents.clear();
  }

  PictureLoop& picture() override { return picture_; }
  WatchedBytes watched() const override { return every_byte(view_); }
  void draw(const ScreenChange&) override { presents.push_back(since_start()); }
  void poll_input(TypeAhead& keys) override { deliver(keys); }
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override {
    ++sleeps;
    HostClock::time_point wake = deadline;
    if (next_typed_ < typed_.size()) wake = std::min(wake, start_ + typed_[next_typed_].at);
    if (wake == HostClock::time_point::max()) throw RunEnded{false, 0};  // would sleep forever
    now_ = std::max(now_, wake);
    if (closes_at && now_ >= start_ + *closes_at) throw RunEnded{false, 0};
    deliver(keys);
  }
  HostClock::time_point now() const override { return now_; }

  void draw() { memory_[0] ^= 1; }
  void advance(std::chrono::microseconds by) { now_ += by; }
  std::chrono::microseconds since_start() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(now_ - start_);
  }

  int sleeps = 0;
  std::vector<std::chrono::microseconds> presents;
  std::optional<std::chrono::microseconds> closes_at;  // the window is closed while the run sleeps

 private:
  void deliver(TypeAhead& keys) {
    while (next_typed_ < typed_.size() && start_ + typed_[next_typed_].at <= now_) {
      keys.push(typed_[next_typed_++].code);
    }
  }

  HostClock::time_point start_ = HostClock::time_point{} + std::chrono::hours{1};
  HostClock::time_point now_ = start_;
  std::vector<Typed> typed_;
  std::size_t next_typed_ = 0;
  std::array<std::uint8_t, 1> memory_{};
  ScreenView view_{memory_, 8, 1, {0}};
  PictureLoop picture_{view_, *this, [this] { return now_; }, std::chrono::milliseconds{16}};
};

}  // namespace panel::testing
