// The face of the movie's encoder, which lives in a module of its own (panel_movie.so) so that
// a run without a movie maps no GIF library. The module has one C entry point; both sides are
// built together, so C++ types may cross it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/phosphor.h"

namespace panel {

// A picture as rows of one bit a pixel, the most significant bit leftmost, every row
// (width + 7) / 8 bytes, top row first.
using PackedPicture = std::vector<std::uint8_t>;

// Where the movie's bytes go as they are made; false when they could not be taken, and then
// the encoding stops.
using MovieSink = std::function<bool(std::span<const std::uint8_t>)>;

class MovieEncoder {
 public:
  virtual ~MovieEncoder() = default;
  // The picture shown from tick on, which differs from the one before; ticks only grow.
  virtual void add(PackedPicture picture, std::uint64_t tick) = 0;
  // Ends the last frame at end_tick, and the file.
  virtual void finish(std::uint64_t end_tick) = 0;
  // Why the movie is not whole; empty while all is well.
  virtual const std::string& error() const = 0;
};

struct MovieSettings {
  int width = 0;  // of the picture, in pixels
  int height = 0;
  int scale = 1;  // every pixel as scale × scale pixels of the movie
  Rgb lit{};
};

struct MovieOpening {
  std::unique_ptr<MovieEncoder> encoder;  // empty when none could be made
  std::string failure;                    // and why not
};

// The file name of the module and of its entry point; the _v suffix changes with the types.
inline constexpr const char* kMovieModuleFile = "panel_movie.so";
inline constexpr const char* kOpenMovieSymbol = "panel_open_movie_v1";
using OpenMovieEntry = void (*)(const MovieSettings* settings, MovieSink* sink,
                                MovieOpening* opening);

}  // namespace panel

extern "C" void panel_open_movie_v1(const panel::MovieSettings* settings, panel::MovieSink* sink,
                                    panel::MovieOpening* opening);
