#include "platform/movie/movie_recorder.h"

#include <cstring>
#include <utility>

namespace panel {

MovieRecorder::MovieRecorder(const ScreenView& view, int scale, Rgb lit)
    : view_(view),
      row_bytes_(static_cast<std::size_t>(view.width + 7) / 8),
      movie_(view.width, view.height, scale, lit),
      encoder_([this] { encode(); }) {}

MovieRecorder::~MovieRecorder() {
  run_ended(last_tick_);
  if (encoder_.joinable()) encoder_.join();
}

PackedPicture MovieRecorder::packed() const {
  PackedPicture pixels(row_bytes_ * static_cast<std::size_t>(view_.height));
  for (int y = 0; y < view_.height; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row_bytes_,
                view_.memory.data() + view_.row_offsets[static_cast<std::size_t>(y)], row_bytes_);
  }
  return pixels;
}

void MovieRecorder::picture_at(std::uint64_t tick) {
  if (ended_) return;
  last_tick_ = tick;
  const PackedPicture& shown = pending_ ? pending_->pixels : latest_;
  PackedPicture now = packed();
  if (now == shown) return;
  if (pending_ && pending_->tick == tick) {
    // Drawn over within one tick: only what stood when the clock moved on was ever shown.
    if (now == latest_) {
      pending_.reset();
    } else {
      pending_->pixels = std::move(now);
    }
    return;
  }
  if (pending_) hand_over(std::move(*pending_));
  pending_ = Picture{std::move(now), tick};
}

void MovieRecorder::hand_over(Picture picture) {
  latest_ = picture.pixels;
  const std::lock_guard lock(mutex_);
  queue_.push_back(std::move(picture));
  arrived_.notify_one();
}

void MovieRecorder::run_ended(std::uint64_t tick) {
  if (ended_) return;
  picture_at(tick);
  if (pending_) hand_over(std::move(*pending_));
  pending_.reset();
  ended_ = true;
  const std::lock_guard lock(mutex_);
  end_tick_ = tick;
  arrived_.notify_one();
}

void MovieRecorder::encode() {
  for (;;) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !queue_.empty() || end_tick_; });
    if (queue_.empty()) {
      const std::uint64_t end = *end_tick_;
      lock.unlock();
      bytes_ = movie_.finish(end);
      return;
    }
    Picture picture = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    movie_.add(std::move(picture.pixels), picture.tick);
  }
}

std::variant<std::vector<std::uint8_t>, std::string> MovieRecorder::finish() {
  // A run that never got to its end (its display went away) ends where it was last seen.
  run_ended(last_tick_);
  if (encoder_.joinable()) encoder_.join();
  if (!movie_.error().empty()) return movie_.error();
  return std::move(bytes_);
}

}  // namespace panel
