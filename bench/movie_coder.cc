// A movie's image data coded again by giflib's encoder (EGifPutLine), everything else as the
// movie has it: the same frames, boxes, colour table, disposal and delays. Prints the bytes of
// the movie as written and as giflib codes it in each way, so that a coder of the movie's own,
// or a way of choosing its frames' indices, can be weighed against them:
//   as-is        the very indices the movie has
//   see-through  every frame after the first see-through: each pixel it leaves as it was is
//                the see-through index
//   smaller      as see-through, but a frame in which one pixel in 16 or more changed is coded
//                whole as well, at the picture's own size, and the smaller way kept (the
//                movie encoder's rule)
// Each recoded movie is read back and must show the same pictures, frame by frame.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Frame {
  GifImageDesc box{};
  GraphicsControlBlock control{};
  Bytes raster;  // the frame's indices as the movie has them
};

struct Movie {
  int width = 0, height = 0;
  std::vector<GifColorType> colors;
  std::vector<Frame> frames;
};

struct Reading {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

int from_memory(GifFileType* gif, GifByteType* to, int n) {
  auto& reading = *static_cast<Reading*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(n), reading.bytes.size() - reading.at);
  std::memcpy(to, reading.bytes.data() + reading.at, count);
  reading.at += count;
  return static_cast<int>(count);
}

int to_memory(GifFileType* gif, const GifByteType* bytes, int n) {
  auto& out = *static_cast<Bytes*>(gif->UserData);
  out.insert(out.end(), bytes, bytes + n);
  return n;
}

bool read_movie(std::span<const std::uint8_t> bytes, Movie& movie) {
  Reading reading{bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&reading, from_memory, &code);
  if (gif == nullptr) return false;
  if (DGifSlurp(gif) == GIF_ERROR || gif->SColorMap == nullptr) {
    DGifCloseFile(gif, &code);
    return false;
  }
  movie.width = gif->SWidth;
  movie.height = gif->SHeight;
  movie.colors.assign(gif->SColorMap->Colors, gif->SColorMap->Colors + gif->SColorMap->ColorCount);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    Frame frame;
    frame.box = image.ImageDesc;
    frame.box.ColorMap = nullptr;
    frame.control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &frame.control);
    const auto size =
        static_cast<std::size_t>(frame.box.Width) * static_cast<std::size_t>(frame.box.Height);
    frame.raster.assign(image.RasterBits, image.RasterBits + size);
    movie.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &code);
  return true;
}

// The screen with the frame drawn over it, one colour index a pixel.
void draw(const Frame& frame, int width, Bytes& screen) {
  for (int y = 0; y < frame.box.Height; ++y) {
    for (int x = 0; x < frame.box.Width; ++x) {
      const std::uint8_t index = frame.raster[static_cast<std::size_t>(y * frame.box.Width + x)];
      if (index == frame.control.TransparentColor) continue;
      screen[static_cast<std::size_t>(frame.box.Top + y) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(frame.box.Left + x)] = index;
    }
  }
}

Bytes blank(const Movie& movie) {
  return Bytes(static_cast<std::size_t>(movie.width) * static_cast<std::size_t>(movie.height));
}

// Whether the two movies show the same screen after every frame.
bool same_pictures(const Movie& one, const Movie& other) {
  if (one.width != other.width || one.height != other.height ||
      one.frames.size() != other.frames.size()) {
    return false;
  }
  Bytes screen = blank(one), other_screen = blank(other);
  for (std::size_t i = 0; i < one.frames.size(); ++i) {
    draw(one.frames[i], one.width, screen);
    draw(other.frames[i], other.width, other_screen);
    if (screen != other_screen) return false;
  }
  return true;
}

// The file's head as the movie's encoder writes it: screen, colour table, the loop block.
GifFileType* open_like(const Movie& movie, Bytes& out) {
  int code = 0;
  GifFileType* gif = EGifOpen(&out, to_memory, &code);
  if (gif == nullptr) return nullptr;
  EGifSetGifVersion(gif, true);
  ColorMapObject* map =
      GifMakeMapObject(static_cast<int>(movie.colors.size()), movie.colors.data());
  EGifPutScreenDesc(gif, movie.width, movie.height, 2, 0, map);
  GifFreeMapObject(map);
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoopForever[] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, kNetscape);
  EGifPutExtensionBlock(gif, 3, kLoopForever);
  EGifPutExtensionTrailer(gif);
  return gif;
}

bool put_frame(GifFileType* gif, const Frame& frame) {
  std::array<GifByteType, 4> extension{};
  const std::size_t length = EGifGCBToExtension(&frame.control, extension.data());
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif, frame.box.Left, frame.box.Top, frame.box.Width, frame.box.Height, false,
                       nullptr) == GIF_ERROR) {
    return false;
  }
  Bytes row(static_cast<std::size_t>(frame.box.Width));
  for (int y = 0; y < frame.box.Height; ++y) {
    std::memcpy(row.data(), frame.raster.data() + static_cast<std::size_t>(y * frame.box.Width),
                row.size());
    if (EGifPutLine(gif, row.data(), frame.box.Width) == GIF_ERROR) return false;
  }
  return true;
}

Bytes write_movie(const Movie& movie) {
  Bytes out;
  GifFileType* gif = open_like(movie, out);
  if (gif == nullptr) return {};
  for (const Frame& frame : movie.frames) {
    if (!put_frame(gif, frame)) {
      EGifCloseFile(gif, nullptr);
      return {};
    }
  }
  int code = 0;
  if (EGifCloseFile(gif, &code) == GIF_ERROR) return {};
  return out;
}

// The bytes of one frame's image data alone, as giflib codes it.
std::size_t coded_size(const Movie& movie, const Frame& frame) {
  Bytes out;
  GifFileType* gif = open_like(movie, out);
  const std::size_t head = out.size();
  put_frame(gif, frame);
  EGifCloseFile(gif, nullptr);
  return out.size() - head;
}

// The frame as a plain giflib user writes it: a pixel the frame leaves as it was is
// see-through, or (whole) every pixel takes its colour.
Frame plain(const Frame& frame, const Bytes& before, int width, bool whole, int see_through) {
  Frame out = frame;
  out.control.TransparentColor = whole ? NO_TRANSPARENT_COLOR : see_through;
  for (int y = 0; y < frame.box.Height; ++y) {
    for (int x = 0; x < frame.box.Width; ++x) {
      const auto at = static_cast<std::size_t>(y * frame.box.Width + x);
      const std::uint8_t was =
          before[static_cast<std::size_t>(frame.box.Top + y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(frame.box.Left + x)];
      const std::uint8_t index = frame.raster[at];
      const std::uint8_t colour = index == frame.control.TransparentColor ? was : index;
      out.raster[at] = !whole && colour == was ? static_cast<std::uint8_t>(see_through) : colour;
    }
  }
  return out;
}

// Every scale-th pixel of every scale-th row: the frame at the picture's own size.
Frame shrunk(const Frame& frame, int scale) {
  Frame out = frame;
  out.box.Width /= scale;
  out.box.Height /= scale;
  out.raster.clear();
  for (int y = 0; y < frame.box.Height; y += scale) {
    for (int x = 0; x < frame.box.Width; x += scale) {
      out.raster.push_back(frame.raster[static_cast<std::size_t>(y * frame.box.Width + x)]);
    }
  }
  return out;
}

// The movie's scale: both programs' pictures are 640 pixels wide.
int scale_of(const Movie& movie) {
  return std::max(1, movie.width / 640);
}

enum class Way { AsIs, SeeThrough, Smaller };

Movie recoded(const Movie& movie, Way way) {
  if (way == Way::AsIs) return movie;
  Movie out = movie;
  const int scale = scale_of(movie);
  Bytes before = blank(movie);
  for (std::size_t i = 1; i < movie.frames.size(); ++i) {
    draw(movie.frames[i - 1], movie.width, before);
    const Frame& frame = movie.frames[i];
    // A frame drawn whole has none: then the movie encoder's, the table's third entry.
    const int see_through =
        frame.control.TransparentColor != NO_TRANSPARENT_COLOR ? frame.control.TransparentColor : 2;
    if (way == Way::SeeThrough) {
      out.frames[i] = plain(frame, before, movie.width, false, see_through);
      continue;
    }
    Frame kept = plain(frame, before, movie.width, false, see_through);
    Frame whole = plain(frame, before, movie.width, true, see_through);
    const Frame small_kept = shrunk(kept, scale), small_whole = shrunk(whole, scale);
    std::size_t changed = 0;
    for (const std::uint8_t index : small_kept.raster) changed += index != see_through;
    const bool try_whole = changed * 16 >= small_kept.raster.size();
    out.frames[i] =
        try_whole && coded_size(movie, small_whole) < coded_size(movie, small_kept) ? whole : kept;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s MOVIE.gif...\n", argv[0]);
    return 2;
  }
  constexpr Way kWays[] = {Way::AsIs, Way::SeeThrough, Way::Smaller};
  std::printf("%-28s %7s %10s %10s %11s %10s\n", "movie", "frames", "written", "as-is",
              "see-through", "smaller");
  std::size_t written_total = 0;
  std::array<std::size_t, std::size(kWays)> theirs{};
  for (int arg = 1; arg < argc; ++arg) {
    std::ifstream file(argv[arg], std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Movie movie;
    if (!read_movie(bytes, movie)) {
      std::fprintf(stderr, "%s: not a GIF giflib reads\n", argv[arg]);
      return 1;
    }
    std::array<std::size_t, std::size(kWays)> sizes{};
    for (std::size_t way = 0; way < std::size(kWays); ++way) {
      const Bytes written = write_movie(recoded(movie, kWays[way]));
      Movie back;
      if (written.empty() || !read_movie(written, back) || !same_pictures(movie, back)) {
        std::fprintf(stderr, "%s: recoded, the movie shows other pictures\n", argv[arg]);
        return 1;
      }
      sizes[way] = written.size();
      theirs[way] += written.size();
    }
    written_total += bytes.size();
    std::printf("%-28s %7zu %10zu %10zu %11zu %10zu\n", argv[arg], movie.frames.size(),
                bytes.size(), sizes[0], sizes[1], sizes[2]);
  }
  std::printf("%-28s %7s %10zu %10zu %11zu %10zu\n", "total", "", written_total, theirs[0],
              theirs[1], theirs[2]);
  // What the movies as written save against each way: a negative figure is that way's saving.
  std::printf("%-28s %7s %10s", "written saves", "", "");
  for (const std::size_t total : theirs) {
    const double saving = 100.0 *
                          (static_cast<double>(total) - static_cast<double>(written_total)) /
                          static_cast<double>(total);
    std::printf(" %*.2f%%", total == theirs[1] ? 10 : 9, saving);
  }
  std::printf("\n");
  return 0;
}
