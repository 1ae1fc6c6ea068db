#include "platform/movie/movie_recorder.h"

#include <pthread.h>
#include <signal.h>

#include <cstring>
#include <new>
#include <system_error>
#include <utility>

namespace panel {

MovieRecorder::MovieRecorder(const ScreenView& view, const MovieRequest& request)
    : view_(view),
      request_(request),
      row_bytes_(static_cast<std::size_t>(view.width + 7) / 8),
      stream_(request.path) {}

std::variant<std::unique_ptr<MovieRecorder>, std::string> MovieRecorder::create(
    const ScreenView& view, const MovieRequest& request, const OpenEncoder& open) {
  std::unique_ptr<MovieRecorder> recorder(new MovieRecorder(view, request));
  StagedOutput* stream = &recorder->stream_;
  // A target that cannot be written is said at the end, as every output's is.
  if (!stream->failure().empty()) {
    recorder->give_up(stream->failure());
    return recorder;
  }
  MovieOpening opening =
      open(MovieSettings{view.width, view.height, request.scale, request.lit},
           [stream](std::span<const std::uint8_t> bytes) { return stream->write(bytes); });
  if (!stream->failure().empty()) {
    recorder->give_up(stream->failure());
    return recorder;
  }
  if (!opening.encoder) return "the movie cannot be made: " + opening.failure;
  recorder->encoder_ = std::move(opening.encoder);
  // The encoder takes no signal: each is the main thread's, which may be holding the ending
  // ones while it waits for an output's reader.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    recorder->encoder_thread_ = std::thread([r = recorder.get()] { r->encode(); });
  } catch (const std::system_error& error) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    recorder->give_up(
        recorder->cannot_write(std::string("no thread for its encoder: ") + error.what()));
    return recorder;
  }
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return recorder;
}

MovieRecorder::~MovieRecorder() {
  run_ended(last_tick_);
  if (encoder_thread_.joinable()) encoder_thread_.join();
}

std::string MovieRecorder::cannot_write(const std::string& reason) const {
  return "cannot write " + request_.path + ": " + reason;
}

// The movie stops here; the first reason is the one said.
void MovieRecorder::give_up(const std::string& message) {
  const std::lock_guard lock(mutex_);
  if (failure_.empty()) failure_ = message;
  broken_ = true;
  queue_.clear();
  room_.notify_all();
  arrived_.notify_all();
}

PackedPicture MovieRecorder::packed() const {
  PackedPicture pixels(row_bytes_ * static_cast<std::size_t>(view_.height));
  for (int y = 0; y < view_.height; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row_bytes_,
                view_.memory.data() + view_.row_offsets[static_cast<std::size_t>(y)], row_bytes_);
  }
  return pixels;
}

bool MovieRecorder::shows(const PackedPicture& picture) const {
  if (picture.size() != row_bytes_ * static_cast<std::size_t>(view_.height)) return false;
  for (int y = 0; y < view_.height; ++y) {
    if (std::memcmp(picture.data() + static_cast<std::size_t>(y) * row_bytes_,
                    view_.memory.data() + view_.row_offsets[static_cast<std::size_t>(y)],
                    row_bytes_) != 0) {
      return false;
    }
  }
  return true;
}

void MovieRecorder::picture_at(std::uint64_t tick) {
  if (ended_) return;
  try {
    look(tick);
  } catch (const std::bad_alloc&) {
    give_up(cannot_write("out of memory"));
    ended_ = true;
  }
}

void MovieRecorder::look(std::uint64_t tick) {
  last_tick_ = tick;
  if (broken_) {
    ended_ = true;
    pending_.reset();
    return;
  }
  // Most looks find the picture as it was: told without a copy.
  if (shows(pending_ ? pending_->pixels : latest_)) return;
  PackedPicture now = packed();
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
  pending_.reset();
  if (!ended_) pending_ = Picture{std::move(now), tick};
}

void MovieRecorder::hand_over(Picture picture) {
  if (request_.most_frames != 0 && handed_ == request_.most_frames) {
    notice_ = "--movie " + request_.path + ": stopped at " + std::to_string(handed_) +
              " frames (--movie-max-frames); the run went on";
    ended_ = true;
    end_at(picture.tick);
    return;
  }
  ++handed_;
  latest_ = picture.pixels;
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return queue_.size() < kMostWaiting || broken_; });
  if (broken_) return;
  queue_.push_back(std::move(picture));
  arrived_.notify_one();
}

void MovieRecorder::end_at(std::uint64_t tick) {
  const std::lock_guard lock(mutex_);
  if (!end_tick_) end_tick_ = tick;
  arrived_.notify_one();
}

void MovieRecorder::run_ended(std::uint64_t tick) {
  if (!ended_) {
    picture_at(tick);
    try {
      if (pending_ && !ended_) hand_over(std::move(*pending_));
    } catch (const std::bad_alloc&) {
      give_up(cannot_write("out of memory"));
    }
    pending_.reset();
    ended_ = true;
  }
  end_at(tick);
}

void MovieRecorder::encode() {
  try {
    encode_or_throw();
  } catch (const std::bad_alloc&) {
    give_up(cannot_write("out of memory"));
  }
  // A movie that failed gives back the room it held on the disk at once: the other outputs,
  // written as the run goes and at its end, need it more than a movie that will not be.
  const std::lock_guard lock(mutex_);
  if (!failure_.empty()) stream_.drop(failure_);
}

void MovieRecorder::encode_or_throw() {
  for (;;) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this] { return !queue_.empty() || end_tick_ || broken_; });
    if (broken_) return;
    const bool last = queue_.empty();
    const std::uint64_t end = last ? *end_tick_ : 0;
    std::optional<Picture> picture;
    if (!last) {
      picture = std::move(queue_.front());
      queue_.pop_front();
      room_.notify_one();
    }
    lock.unlock();
    if (last) {
      encoder_->finish(end);
    } else {
      encoder_->add(std::move(picture->pixels), picture->tick);
    }
    // The file's own failure says more than the encoder's "cannot write".
    if (!stream_.failure().empty()) {
      give_up(stream_.failure());
      return;
    }
    if (!encoder_->error().empty()) {
      give_up(cannot_write(encoder_->error()));
      return;
    }
    if (last) return;
  }
}

std::optional<std::string> MovieRecorder::finish() {
  // A run that never got to its end (its display went away) ends where it was last seen.
  run_ended(last_tick_);
  if (encoder_thread_.joinable()) encoder_thread_.join();
  {
    const std::lock_guard lock(mutex_);
    if (!failure_.empty()) {
      stream_.drop(failure_);
      return failure_;
    }
  }
  WriteOutcome outcome = stream_.finish();
  if (!outcome.ok()) return std::move(outcome.error);
  return std::nullopt;
}

}  // namespace panel
