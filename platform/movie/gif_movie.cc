#include "platform/movie/gif_movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/movie/gif_lzw.h"
#include "platform/pc_timer.h"

namespace panel {
namespace {

// GIF delays are 16 bits of hundredths: a longer still goes on in frames that change nothing.
constexpr std::uint64_t kLongestDelay = 0xFFFF;

// The colour table: dark, lit, and the index that leaves the pixel below as it is (GIF's
// tables come in powers of two, so one entry stays unused).
static_assert(GifLzw::kCodeSize == 2, "a table of four colours");
constexpr GifPixelType kDark = 0;
constexpr GifPixelType kLit = 1;
constexpr GifPixelType kUnchanged = 2;
constexpr int kColors = 4;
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

GifFileType* gif_of(void* gif) {
  return static_cast<GifFileType*>(gif);
}

int to_sink(GifFileType* gif, const GifByteType* bytes, int n) {
  auto& sink = *static_cast<MovieSink*>(gif->UserData);
  if (!sink) return 0;
  try {
    return sink({bytes, static_cast<std::size_t>(n)}) ? n : 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

bool bit_at(const std::uint8_t* row, int x) {
  return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

}  // namespace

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
      shown_(row_bytes_ * static_cast<std::size_t>(settings.height)),
      before_(shown_.size()) {
  int code = 0;
  GifFileType* gif = EGifOpen(&sink_, to_sink, &code);
  if (gif == nullptr) {
    fail("EGifOpen", code);
    return;
  }
  gif_ = gif;
  EGifSetGifVersion(gif, true);
  const Rgb lit = settings.lit;
  const std::array<GifColorType, kColors> colors{
      {{0, 0, 0}, {lit.r, lit.g, lit.b}, {0, 0, 0}, {0, 0, 0}}};
  ColorMapObject* map = GifMakeMapObject(kColors, colors.data());
  if (map == nullptr) {
    fail("GifMakeMapObject", D_GIF_ERR_NOT_ENOUGH_MEM);
    return;
  }
  const int put = EGifPutScreenDesc(gif, width_ * scale_, height_ * scale_, 2, 0, map);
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
  // An unfinished movie is given up: its end goes nowhere.
  sink_ = nullptr;
  if (gif_ != nullptr) EGifCloseFile(gif_of(gif_), nullptr);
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

// The frame's image data as GIF's blocks, at scale, in each of the ways asked for: pixels
// left as they were may be see-through, or every pixel is drawn in its colour.
std::array<std::vector<std::uint8_t>, 2> GifMovie::coded(const Box& box, int scale,
                                                         bool see_through, bool whole) const {
  std::array<std::vector<std::uint8_t>, 2> blocks;
  std::array<std::optional<GifLzw>, 2> lzw;
  for (std::size_t way = 0; way < 2; ++way) {
    if (way == 0 ? !see_through : !whole) continue;
    lzw[way].emplace([&blocks, way](std::span<const std::uint8_t> block) {
      blocks[way].insert(blocks[way].end(), block.begin(), block.end());
      return true;
    });
  }
  // Each pixel as the indices it may take: its colour, or see-through as well.
  const auto width = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(scale);
  std::vector<std::uint8_t> line(width * 2);
  const std::span<std::uint8_t> kept(line.data(), width);
  const std::span<std::uint8_t> drawn(line.data() + width, width);
  for (int y = box.top; y < box.top + box.height; ++y) {
    const std::uint8_t* now = shown_.data() + static_cast<std::size_t>(y) * row_bytes_;
    const std::uint8_t* was = before_.data() + static_cast<std::size_t>(y) * row_bytes_;
    std::size_t at = 0;
    for (int x = box.left; x < box.left + box.width; ++x) {
      const bool lit = bit_at(now, x);
      const auto colour = static_cast<std::uint8_t>(1u << (lit ? kLit : kDark));
      const auto either =
          static_cast<std::uint8_t>(colour | (lit == bit_at(was, x) ? 1u << kUnchanged : 0u));
      if (scale == 1) {  // most movies: no call to fill one byte
        kept[at] = either;
        drawn[at] = colour;
        ++at;
        continue;
      }
      for (int copy = 0; copy < scale; ++copy, ++at) {
        kept[at] = either;
        drawn[at] = colour;
      }
    }
    for (int copy = 0; copy < scale; ++copy) {
      if (lzw[0]) lzw[0]->pixels(kept);
      if (lzw[1]) lzw[1]->pixels(drawn);
    }
  }
  for (auto& coder : lzw) {
    if (coder) coder->end();
  }
  return blocks;
}

void GifMovie::put_image(const Box& box, std::uint16_t delay, bool see_through) {
  GifFileType* gif = gif_of(gif_);
  if (gif == nullptr || !error_.empty()) return;
  // A frame in which many pixels change (a digit turning into another) is often smaller drawn
  // whole within its box: then both are made at the picture's own size, and the smaller way is
  // kept; one in which few change never is, and is made see-through alone.
  const bool try_whole =
      !see_through || changed_pixels(box) * kFewChanged >= static_cast<std::size_t>(box.width) *
                                                               static_cast<std::size_t>(box.height);
  auto ways = coded(box, 1, see_through, try_whole);
  const bool whole = !see_through || (try_whole && ways[1].size() < ways[0].size());
  if (scale_ > 1) ways = coded(box, scale_, !whole, whole);
  const std::vector<std::uint8_t>& best = ways[whole ? 1 : 0];
  const GraphicsControlBlock control{DISPOSE_DO_NOT, false, static_cast<int>(delay),
                                     see_through ? kUnchanged : NO_TRANSPARENT_COLOR};
  std::array<GifByteType, 4> extension{};
  const std::size_t length = EGifGCBToExtension(&control, extension.data());
  if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension.data()) ==
          GIF_ERROR ||
      EGifPutImageDesc(gif, box.left * scale_, box.top * scale_, box.width * scale_,
                       box.height * scale_, false, nullptr) == GIF_ERROR) {
    fail("a frame", gif->Error);
    return;
  }
  for (std::size_t at = 0; at < best.size(); at += std::size_t{best[at]} + 1) {
    const int put = at == 0 ? EGifPutCode(gif, GifLzw::kCodeSize, best.data() + at)
                            : EGifPutCodeNext(gif, best.data() + at);
    if (put == GIF_ERROR) {
      fail("a frame's rows", gif->Error);
      return;
    }
  }
  if (EGifPutCodeNext(gif, nullptr) == GIF_ERROR) fail("a frame's rows", gif->Error);
}

void GifMovie::finish(std::uint64_t end_tick) {
  if (pending_) put_frame(std::max(end_tick, shown_from_));
  pending_ = false;
  if (gif_ != nullptr) {
    int code = 0;
    if (EGifCloseFile(gif_of(gif_), &code) == GIF_ERROR) fail("EGifCloseFile", code);
    gif_ = nullptr;
  }
}

}  // namespace panel
