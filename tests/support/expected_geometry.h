// The geometry the screens must show, written down once from the drawings of the set-up table
// and the emblems, for every test that checks a picture against it. Plain numbers, no display
// variant: screen pixels, x from the left, y from the top.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace panel::testing {

struct Origin {
  int x, y;
};

// Rows top to top + rows - 1, columns x1 to x2, both included: what invert_band takes.
struct BandRows {
  int x1, top, x2, rows;
  friend bool operator==(const BandRows&, const BandRows&) = default;
};

struct ExpectedOption {
  std::string_view text;
  int band_top;  // two rows above the option's text
};

// One setting group of the set-up table: its column interior, its heading band and cell, its
// options cell and its options top to bottom.
struct ExpectedGroup {
  std::string_view name;
  int x1, x2;
  int heading_top, heading_rows;
  int heading_cell_top, heading_cell_bottom;
  int options_cell_top, options_cell_bottom;
  std::vector<ExpectedOption> options;
};

inline constexpr int kOptionBandRows = 15;

// clang-format off
// Groups 1 to 7 at index 0 to 6.
inline const std::vector<ExpectedGroup> kSetupGroups = {
    {"SYSTEM MODE",      67, 188, 42, 33, 42, 75, 78, 146,   {{"AUTO-REMOTE", 85}, {"MAN-OVERRIDE", 99}, {"SEMI-AUTO", 113}}},
    {"WEAPON STATUS",    192, 275, 42, 33, 42, 75, 78, 146,  {{"SAFE", 85}, {"ARMED", 99}}},
    {"IFF STATUS",       279, 420, 42, 33, 42, 75, 78, 146,  {{"SEARCH", 85}, {"TEST", 99}, {"ENGAGED", 113}, {"INTERROGATE", 127}}},
    {"TEST ROUTINE",     424, 572, 42, 33, 42, 75, 78, 146,  {{"AUTO", 85}, {"SELECTIVE", 99}}},
    {"TARGET PROFILE",   67, 225, 149, 26, 149, 174, 177, 252,  {{"SOFT", 183}, {"SEMIHARD", 197}, {"HARD", 211}}},
    {"SPECTRAL PROFILE", 229, 411, 149, 26, 149, 174, 177, 252, {{"BIO", 183}, {"INERT", 197}}},
    {"TARGET SELECT",    415, 572, 149, 26, 149, 174, 177, 252, {{"MULTI SPEC", 183}, {"INFRA RED", 197}, {"UV", 211}}},
};
// clang-format on

inline const ExpectedGroup& setup_group(int group) {
  return kSetupGroups[static_cast<std::size_t>(group - 1)];
}

// Groups counted from 1 and options from 1, as on the screen.
inline BandRows heading_band(int group) {
  const ExpectedGroup& g = setup_group(group);
  return {g.x1, g.heading_top, g.x2, g.heading_rows};
}
inline BandRows option_band(int group, int option) {
  const ExpectedGroup& g = setup_group(group);
  return {g.x1, g.options[static_cast<std::size_t>(option - 1)].band_top, g.x2, kOptionBandRows};
}

// The rings' origins, left then right: the small ones of the set-up screen, the large ones of
// the status screen.
inline constexpr Origin kSmallRings[] = {{71, 4}, {534, 4}};
inline constexpr Origin kLargeRings[] = {{75, 4}, {522, 4}};

// Where the program puts each unit letter, in the order the screens draw them.
struct ExpectedLetter {
  char key;  // a to d
  Origin setup_left, setup_right, status_left, status_right;
};

// clang-format off
inline constexpr ExpectedLetter kUnitLetters[] = {
    {'a', {78, 5}, {541, 5}, {87, 11}, {534, 11}},
    {'b', {79, 7}, {542, 7}, {88, 11}, {535, 11}},
    {'c', {78, 7}, {541, 7}, {87, 11}, {534, 11}},
    {'d', {79, 7}, {542, 7}, {88, 11}, {535, 11}},
};
// clang-format on

}  // namespace panel::testing
