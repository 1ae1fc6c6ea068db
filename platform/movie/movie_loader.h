// The movie's encoder, from its module (panel_movie.so), opened when a movie is asked for.
#pragma once

#include "platform/movie/movie_encoder.h"

namespace panel {

// The encoder writing to sink, or why there is none: giflib or the module missing is said in
// plain words.
MovieOpening open_movie_encoder(const MovieSettings& settings, MovieSink sink);

}  // namespace panel
