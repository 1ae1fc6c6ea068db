// An animated GIF of a run, encoded in memory with giflib: one frame for each picture, each
// shown until the next one came, lit pixels in the phosphor's colour on black. A frame holds
// only the box in which it differs from the picture before; the rest stays on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/phosphor.h"

namespace panel {

// A picture as rows of one bit a pixel, the most significant bit leftmost, every row
// (width + 7) / 8 bytes, top row first.
using PackedPicture = std::vector<std::uint8_t>;

// The PC's ticks from the start of the run as hundredths of a second, rounded; a frame lasts
// the difference of its ends, so that the rounding never adds up.
std::uint64_t hundredths_at(std::uint64_t tick);

class GifMovie {
 public:
  // scale: every pixel as scale × scale pixels of the movie.
  GifMovie(int width, int height, int scale, Rgb lit);
  ~GifMovie();
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;

  // The picture shown from tick on, which differs from the one before; ticks only grow.
  void add(PackedPicture picture, std::uint64_t tick);
  // Ends the last frame at end_tick and returns the file's bytes; empty with error() set when
  // giflib failed.
  std::vector<std::uint8_t> finish(std::uint64_t end_tick);
  const std::string& error() const { return error_; }

 private:
  struct Box {
    int left, top, width, height;
  };
  Box changed_box(const PackedPicture& picture) const;
  void put_frame(std::uint64_t end_tick);
  void put_image(const Box& box, std::uint16_t delay);
  void fail(const char* what, int code);

  int width_, height_, scale_;
  std::size_t row_bytes_;
  std::vector<std::uint8_t> bytes_;
  void* gif_ = nullptr;   // GifFileType, kept out of this header
  PackedPicture shown_;   // the picture of the pending frame
  PackedPicture before_;  // the one before it, for the box of the pending frame
  std::uint64_t shown_from_ = 0;
  bool pending_ = false;
  bool first_frame_ = true;
  std::string error_;
};

}  // namespace panel
