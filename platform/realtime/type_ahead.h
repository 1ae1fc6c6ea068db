// The keyboard's type-ahead buffer: keys wait in the order they were typed, and as on the PC
// it holds 15; a key typed into a full buffer is lost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace panel {

class TypeAhead {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the buffer is full and the key is dropped.
  bool push(std::uint8_t code) {
    if (size_ == kCapacity) return false;
    codes_[(first_ + size_) % kCapacity] = code;
    ++size_;
    return true;
  }
  // The oldest key; only when not empty().
  std::uint8_t take() {
    const std::uint8_t code = codes_[first_];
    first_ = (first_ + 1) % kCapacity;
    --size_;
    return code;
  }
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  std::array<std::uint8_t, kCapacity> codes_{};
  std::size_t first_ = 0;
  std::size_t size_ = 0;
};

}  // namespace panel
