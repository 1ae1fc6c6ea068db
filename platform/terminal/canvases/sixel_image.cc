#include "platform/terminal/canvases/sixel_image.h"

#include <array>
#include <charconv>

#include "platform/terminal/terminal_codes.h"

namespace panel {
namespace {

// A byte of eight pixels spread over eight byte lanes, the leftmost pixel in the lowest lane:
// six rows' bytes, each shifted by its place in the sixel and added up, are eight sixels.
constexpr std::array<std::uint64_t, 256> kSpread = [] {
  std::array<std::uint64_t, 256> spread{};
  for (std::size_t byte = 0; byte < spread.size(); ++byte) {
    for (std::size_t pixel = 0; pixel < 8; ++pixel) {
      if ((byte >> (7 - pixel) & 1) != 0) spread[byte] |= std::uint64_t{1} << (8 * pixel);
    }
  }
  return spread;
}();

constexpr std::uint64_t kEveryLane = 0x0101010101010101;

void append_number(std::string& out, int n) {
  std::array<char, 12> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), n);
  out.append(digits.data(), end);
}

// Percent of full strength, as sixel colours are given.
int percent(std::uint8_t level) {
  return (level * 100 + 127) / 255;
}

// The rows' sixels, alike ones in runs: more than three as a repeat, fewer written out (a
// repeat of three is no shorter); a dark run at a row's end is dropped, and so are the moves
// to rows below that hold nothing.
class Runs {
 public:
  explicit Runs(std::string& out) : out_(out) {}
  void add(char sixel, int count = 1) {
    if (sixel == sixel_) {
      count_ += count;
      return;
    }
    flush();
    sixel_ = sixel;
    count_ = count;
  }
  void next_row() {
    if (sixel_ != kSixelNone) flush();
    count_ = 0;
    sixel_ = kSixelNone;
    ++rows_down_;
  }
  // Whether any sixel was written.
  bool any() const { return any_; }

 private:
  void flush() {
    if (count_ == 0) return;
    out_.append(static_cast<std::size_t>(rows_down_), kSixelNextRow);
    any_ = true;
    rows_down_ = 0;
    if (count_ > 3) {
      out_ += kSixelRepeat;
      append_number(out_, count_);
      out_ += sixel_;
    } else {
      out_.append(static_cast<std::size_t>(count_), sixel_);
    }
  }

  std::string& out_;
  char sixel_ = kSixelNone;
  int count_ = 0;
  int rows_down_ = 0;  // since the last sixel written
  bool any_ = false;
};

}  // namespace

void append_sixel_image(std::string& out, const BitRows& image, Rgb lit) {
  out += kSixelStart;
  out += kSixelRaster;
  append_number(out, image.width);
  out += ';';
  append_number(out, image.height);
  out += kSixelBlack;
  out += kSixelLitHead;
  append_number(out, percent(lit.r));
  out += ';';
  append_number(out, percent(lit.g));
  out += ';';
  append_number(out, percent(lit.b));
  out += kSixelLit;
  Runs runs(out);
  const auto width = static_cast<std::size_t>(image.width);
  for (int top = 0; top < image.height; top += 6) {
    const std::uint8_t* rows = image.bits.data() + static_cast<std::size_t>(top) * image.row_bytes;
    for (std::size_t byte = 0; byte * 8 < width; ++byte) {
      std::uint64_t sixels = 0;
      for (std::size_t k = 0; k < 6; ++k) sixels |= kSpread[rows[k * image.row_bytes + byte]] << k;
      // Eight alike, as most of a picture of strokes on black is, at once.
      if (byte * 8 + 8 <= width && sixels == (sixels & 0x3F) * kEveryLane) {
        runs.add(static_cast<char>(kSixelNone + (sixels & 0x3F)), 8);
        continue;
      }
      for (std::size_t pixel = 0; pixel < 8 && byte * 8 + pixel < width; ++pixel) {
        runs.add(static_cast<char>(kSixelNone + (sixels >> (8 * pixel) & 0x3F)));
      }
    }
    runs.next_row();
  }
  // xterm leaves an image of no sixel at all unpainted: one dark sixel has it paint black.
  if (!runs.any()) out += kSixelNone;
  out += kSt;
}

}  // namespace panel
