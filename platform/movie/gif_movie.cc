#include "platform/movie/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/pc_timer.h"

namespace panel {
namespace {

// GIF delays are 16 bits of hundredths: a longer still goes on in frames that change nothing.
constexpr std::uint64_t kLongestDelay = 0xFFFF;

// The colour table: dark, lit, and the index that leaves the pixel below as it is (GIF's
// tables come in powers of two, so one entry stays unused).
constexpr GifPixelType kDark = 0;
constexpr GifPixelType kLit = 1;
constexpr GifPixelType kUnchanged = 2;
constexpr int kColors = 4;
constexpr int kCodeSize = 2;  // the bits of an index
// The bits set in each byte (the machine's own count may be a call into the C library).
constexpr std::array<std::uint8_t, 256> kBitsSet = [] {
  std::array<std::uint8_t, 256> bits{};
  for (std::size_t byte = 1; byte < bits.size(); ++byte) {
    bits[byte] = static_cast<std::uint8_t>(bits[byte / 2] + (byte & 1));
  }
  return bits;
}();
// Fewer than one pixel in this many changed: the frame is see-through.
constexpr std::size_t kFewChanged = 16;

int to_sink(GifFileType* gif, const GifByteType* bytes, int n) {
  auto& sink = *static_cast<MovieSink*>(gif->UserData);
  if (!sink) return 0;
  try {
    return sink({bytes, static_cast<std::size_t>(n)}) ? n : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

// A GIF of width × height in the colour table, its bytes to output; null, and why, if none.
GifFileType* open_gif(void* user, OutputFunc output, int width, int height, Rgb lit,
                      const char** what, int* code) {
  GifFileType* gif = EGifOpen(user, output, code);
  if (gif == nullptr) {
    *what = "EGifOpen";
    return nullptr;
  }
  EGifSetGifVersion(gif, true);
  const std::array<GifColorType, kColors> colors{
      {{0, 0, 0}, {lit.r, lit.g, lit.b}, {0, 0, 0}, {0, 0, 0}}};
  ColorMapObject* map = GifMakeMapObject(kColors, colors.data());
  if (map == nullptr) {
    *what = "GifMakeMapObject";
    *code = D_GIF_ERR_NOT_ENOUGH_MEM;
    EGifCloseFile(gif, nullptr);
    return nullptr;
  }
  const int put = EGifPutScreenDesc(gif, width, height, 2, 0, map);
  GifFreeMapObject(map);
  if (put == GIF_ERROR) {
    *what = "EGifPutScreenDesc";
    *code = gif->Error;
    EGifCloseFile(gif, nullptr);
    return nullptr;
  }
  return gif;
}

bool bit_at(const std::uint8_t* row, int x) {
  return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

}  // namespace

// The bytes of a way while it is weighed; others go nowhere.
int GifMovie::to_way(GifFileType* gif, const GifByteType* bytes, int n) {
  auto& weighing = *static_cast<Weighing*>(gif->UserData);
  if (weighing.into == nullptr) return n;
  try {
    weighing.into->insert(weighing.into->end(), bytes, bytes + n);
    return n;
  } catch (const std::bad_alloc&) {
    weighing.out_of_memory = true;  // thrown again once giflib has returned
    return 0;
  }
}

std::uint64_t hundredths_at(std::uint64_t tick) {
  constexpr std::uint64_t kPerTick = kTimerDivisor * 100;  // over kTimerHz
  return (tick * kPerTick + kTimerHz / 2) / kTimerHz;
}

GifMovie::GifMovie(const MovieSettings& settings, MovieSink sink)
    : width_(settings.width),
      height_(settings.height),
      scale_(settings.scale),
      row_bytes_(static_cast<std::size_t>(settings.width + 7) / 8),
      sink_(std::move(sink)),
      line_(static_cast<std::size_t>(settings.width) * static_cast<std::size_t>(settings.scale)),
      shown_(row_bytes_ * static_cast<std::size_t>(settings.height)),
      before_(shown_.size()) {
  const char* what = nullptr;
  int code = 0;
  GifFileType* gif =
      open_gif(&sink_, to_sink, width_ * scale_, height_ * scale_, settings.lit, &what, &code);
  if (gif == nullptr) {
    fail(what, code);
    return;
  }
  gif_ = gif;
  // Played over and over, as a picture in a page is.
  static const GifByteType kNetscape[] = "NETSCAPE2.0";
  static const GifByteType kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, kNetscape) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR) {
    fail("the loop extension", gif->Error);
    return;
  }
  weigher_ = open_gif(&weighing_, to_way, width_, height_, settings.lit, &what, &code);
  if (weigher_ == nullptr) fail(what, code);
}

GifMovie::~GifMovie() {
  // An unfinished movie is given up: its end goes nowhere.
  sink_ = nullptr;
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  if (weigher_ != nullptr) EGifCloseFile(weigher_, nullptr);
}

void GifMovie::fail(const char* what, int code) {
  if (!error_.empty()) return;
  const char* reason = GifErrorString(code);
  error_ = std::string(what) + ": " + (reason != nullptr ? reason : "giflib failed");
}

// The pixels that differ from the picture before, all of them inside box.
std::size_t GifMovie::changed_pixels(const Box& box) const {
  std::size_t changed = 0;
  const std::size_t from = static_cast<std::size_t>(box.top) * row_bytes_;
  const std::size_t to = static_cast<std::size_t>(box.top + box.height) * row_bytes_;
  for (std::size_t at = from; at < to; ++at) {
    changed += kBitsSet[static_cast<std::uint8_t>(shown_[at] ^ before_[at])];
  }
  return changed;
}

// The smallest box that holds every pixel that differs from the picture before.
GifMovie::Box GifMovie::changed_box() const {
  int top = height_, bottom = -1;
  int left = width_, right = -1;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* now = shown_.data() + static_cast<std::size_t>(y) * row_bytes_;
    const std::uint8_t* was = before_.data() + static_cast<std::size_t>(y) * row_bytes_;
    if (std::memcmp(now, was, row_bytes_) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    std::size_t first = 0;
    while (now[first] == was[first]) ++first;
    std::size_t last = row_bytes_ - 1;
    while (now[last] == was[last]) --last;
    const auto first_bits = static_cast<std::uint8_t>(now[first] ^ was[first]);
    const auto last_bits = static_cast<std::uint8_t>(now[last] ^ was[last]);
    left = std::min(left, static_cast<int>(first) * 8 + std::countl_zero(first_bits));
    right = std::max(right, static_cast<int>(last) * 8 + 7 - std::countr_zero(last_bits));
  }
  if (bottom < 0) return {0, 0, 1, 1};  // the same picture: one pixel left as it is
  return {left, top, right - left + 1, bottom - top + 1};
}

void GifMovie::add(PackedPicture picture, std::uint64_t tick) {
  if (pending_) {
    put_frame(tick);
    std::swap(before_, shown_);
  }
  shown_ = std::move(picture);
  shown_from_ = tick;
  pending_ = true;
}

void GifMovie::put_frame(std::uint64_t end_tick) {
  std::uint64_t delay = hundredths_at(end_tick) - hundredths_at(shown_from_);
  // The first frame is the whole picture: a viewer may start from a see-through screen.
  const bool first = first_frame_;
  first_frame_ = false;
  Box box = first ? Box{0, 0, width_, height_} : changed_box();
  for (bool see_through = !first;; see_through = true) {
    const std::uint64_t part = std::min(delay, kLongestDelay);
    put_image(box, static_cast<std::uint16_t>(part), see_through);
    delay -= part;
    if (delay == 0) return;
    box = {0, 0, 1, 1};
    before_ = shown_;  // what follows changes nothing
  }
}

// The frame's rows at scale into gif, after its image descriptor: pixels left as they were
// see-through, or every pixel in its colour.
bool GifMovie::put_rows(GifFileType* gif, const Box& box, int scale, bool see_through) {
  const auto width = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(scale);
  for (int y = box.top; y < box.top + box.height; ++y) {
    const std::uint8_t* now = shown_.data() + static_cast<std::size_t>(y) * row_bytes_;
    const std::uint8_t* was = before_.data() + static_cast<std::size_t>(y) * row_bytes_;
    std::size_t at = 0;
    for (int x = box.left; x < box.left + box.width; ++x) {
      const bool lit = bit_at(now, x);
      const GifPixelType index =
          see_through && lit == bit_at(was, x) ? kUnchanged : (lit ? kLit : kDark);
      if (scale == 1) {  // most movies: no call to fill one byte
        line_[at++] = index;
        continue;
      }
      std::fill_n(line_.begin() + static_cast<std::ptrdiff_t>(at), scale, index);
      at += static_cast<std::size_t>(scale);
    }
    for (int copy = 0; copy < scale; ++copy) {
      if (EGifPutLine(gif, line_.data(), static_cast<int>(width)) == GIF_ERROR) {
        return false;
      }
    }
  }
  return true;
}

// The frame's image data coded one way at the picture's own size: its blocks and the empty
// block that ends them (the code size before them goes out with the image descriptor).
const std::vector<std::uint8_t>& GifMovie::coded(const Box& box, bool see_through) {
  std::vector<std::uint8_t>& data = ways_[see_through ? 1 : 0];
  data.clear();
  weighing_.into = nullptr;  // not the image descriptor
  const bool put = EGifPutImageDesc(weigher_, box.left, box.top, box.width, box.height, false,
                                    nullptr) != GIF_ERROR;
  weighing_.into = &data;
  const bool written = put && put_rows(weigher_, box, 1, see_through);
  weighing_.into = nullptr;
  if (weighing_.out_of_memory) throw std::bad_alloc();
  if (!written) fail("weighing a frame", weigher_->Error);
  return data;
}

void GifMovie::put_image(const Box& box, std::uint16_t delay, bool see_through) {
  GifFileType* gif = gif_;
  if (gif == nullptr || !error_.empty()) return;
  // A frame in which many pixels change (a digit turning into another) is often smaller drawn
  // whole within its box: then both ways are coded at the picture's own size, and the smaller
  // kept; one in which few change never is, and is made see-through without weighing.
  const std::vector<std::uint8_t>* weighed = nullptr;
  bool whole = !see_through;
  if (see_through &&
      changed_pixels(box) * kFewChanged >=
          static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height)) {
    const auto& drawn = coded(box, false);
    const auto& kept = coded(box, true);
    whole = drawn.size() < kept.size();
    weighed = whole ? &drawn : &kept;
  }
  if (!error_.empty()) return;
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay),
                                     whole ? NO_TRANSPARENT_COLOR : kUnchanged};
  std::array<GifByteType, 4> extension{};
  const std::size_t length = EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif, box.left * scale_, box.top * scale_, box.width * scale_,
                       box.height * scale_, false, nullptr) == GIF_ERROR) {
    fail("a frame", gif->Error);
    return;
  }
  // At the picture's own size the way weighed is the frame's data as it is.
  const bool put =
      weighed != nullptr && scale_ == 1 ? put_coded(*weighed) : put_rows(gif, box, scale_, !whole);
  if (!put) fail("a frame's rows", gif->Error);
}

// Image data giflib coded for another file: the same blocks go into this one.
bool GifMovie::put_coded(const std::vector<std::uint8_t>& data) {
  for (std::size_t at = 0; at < data.size() && data[at] != 0; at += std::size_t{data[at]} + 1) {
    const int put = at == 0 ? EGifPutCode(gif_, kCodeSize, data.data() + at)
                            : EGifPutCodeNext(gif_, data.data() + at);
    if (put == GIF_ERROR) return false;
  }
  return EGifPutCodeNext(gif_, nullptr) != GIF_ERROR;
}

void GifMovie::finish(std::uint64_t end_tick) {
  if (pending_) put_frame(std::max(end_tick, shown_from_));
  pending_ = false;
  if (gif_ != nullptr) {
    int code = 0;
    if (EGifCloseFile(gif_, &code) == GIF_ERROR) fail("EGifCloseFile", code);
    gif_ = nullptr;
  }
}

}  // namespace panel
