#include "fuzz/run_checks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "tests/support/expected_geometry.h"

namespace fuzz {
namespace {

constexpr std::size_t kSegmentBytes = 0x10000;
constexpr int kLeftByte = 64 / 8;    // the byte that holds x 64
constexpr int kRightByte = 575 / 8;  // the byte that holds x 575

std::size_t row_start(RowLayout layout, int y) {
  const auto row = static_cast<std::size_t>(y);
  if (layout == RowLayout::Interleaved400) return (row & 3) * 0x2000 + (row >> 2) * kRowBytes;
  return row * kRowBytes;
}

// 0xFF for every byte of the segment that drawing may touch, 0 elsewhere.
std::vector<std::uint8_t> drawable_bytes(RowLayout layout) {
  std::vector<std::uint8_t> drawable(kSegmentBytes, 0);
  for (int y = 0; y < kTopRows; ++y) {
    const std::size_t start = row_start(layout, y);
    for (int b = kLeftByte; b <= kRightByte; ++b)
      drawable[start + static_cast<std::size_t>(b)] = 0xFF;
  }
  return drawable;
}

const std::vector<std::uint8_t>& drawable_bytes_of(RowLayout layout) {
  static const std::vector<std::uint8_t> interleaved = drawable_bytes(RowLayout::Interleaved400);
  static const std::vector<std::uint8_t> linear = drawable_bytes(RowLayout::Linear480);
  return layout == RowLayout::Interleaved400 ? interleaved : linear;
}

std::uint64_t load(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool lit(const TopRows& rows, int x, int y) {
  const std::uint8_t byte = rows[static_cast<std::size_t>(y * kRowBytes + (x >> 3))];
  return ((byte >> (7 - (x & 7))) & 1u) != 0;
}

void flip(TopRows& rows, int x, int y) {
  rows[static_cast<std::size_t>(y * kRowBytes + (x >> 3))] ^=
      static_cast<std::uint8_t>(0x80u >> (x & 7));
}

// Where a byte of the top rows lies: its row and its first pixel.
std::string at_byte(std::size_t i) {
  return "row " + std::to_string(i / kRowBytes) + ", x " + std::to_string(i % kRowBytes * 8) +
         " to " + std::to_string(i % kRowBytes * 8 + 7);
}

std::size_t first_nonzero(const TopRows& rows, std::size_t from) {
  while (from < rows.size() && rows[from] == 0) ++from;
  return from;
}

using panel::testing::ExpectedGroup;
using panel::testing::kOptionBandRows;
using panel::testing::kSetupGroups;

constexpr std::size_t kWeaponStatus = 1;
constexpr std::size_t kArmed = 1;  // SAFE, then ARMED
constexpr int kTableTop = 42;      // the first row below the title band's rule

void invert(TopRows& rows, const ExpectedGroup& g, int top, int count) {
  for (int y = top; y < top + count; ++y) {
    for (int x = g.x1; x <= g.x2; ++x) flip(rows, x, y);
  }
}

// The second row of an option band belongs to it alone: neighbouring bands share only the
// first and the last.
bool option_inverted(const TopRows& change, const ExpectedGroup& g, std::size_t option) {
  const int y = g.options[option].band_top + 1;
  for (int x = g.x1; x <= g.x2; ++x) {
    if (!lit(change, x, y)) return false;
  }
  return true;
}

}  // namespace

void copy_top_rows(Memory memory, TopRows& rows) {
  for (int y = 0; y < kTopRows; ++y) {
    std::memcpy(&rows[static_cast<std::size_t>(y * kRowBytes)],
                &memory.bytes[row_start(memory.layout, y)], kRowBytes);
  }
}

std::uint64_t fingerprint(const TopRows& rows) {
  std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a, eight bytes a step
  for (std::size_t i = 0; i < rows.size(); i += 8) hash = (hash ^ load(&rows[i])) * 0x100000001B3u;
  return hash;
}

void check_outside_blank(Memory memory, const char* when) {
  const std::vector<std::uint8_t>& drawable = drawable_bytes_of(memory.layout);
  const std::size_t whole_words = memory.bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < memory.bytes.size(); i += 8) {
    const bool word = i < whole_words;
    if (word && (load(&memory.bytes[i]) & ~load(&drawable[i])) == 0) continue;
    for (std::size_t j = i; j < std::min(i + 8, memory.bytes.size()); ++j) {
      if ((memory.bytes[j] & ~drawable[j]) == 0) continue;
      char detail[96];
      std::snprintf(detail, sizeof detail, "%s, byte 0x%04zX holds 0x%02X", when, j,
                    memory.bytes[j]);
      report("a bit set outside the drawing area", detail);
    }
  }
}

void check_blank(const TopRows& rows) {
  const std::size_t lit_byte = first_nonzero(rows, 0);
  if (lit_byte < rows.size()) report("the program exited with a pixel lit", at_byte(lit_byte));
}

void check_walk_end(const TopRows& before_keys, const TopRows& at_walk_end) {
  constexpr std::size_t kTableStart = kTableTop * kRowBytes;
  TopRows change{};
  for (std::size_t i = 0; i < change.size(); ++i) {
    change[i] = static_cast<std::uint8_t>(before_keys[i] ^ at_walk_end[i]);
  }
  for (std::size_t i = 0; i < kTableStart; ++i) {
    if ((before_keys[i] & ~at_walk_end[i]) != 0) {
      report("a pixel of the title band went dark during the walk", at_byte(i));
    }
  }

  TopRows expected{};
  for (std::size_t group = 0; group < kSetupGroups.size(); ++group) {
    const ExpectedGroup& g = kSetupGroups[group];
    std::size_t chosen = kArmed;
    if (group == kWeaponStatus) {
      invert(expected, g, g.heading_top, g.heading_rows);
    } else {
      bool found = false;
      for (std::size_t option = 0; option < g.options.size(); ++option) {
        if (!option_inverted(change, g, option)) continue;
        if (found) report("two options inverted in group", std::to_string(group + 1));
        chosen = option;
        found = true;
      }
      if (!found) report("no option inverted in group", std::to_string(group + 1));
    }
    invert(expected, g, g.options[chosen].band_top, kOptionBandRows);
  }
  for (std::size_t i = kTableStart; i < change.size(); ++i) {
    if (change[i] == expected[i]) continue;
    report((expected[i] & ~change[i]) != 0 ? "a band pixel not inverted at the end of the walk"
                                           : "a pixel changed outside the chosen bands",
           at_byte(i));
  }
}

void check_redrawn(std::span<const std::uint8_t> shown, std::span<const std::uint8_t> drawn_again,
                   const char* when, const std::string& reading) {
  if (drawn_again.empty())
    report("the reading cannot draw the screen again", when + (": " + reading));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == drawn_again[i]) continue;
    char detail[64];
    std::snprintf(detail, sizeof detail, "%s, byte 0x%04zX: ", when, i);
    report("the screen drawn again from its reading differs", detail + reading);
  }
}

}  // namespace fuzz
