#include "platform/movie/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/pc_timer.h"

namespace panel {
namespace {

// GIF delays are 16 bits of hundredths: a longer still goes on in frames that change nothing.
constexpr std::uint64_t kLongestDelay = 0xFFFF;

GifFileType* gif_of(void* gif) {
  return static_cast<GifFileType*>(gif);
}

int append(GifFileType* gif, const GifByteType* bytes, int n) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + n);
  return n;
}

bool lit(const PackedPicture& picture, std::size_t row_bytes, int x, int y) {
  const std::uint8_t byte =
      picture[static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x >> 3)];
  return ((byte >> (7 - (x & 7))) & 1u) != 0;
}

}  // namespace

std::uint64_t hundredths_at(std::uint64_t tick) {
  constexpr std::uint64_t kPerTick = kTimerDivisor * 100;  // over kTimerHz
  return (tick * kPerTick + kTimerHz / 2) / kTimerHz;
}

GifMovie::GifMovie(int width, int height, int scale, Rgb lit_rgb)
    : width_(width),
      height_(height),
      scale_(scale),
      row_bytes_(static_cast<std::size_t>(width + 7) / 8),
      shown_(row_bytes_ * static_cast<std::size_t>(height)),
      before_(shown_.size()) {
  int code = 0;
  GifFileType* gif = EGifOpen(&bytes_, append, &code);
  if (gif == nullptr) {
    fail("EGifOpen", code);
    return;
  }
  gif_ = gif;
  EGifSetGifVersion(gif, true);
  const std::array<GifColorType, 2> colors{{{0, 0, 0}, {lit_rgb.r, lit_rgb.g, lit_rgb.b}}};
  ColorMapObject* map = GifMakeMapObject(2, colors.data());
  if (map == nullptr) {
    fail("GifMakeMapObject", D_GIF_ERR_NOT_ENOUGH_MEM);
    return;
  }
  const int put = EGifPutScreenDesc(gif, width * scale, height * scale, 1, 0, map);
  GifFreeMapObject(map);
  if (put == GIF_ERROR) {
    fail("EGifPutScreenDesc", gif->Error);
    return;
  }
  // Played over and over, as a picture in a page is.
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    fail("the loop extension", gif->Error);
  }
}

GifMovie::~GifMovie() {
  if (gif_ != nullptr) EGifCloseFile(gif_of(gif_), nullptr);
}

void GifMovie::fail(const char* what, int code) {
  if (!error_.empty()) return;
  const char* reason = GifErrorString(code);
  error_ = std::string(what) + ": " + (reason != nullptr ? reason : "giflib failed");
}

GifMovie::Box GifMovie::changed_box(const PackedPicture& picture) const {
  int top = height_, bottom = -1;
  std::size_t first = row_bytes_, last = 0;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* now = picture.data() + static_cast<std::size_t>(y) * row_bytes_;
    const std::uint8_t* was = before_.data() + static_cast<std::size_t>(y) * row_bytes_;
    if (std::memcmp(now, was, row_bytes_) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    for (std::size_t b = 0; b < row_bytes_; ++b) {
      if (now[b] != was[b]) {
        first = std::min(first, b);
        last = std::max(last, b);
      }
    }
  }
  if (bottom < 0) return {0, 0, 1, 1};  // the same picture: one pixel drawn again
  const int left = static_cast<int>(first) * 8;
  const int right = std::min(width_, static_cast<int>(last) * 8 + 8);
  return {left, top, right - left, bottom - top + 1};
}

void GifMovie::add(PackedPicture picture, std::uint64_t tick) {
  if (pending_) {
    put_frame(tick);
    before_ = std::move(shown_);
  }
  shown_ = std::move(picture);
  shown_from_ = tick;
  pending_ = true;
}

void GifMovie::put_frame(std::uint64_t end_tick) {
  std::uint64_t delay = hundredths_at(end_tick) - hundredths_at(shown_from_);
  // The first frame is the whole picture: a viewer may start from a see-through screen.
  Box box = first_frame_ ? Box{0, 0, width_, height_} : changed_box(shown_);
  first_frame_ = false;
  for (;;) {
    const std::uint64_t part = std::min(delay, kLongestDelay);
    put_image(box, static_cast<std::uint16_t>(part));
    delay -= part;
    if (delay == 0) return;
    box = {0, 0, 1, 1};
  }
}

void GifMovie::put_image(const Box& box, std::uint16_t delay) {
  GifFileType* gif = gif_of(gif_);
  if (gif == nullptr || !error_.empty()) return;
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay),
                                     NO_TRANSPARENT_COLOR};
  std::array<GifByteType, 4> extension{};
  const std::size_t length = EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif, box.left * scale_, box.top * scale_, box.width * scale_,
                       box.height * scale_, false, nullptr) == GIF_ERROR) {
    fail("a frame", gif->Error);
    return;
  }
  std::vector<GifPixelType> line(static_cast<std::size_t>(box.width * scale_));
  for (int y = box.top; y < box.top + box.height; ++y) {
    for (int x = 0; x < box.width; ++x) {
      const GifPixelType index = lit(shown_, row_bytes_, box.left + x, y) ? 1 : 0;
      std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(x) * scale_, scale_, index);
    }
    for (int copy = 0; copy < scale_; ++copy) {
      if (EGifPutLine(gif, line.data(), static_cast<int>(line.size())) == GIF_ERROR) {
        fail("a frame's rows", gif->Error);
        return;
      }
    }
  }
}

std::vector<std::uint8_t> GifMovie::finish(std::uint64_t end_tick) {
  if (pending_) put_frame(std::max(end_tick, shown_from_));
  pending_ = false;
  if (gif_ != nullptr) {
    int code = 0;
    if (EGifCloseFile(gif_of(gif_), &code) == GIF_ERROR) fail("EGifCloseFile", code);
    gif_ = nullptr;
  }
  if (!error_.empty()) return {};
  return std::move(bytes_);
}

}  // namespace panel
