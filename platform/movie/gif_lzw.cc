#include "platform/movie/gif_lzw.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace panel {

GifLzw::GifLzw(PutBlock put)
    : next_(new std::uint16_t[static_cast<std::size_t>(kMostCodes + 1) * kIndices]),
      put_(std::move(put)) {
  clear_table();
  emit(kClearCode);
}

void GifLzw::clear_table() {
  std::fill_n(next_.get(), static_cast<std::size_t>(kEndCode + 1) * kIndices, kNone);
  next_code_ = kEndCode + 1;
  bits_ = kCodeSize + 1;
  max_code1_ = 1 << bits_;
}

void GifLzw::put_byte(std::uint8_t byte) {
  block_[++block_[0]] = byte;
  if (block_[0] == 255) {
    ok_ = ok_ && put_({block_.data(), 256});
    block_[0] = 0;
  }
}

// A code goes out in the bits of the codes so far; as a decoder adds its string one code
// later than this side does, the width grows only after the code that reaches the limit.
void GifLzw::emit(int code) {
  shift_ |= static_cast<std::uint32_t>(code) << shift_bits_;
  shift_bits_ += bits_;
  while (shift_bits_ >= 8) {
    put_byte(static_cast<std::uint8_t>(shift_ & 0xFF));
    shift_ >>= 8;
    shift_bits_ -= 8;
  }
  if (next_code_ >= max_code1_ && code <= kMostCodes) max_code1_ = 1 << ++bits_;
}

// The index a pixel takes to start a string: one whose string the table can make longer with
// the pixel after it, else see-through rather than a colour.
int GifLzw::fresh_index(unsigned choice, unsigned after) const {
  int fresh = -1;
  bool fresh_on = false;
  for (unsigned rest = choice; rest != 0; rest &= rest - 1) {
    const int index = std::countr_zero(rest);
    const bool on = goes_on(index, after);
    if (fresh < 0 || on || !fresh_on) {
      fresh = index;
      fresh_on = on;
    }
  }
  return fresh;
}

bool GifLzw::pixels(std::span<const std::uint8_t> choices) {
  for (std::size_t i = 0; i < choices.size(); ++i) {
    const unsigned choice = choices[i];
    const unsigned after = i + 1 < choices.size() ? choices[i + 1] : 0u;
    if (current_ < 0) {
      current_ = fresh_index(choice, after);
      continue;
    }
    int found = kNone;
    if ((choice & (choice - 1)) == 0) {
      found = child(current_, std::countr_zero(choice));
    } else {
      // Of two longer strings, the one that the pixel after can make longer still; else the
      // one of the higher index, see-through rather than a colour.
      const int low = std::countr_zero(choice);
      const int high = 31 - std::countl_zero(choice);
      const int lower = child(current_, low);
      const int higher = child(current_, high);
      if (lower == kNone || higher == kNone) {
        found = lower == kNone ? higher : lower;
      } else {
        found = goes_on(lower, after) && !goes_on(higher, after) ? lower : higher;
      }
    }
    if (found != kNone) {
      current_ = found;
      continue;
    }
    emit(current_);
    const int fresh = fresh_index(choice, after);
    if (next_code_ >= kMostCodes) {
      emit(kClearCode);
      clear_table();
    } else {
      next_[static_cast<std::size_t>(current_) * kIndices + static_cast<std::size_t>(fresh)] =
          static_cast<std::uint16_t>(next_code_);
      std::uint16_t* row = next_.get() + static_cast<std::size_t>(next_code_) * kIndices;
      for (std::size_t index = 0; index < kIndices; ++index) row[index] = kNone;
      ++next_code_;
    }
    current_ = fresh;
  }
  return ok_;
}

bool GifLzw::end() {
  if (current_ >= 0) emit(current_);
  emit(kEndCode);
  if (shift_bits_ > 0) put_byte(static_cast<std::uint8_t>(shift_ & 0xFF));
  shift_ = 0;
  shift_bits_ = 0;
  if (block_[0] > 0) ok_ = ok_ && put_({block_.data(), static_cast<std::size_t>(block_[0]) + 1});
  block_[0] = 0;
  return ok_;
}

}  // namespace panel
