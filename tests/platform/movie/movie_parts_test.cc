#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/movie/gif_movie.h"
#include "platform/movie/movie_encoder.h"
#include "platform/movie/movie_recorder.h"
#include "platform/screen_view.h"
#include "tests/support/gif_reader.h"
#include "tests/support/temp_dir.h"

namespace panel {
namespace {

constexpr Rgb kLit{0x33, 0xFF, 0x33};

struct Sequence {
  const char* what;
  int width, height, scale;
  // The pictures, each from the one before: changed(i, x, y) says whether pixel x, y turns
  // over in picture i (picture 0 from all dark).
  bool (*changed)(std::mt19937& random, int i, int x, int y);
  int pictures;
};

bool lit_at(const PackedPicture& picture, int width, int x, int y) {
  const std::size_t row = static_cast<std::size_t>(width + 7) / 8;
  return ((picture[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x / 8)] >>
           (7 - x % 8)) &
          1) != 0;
}

std::vector<PackedPicture> pictures_of(const Sequence& s) {
  std::mt19937 random(7);
  const std::size_t row = static_cast<std::size_t>(s.width + 7) / 8;
  std::vector<PackedPicture> pictures;
  PackedPicture picture(row * static_cast<std::size_t>(s.height));
  for (int i = 0; i < s.pictures; ++i) {
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.changed(random, i, x, y)) {
          picture[static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x / 8)] ^=
              static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
      }
    }
    pictures.push_back(picture);
  }
  return pictures;
}

// Frames made by the encoder, as a viewer composes them, are the pictures: whole noise (busy
// frames, weighed both ways and put in as weighed or coded again at scale, and a string table
// that fills and starts again many times), a few pixels, and shapes that move.
TEST(GifMovie, EveryFrameReadsBackAsItsPicture) {
  // clang-format off
  const Sequence sequences[] = {
    {"noise, scaled by three", 160, 120, 3,
     [](std::mt19937& r, int, int, int) { return r() % 2 == 0; }, 4},
    {"noise", 160, 120, 1,
     [](std::mt19937& r, int, int, int) { return r() % 2 == 0; }, 4},
    {"a few pixels here and there", 64, 48, 1,
     [](std::mt19937& r, int i, int, int) { return r() % (i == 0 ? 3 : 97) == 0; }, 30},
    {"a bar that grows, on stripes", 64, 48, 2,
     [](std::mt19937&, int i, int x, int y) {
       return i == 0 ? y % 3 == 0 : (x == i && y > 8 && y < 40); }, 20},
  };
  // clang-format on
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.what);
    const testing::TempDir dir;
    const std::string path = dir.file("movie.gif");
    const std::vector<PackedPicture> pictures = pictures_of(s);
    {
      std::ofstream file(path, std::ios::binary);
      GifMovie movie({s.width, s.height, s.scale, kLit},
                     [&file](std::span<const std::uint8_t> bytes) {
                       file.write(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<std::streamsize>(bytes.size()));
                       return file.good();
                     });
      for (std::size_t i = 0; i < pictures.size(); ++i) movie.add(pictures[i], i * 10);
      movie.finish(pictures.size() * 10);
      ASSERT_EQ(movie.error(), "");
    }
    const testing::GifMovieRead gif = testing::read_gif(path);
    ASSERT_TRUE(gif.read) << gif.error;
    ASSERT_EQ(gif.frames.size(), pictures.size());
    const testing::GifColor on{kLit.r, kLit.g, kLit.b};
    const testing::GifColor off{0, 0, 0};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      int wrong = 0;
      for (int y = 0; y < gif.height; ++y) {
        for (int x = 0; x < gif.width; ++x) {
          const bool lit = lit_at(pictures[i], s.width, x / s.scale, y / s.scale);
          wrong +=
              gif.frames[i].pixels[static_cast<std::size_t>(y * gif.width + x)] != (lit ? on : off);
        }
      }
      EXPECT_EQ(wrong, 0) << "frame " << i;
    }
  }
}

// An encoder that fails as the test says, and remembers what it was given.
struct FakeEncoder final : MovieEncoder {
  enum Failure { None, OutOfMemory };
  FakeEncoder(Failure failure, std::vector<std::uint64_t>* ticks, MovieSink sink)
      : failure_(failure), ticks_(ticks), sink_(std::move(sink)) {}
  void add(PackedPicture, std::uint64_t tick) override {
    if (failure_ == OutOfMemory && ticks_->size() == 2) throw std::bad_alloc();
    ticks_->push_back(tick);
    const std::uint8_t byte = 'f';
    sink_({&byte, 1});
  }
  void finish(std::uint64_t end_tick) override { ticks_->push_back(end_tick); }
  const std::string& error() const override { return error_; }

  Failure failure_;
  std::vector<std::uint64_t>* ticks_;
  MovieSink sink_;
  std::string error_;
};

struct Recorded {
  std::optional<std::string> failure;
  std::string notice;
  std::vector<std::uint64_t> ticks;  // of each frame added, then the end
};

// Five pictures, one a tick, the last standing until tick 9.
Recorded record(const std::string& path, FakeEncoder::Failure failure, std::uint64_t most_frames) {
  std::vector<std::uint8_t> memory(2);
  const ScreenView view{memory, 16, 1, {0}};
  Recorded recorded;
  auto made = MovieRecorder::create(
      view, {path, 1, kLit, most_frames}, [&](const MovieSettings&, MovieSink sink) {
        return MovieOpening{std::make_unique<FakeEncoder>(failure, &recorded.ticks, sink), ""};
      });
  auto& recorder = *std::get<std::unique_ptr<MovieRecorder>>(made);
  for (std::uint64_t tick = 1; tick <= 5; ++tick) {
    memory[0] = static_cast<std::uint8_t>(tick);
    recorder.picture_at(tick);
  }
  recorder.run_ended(9);
  recorded.failure = recorder.finish();
  recorded.notice = recorder.notice();
  return recorded;
}

TEST(MovieRecorder, StopsAtItsMostFramesAndSaysSoWhileTheRunGoesOn) {
  const testing::TempDir dir;
  const Recorded r = record(dir.file("m.gif"), FakeEncoder::None, 3);
  EXPECT_EQ(r.failure, std::nullopt);
  // The third frame lasts until the fourth picture came.
  EXPECT_EQ(r.ticks, (std::vector<std::uint64_t>{1, 2, 3, 4}));
  EXPECT_EQ(r.notice, "--movie " + dir.file("m.gif") +
                          ": stopped at 3 frames (--movie-max-frames); the run went on");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"m.gif"});

  const Recorded all = record(dir.file("all.gif"), FakeEncoder::None, 0);
  EXPECT_EQ(all.ticks, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 9}));
  EXPECT_EQ(all.notice, "");
}

// Memory running out on the encoder's thread ends the movie, not the program, and leaves no
// file behind.
TEST(MovieRecorder, OutOfMemoryWhileEncodingIsTheMoviesFailure) {
  const testing::TempDir dir;
  const Recorded r = record(dir.file("m.gif"), FakeEncoder::OutOfMemory, 0);
  EXPECT_EQ(r.failure, "cannot write " + dir.file("m.gif") + ": out of memory");
  EXPECT_EQ(r.ticks, (std::vector<std::uint64_t>{1, 2}));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace panel
