// The movie of a run as it goes: each change of the picture is copied (a few tens of KB) and
// handed to an encoder on a thread of its own, so that the run never waits for the encoding.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/movie/gif_movie.h"
#include "platform/run_observer.h"
#include "platform/screen_view.h"

namespace panel {

class MovieRecorder final : public RunObserver {
 public:
  MovieRecorder(const ScreenView& view, int scale, Rgb lit);
  ~MovieRecorder() override;
  MovieRecorder(const MovieRecorder&) = delete;
  MovieRecorder& operator=(const MovieRecorder&) = delete;

  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

  // Waits for the encoder to finish the movie, once the run has ended: the GIF's bytes, or
  // why there are none.
  std::variant<std::vector<std::uint8_t>, std::string> finish();

 private:
  struct Picture {
    PackedPicture pixels;
    std::uint64_t tick;
  };
  PackedPicture packed() const;
  void hand_over(Picture picture);
  void encode();

  ScreenView view_;
  std::size_t row_bytes_;
  // A change waits here until the clock has moved on, as a later change in the same tick
  // replaces it; latest_ is the picture last handed over.
  std::optional<Picture> pending_;
  PackedPicture latest_;
  bool ended_ = false;
  std::uint64_t last_tick_ = 0;  // of the last look at the picture

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Picture> queue_;
  std::optional<std::uint64_t> end_tick_;
  GifMovie movie_;
  std::vector<std::uint8_t> bytes_;
  std::thread encoder_;
};

}  // namespace panel
