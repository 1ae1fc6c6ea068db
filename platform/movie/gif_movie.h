// An animated GIF of a run, encoded with giflib as it goes: one frame for each picture, each
// shown until the next one came, lit pixels in the phosphor's colour on black. A frame holds
// only the box of the pixels that changed since the picture before, and inside it the pixels
// that did not change are see-through, so that the runs the compressor finds are long; or,
// where that codes smaller, every pixel of the box in its colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/movie/movie_encoder.h"

struct GifFileType;  // giflib's, whose header stays out of this one

namespace panel {

// The PC's ticks from the start of the run as hundredths of a second, rounded; a frame lasts
// the difference of its ends, so that the rounding never adds up.
std::uint64_t hundredths_at(std::uint64_t tick);

class GifMovie final : public MovieEncoder {
 public:
  // The file's bytes go to sink as giflib makes them; nothing of the file is kept here.
  GifMovie(const MovieSettings& settings, MovieSink sink);
  ~GifMovie() override;
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;

  void add(PackedPicture picture, std::uint64_t tick) override;
  void finish(std::uint64_t end_tick) override;
  const std::string& error() const override { return error_; }

 private:
  struct Box {
    int left, top, width, height;
  };
  Box changed_box() const;
  std::size_t changed_pixels(const Box& box) const;
  void put_frame(std::uint64_t end_tick);
  void put_image(const Box& box, std::uint16_t delay, bool see_through);
  const std::vector<std::uint8_t>& coded(const Box& box, bool see_through);
  bool put_rows(GifFileType* gif, const Box& box, int scale, bool see_through);
  bool put_coded(const std::vector<std::uint8_t>& data);
  void fail(const char* what, int code);

  int width_, height_, scale_;
  std::size_t row_bytes_;
  MovieSink sink_;
  GifFileType* gif_ = nullptr;
  // Another GIF, that codes the ways a busy frame may take (whole, see-through) to weigh them.
  struct Weighing {
    std::vector<std::uint8_t>* into = nullptr;  // the way being coded; null between them
    bool out_of_memory = false;
  };
  static int to_way(GifFileType* gif, const unsigned char* bytes, int n);
  GifFileType* weigher_ = nullptr;
  Weighing weighing_;
  std::array<std::vector<std::uint8_t>, 2> ways_;  // their image data
  std::vector<std::uint8_t> line_;                 // a row of the frame as giflib takes it
  PackedPicture shown_;                            // the picture of the pending frame
  PackedPicture before_;  // the one before it, for the box of the pending frame
  std::uint64_t shown_from_ = 0;
  bool pending_ = false;
  bool first_frame_ = true;
  std::string error_;
};

}  // namespace panel
