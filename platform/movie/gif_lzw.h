// GIF's LZW for frames in which a pixel may take either of two indices (a pixel the frame
// leaves as it was may be drawn see-through or in its own colour): the string being matched
// grows by whichever of them the string table already holds, so that the strings are long and
// the codes few. The codes are packed as GIF packs them, in blocks of at most 255 bytes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace panel {

class GifLzw {
 public:
  // A block of the image's data: its length, then that many bytes; false stops the coding.
  using PutBlock = std::function<bool(std::span<const std::uint8_t> block)>;

  // The bits of the colour table's indices: a table of four entries.
  static constexpr int kCodeSize = 2;

  explicit GifLzw(PutBlock put);

  // The image's pixels, a row or part of one at a time: each the set of the indices it may
  // take, bit i for index i, one index or two.
  bool pixels(std::span<const std::uint8_t> choices);
  // Ends the image's data: the string left, the end code and the last block.
  bool end();

 private:
  static constexpr int kMostCodes = 4095;
  static constexpr int kNone = 0xFFFF;
  void emit(int code);
  // Whether the table holds a longer string of code with one of the indices next allows.
  bool goes_on(int code, unsigned next) const {
    for (unsigned rest = next; rest != 0; rest &= rest - 1) {
      if (child(code, std::countr_zero(rest)) != kNone) return true;
    }
    return false;
  }
  int fresh_index(unsigned choice, unsigned after) const;
  void clear_table();
  void put_byte(std::uint8_t byte);
  int child(int code, int index) const {
    return next_[static_cast<std::size_t>(code) * kIndices + static_cast<std::size_t>(index)];
  }

  static constexpr std::size_t kIndices = std::size_t{1} << kCodeSize;
  static constexpr int kClearCode = 1 << kCodeSize;
  static constexpr int kEndCode = kClearCode + 1;
  int next_code_ = 0;        // the code the next new string gets
  int bits_ = 0;             // of each code now
  int max_code1_ = 0;        // codes from here on need another bit
  int current_ = -1;         // the code of the string matched so far; -1 before the first pixel
  std::uint32_t shift_ = 0;  // bits not yet in a byte
  int shift_bits_ = 0;
  // The string table: a code and an index to the code of the longer string. Only the rows of
  // codes given out are ever read, so only they are cleared.
  std::unique_ptr<std::uint16_t[]> next_;
  std::array<std::uint8_t, 256> block_{};
  bool ok_ = true;
  PutBlock put_;
};

}  // namespace panel
