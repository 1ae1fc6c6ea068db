// The movie of a run as it goes: each change of the picture is copied (a few tens of KB) and
// handed to an encoder on a thread of its own, whose bytes go straight to the output file.
// At most a few pictures wait for the encoder: when they are that many, the run waits for it
// (on the real clock it keeps up; a headless run is only slowed), so that memory stays flat
// however long the run. A movie that fails (no room on the disk, no memory) stops there and
// says why at the end; the run goes on.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "platform/movie/movie_encoder.h"
#include "platform/run_observer.h"
#include "platform/screen_view.h"
#include "platform/writing/output_file.h"

namespace panel {

// Makes the encoder that writes to sink, or says why there is none.
using OpenEncoder = std::function<MovieOpening(const MovieSettings&, MovieSink)>;

struct MovieRequest {
  std::string path;
  int scale = 1;
  Rgb lit{};
  std::uint64_t most_frames = 0;  // the movie stops there and the run goes on; 0: no limit
};

class MovieRecorder final : public RunObserver {
 public:
  // The recorder, writing to request.path as the run goes; or why no movie can be made at
  // all (its encoder's module missing).
  static std::variant<std::unique_ptr<MovieRecorder>, std::string> create(
      const ScreenView& view, const MovieRequest& request, const OpenEncoder& open);
  ~MovieRecorder() override;
  MovieRecorder(const MovieRecorder&) = delete;
  MovieRecorder& operator=(const MovieRecorder&) = delete;

  void picture_at(std::uint64_t tick) override;
  void run_ended(std::uint64_t tick) override;

  // Waits for the encoder to finish the movie, once the run has ended, and puts the file in
  // place: nothing when it is there, else why not ("cannot write PATH: REASON").
  std::optional<std::string> finish();
  // Said when the movie stopped at its most frames while the run went on; else empty.
  const std::string& notice() const { return notice_; }

  // How many pictures wait for the encoder at most.
  static constexpr std::size_t kMostWaiting = 16;

 private:
  struct Picture {
    PackedPicture pixels;
    std::uint64_t tick;
  };
  MovieRecorder(const ScreenView& view, const MovieRequest& request);
  PackedPicture packed() const;
  // Whether display memory shows picture now.
  bool shows(const PackedPicture& picture) const;
  void look(std::uint64_t tick);
  void hand_over(Picture picture);
  void end_at(std::uint64_t tick);
  void encode();
  void encode_or_throw();
  void give_up(const std::string& message);
  std::string cannot_write(const std::string& reason) const;

  ScreenView view_;
  MovieRequest request_;
  std::size_t row_bytes_;
  // A change waits here until the clock has moved on, as a later change in the same tick
  // replaces it; latest_ is the picture last handed over.
  std::optional<Picture> pending_;
  PackedPicture latest_;
  bool ended_ = false;
  std::uint64_t last_tick_ = 0;  // of the last look at the picture
  std::uint64_t handed_ = 0;     // frames handed to the encoder
  std::string notice_;

  StagedOutput stream_;
  std::unique_ptr<MovieEncoder> encoder_;
  std::mutex mutex_;
  std::condition_variable arrived_;  // a picture, or the end
  std::condition_variable room_;     // the encoder took one
  std::deque<Picture> queue_;
  std::optional<std::uint64_t> end_tick_;
  std::atomic<bool> broken_ = false;  // no more pictures are wanted
  std::string failure_;               // why the movie is not whole
  std::thread encoder_thread_;
};

}  // namespace panel
