// The movie's module: its one entry point makes the GIF encoder.
#include <memory>
#include <new>
#include <utility>

#include "platform/movie/gif_movie.h"
#include "platform/movie/movie_encoder.h"

extern "C" void panel_open_movie_v1(const panel::MovieSettings* settings, panel::MovieSink* sink,
                                    panel::MovieOpening* opening) {
  try {
    auto movie = std::make_unique<panel::GifMovie>(*settings, std::move(*sink));
    if (!movie->error().empty()) {
      opening->failure = movie->error();
      return;
    }
    opening->encoder = std::move(movie);
  } catch (const std::bad_alloc&) {
    opening->failure = "out of memory";
  }
}
