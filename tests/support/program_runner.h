// Runs a real program headless with a key script and reads back the display memory it leaves.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace panel::testing {

struct Program {
  const char* name;
  const char* path;
  int height;
  std::size_t dump_bytes;
  bool interleaved;  // four banks of 0x2000 bytes, rows y mod 4 in bank y mod 4
};

inline void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

extern const Program kPanel400;
extern const Program kPanel480;

// The picture as a dump lays it out, read with the display's own row layout.
class DumpPicture {
 public:
  DumpPicture() = default;
  DumpPicture(const Program& program, std::vector<std::uint8_t> memory)
      : program_(&program), memory_(std::move(memory)) {}

  int height() const { return program_->height; }
  std::size_t row_offset(int y) const {
    const auto row = static_cast<std::size_t>(y);
    return program_->interleaved ? (row & 3) * 0x2000 + (row >> 2) * 80 : row * 80;
  }
  bool pixel(int x, int y) const {
    return (memory_[row_offset(y) + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
  }
  const std::vector<std::uint8_t>& memory() const { return memory_; }

  // Lit pixels in x1..x2, y1..y2, corners included.
  int count(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) n += pixel(x, y);
    }
    return n;
  }
  int count_all() const { return count(0, 0, 639, height() - 1); }

 private:
  const Program* program_ = nullptr;
  std::vector<std::uint8_t> memory_;
};

struct RunResult {
  int exit_status = -1;
  DumpPicture picture;
};

// Runs program --frontend headless --keys script --dump-memory FILE, with any options more, and
// reads the dump.
RunResult run_headless(const Program& program, const std::string& script,
                       const std::vector<std::string>& more_options = {});

}  // namespace panel::testing
