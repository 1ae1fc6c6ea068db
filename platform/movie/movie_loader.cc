#include "platform/movie/movie_loader.h"

#include <array>
#include <utility>

#include "platform/modules/module_loader.h"

namespace panel {
namespace {

// clang-format off
constexpr std::array<NeededLibrary, 1> kNeeded{{
  {"libgif.so.7", "giflib", "libgif7"},
}};
// clang-format on

}  // namespace

MovieOpening open_movie_encoder(const MovieSettings& settings, MovieSink sink) {
  const OpenedModule opened = open_module(kMovieModuleFile, kOpenMovieSymbol, "the movie", kNeeded);
  if (opened.entry == nullptr) return {nullptr, opened.failure};
  MovieOpening opening;
  reinterpret_cast<OpenMovieEntry>(opened.entry)(&settings, &sink, &opening);
  return opening;
}

}  // namespace panel
