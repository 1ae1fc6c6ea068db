// Whole runs of both programs, driven by key scripts on the virtual clock and judged by the
// display memory they leave behind.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "figures/counter_digits.h"
#include "tests/e2e/program_runner.h"

namespace panel::e2e {
namespace {

constexpr int kTopRows = 256;

// The top 256 rows, one byte a pixel, where both programs must agree.
struct Grid {
  std::vector<std::uint8_t> lit = std::vector<std::uint8_t>(640 * kTopRows);
  std::uint8_t& at(int x, int y) { return lit[static_cast<std::size_t>(y * 640 + x)]; }
};

Grid grid_of(const DumpPicture& p) {
  Grid g;
  for (int y = 0; y < kTopRows; ++y) {
    for (int x = 0; x < 640; ++x) g.at(x, y) = p.pixel(x, y);
  }
  return g;
}

// "n pixels differ, first at (x,y)", or empty when the grids agree.
std::string difference(const Grid& a, const Grid& b) {
  int n = 0, first = -1;
  for (std::size_t i = 0; i < a.lit.size(); ++i) {
    if (a.lit[i] != b.lit[i] && n++ == 0) first = static_cast<int>(i);
  }
  if (n == 0) return {};
  return std::to_string(n) + " pixels differ, first at (" + std::to_string(first % 640) + "," +
         std::to_string(first / 640) + ")";
}

// clang-format off
// The bands of the set-up table: column interior, heading band, option band tops.
struct GroupBands { int x1, x2, heading_top, heading_rows; std::vector<int> option_tops; };
const GroupBands kGroups[] = {
    {67, 188, 42, 33, {85, 99, 113}},          // SYSTEM MODE
    {192, 275, 42, 33, {85, 99}},              // WEAPON STATUS: SAFE, ARMED
    {279, 420, 42, 33, {85, 99, 113, 127}},    // IFF STATUS
    {424, 572, 42, 33, {85, 99}},              // TEST ROUTINE
    {67, 225, 149, 26, {183, 197, 211}},       // TARGET PROFILE
    {229, 411, 149, 26, {183, 197}},           // SPECTRAL PROFILE
    {415, 572, 149, 26, {183, 197, 211}},      // TARGET SELECT
};
// clang-format on

// A band: group 1 to 7, and its heading (option 0) or its option 1 to n.
struct BandRef {
  int group, option;
};
BandRef H(int group) {
  return {group, 0};
}
BandRef O(int group, int option) {
  return {group, option};
}

void invert(Grid& g, BandRef band) {
  const GroupBands& grp = kGroups[band.group - 1];
  const int top = band.option == 0 ? grp.heading_top : grp.option_tops[band.option - 1];
  const int rows = band.option == 0 ? grp.heading_rows : 15;
  for (int y = top; y < top + rows; ++y) {
    for (int x = grp.x1; x <= grp.x2; ++x) g.at(x, y) ^= 1;
  }
}

// The cells of the two counters, and the digits they can show.
struct Cell {
  int x, y;
};
constexpr Cell kRoundsCells[] = {{279, 95}, {303, 95}, {327, 95}};
constexpr Cell kTimeCells[] = {{255, 185}, {279, 185}, {327, 185}, {351, 185}};

// The ten counter digits as the core draws them, made once for every cell read.
const std::array<Framebuffer, 10>& reference_digits() {
  static const auto digits = [] {
    auto all = std::make_unique<std::array<Framebuffer, 10>>();
    for (int d = 0; d <= 9; ++d) draw_figure((*all)[d], counter_digit(d), 0, 0, RasterOp::Set);
    return all;
  }();
  return *digits;
}

char read_cell(const DumpPicture& p, Cell cell) {
  for (int d = 0; d <= 9; ++d) {
    const Framebuffer& ref = reference_digits()[d];
    bool same = true;
    for (int y = 0; y < 28 && same; ++y) {
      for (int x = 0; x < 20 && same; ++x)
        same = p.pixel(cell.x + x, cell.y + y) == ref.pixel(x, y);
    }
    if (same) return static_cast<char>('0' + d);
  }
  return p.count(cell.x, cell.y, cell.x + 19, cell.y + 27) == 0 ? ' ' : '?';
}

std::string rounds_shown(const DumpPicture& p) {
  std::string s;
  for (const Cell& c : kRoundsCells) s += read_cell(p, c);
  return s;
}

std::string time_shown(const DumpPicture& p) {
  return std::string{read_cell(p, kTimeCells[0]), read_cell(p, kTimeCells[1]), '.',
                     read_cell(p, kTimeCells[2]), read_cell(p, kTimeCells[3])};
}

// The top row of a gauge bar: every row of the column from it down to 227 fully lit, every
// row above it dark; 228 for an empty column, -1 for anything else.
int bar_top(const DumpPicture& p, int left) {
  int top = 228;
  for (int y = 227; y >= 84; --y) {
    const int lit = p.count(left, y, left + 15, y);
    if (lit == 16 && top == y + 1) {
      top = y;
    } else if (lit != 0) {
      return -1;
    }
  }
  return top;
}
int heat_top(const DumpPicture& p) {
  return bar_top(p, 446);
}
int range_top(const DumpPicture& p) {
  return bar_top(p, 532);
}

// The warning: box frame, the word inside it, the margin of the flash rectangle, state word.
int warning_frame(const DumpPicture& p) {
  return p.count(88, 129, 207, 168) - p.count(96, 137, 199, 160);
}
int warning_word(const DumpPicture& p) {
  return p.count(96, 137, 199, 160);
}
int warning_margin(const DumpPicture& p) {
  return p.count(80, 121, 215, 176) - p.count(88, 129, 207, 168);
}
int flash_rect(const DumpPicture& p) {
  return p.count(80, 121, 215, 176);
}
unsigned state_word(const DumpPicture& p) {
  return p.byte(176, 24) | p.byte(176, 25) << 8;
}

const std::string kToStatus = "a ENTER*16";
std::string fire(const std::string& keys) {
  return kToStatus + " " + keys;
}

class WholeRun : public testing::TestWithParam<Program> {
 protected:
  RunResult run(const std::string& script) {
    RunResult r = run_headless(GetParam(), script);
    EXPECT_EQ(r.exit_status, 0) << "script: " << script;
    return r;
  }
  DumpPicture picture(const std::string& script) { return run(script).picture; }
};

INSTANTIATE_TEST_SUITE_P(BothPrograms, WholeRun, testing::Values(kPanel400, kPanel480),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(WholeRun, SetupScreenIsDrawnCompleteBeforeTheUnitKey) {
  const DumpPicture p = picture("");
  const int frame = p.count(64, 0, 575, 2) + p.count(64, 253, 575, 255) + p.count(64, 3, 66, 252) +
                    p.count(573, 3, 575, 252);
  int labels = 0;
  for (const GroupBands& g : kGroups) {
    const bool upper = g.heading_top == 42;
    labels += p.count(g.x1, upper ? 42 : 149, g.x2, upper ? 75 : 174);
    labels += p.count(g.x1, upper ? 78 : 177, g.x2, upper ? 146 : 252);
  }
  EXPECT_EQ(frame, 4572);
  EXPECT_EQ(labels, 9400);
  EXPECT_EQ(p.count_all(), 21766);
  EXPECT_EQ(p.count(64, 0, 575, 255), 21766) << "pixels outside the drawing area";
}

TEST_P(WholeRun, UnitKeyIgnoresEverythingButLowerCaseAToD) {
  const Grid blank_rings = grid_of(picture(""));
  EXPECT_EQ(difference(grid_of(picture("ENTER SPACE A B C D x 1 ESC TAB #0 #255")), blank_rings),
            "");
  EXPECT_EQ(difference(grid_of(picture("ENTER x D #0 b")), grid_of(picture("b"))), "");
}

// Where each letter stands: set-up screen left and right, status screen left and right.
struct LetterCase {
  const char* key;
  Cell setup_left, setup_right, status_left, status_right;
};
const LetterCase kLetters[] = {
    {"a", {78, 5}, {541, 5}, {87, 11}, {534, 11}},
    {"b", {79, 7}, {542, 7}, {88, 11}, {535, 11}},
    {"c", {78, 7}, {541, 7}, {87, 11}, {534, 11}},
    {"d", {79, 7}, {542, 7}, {88, 11}, {535, 11}},
};

// Whether a and b agree everywhere outside the two 20 x 28 letter boxes.
bool same_outside(const Grid& a, const Grid& b, Cell box1, Cell box2) {
  for (int y = 0; y < kTopRows; ++y) {
    for (int x = 0; x < 640; ++x) {
      const auto in = [&](Cell c) { return x >= c.x && x < c.x + 20 && y >= c.y && y < c.y + 28; };
      if (!in(box1) && !in(box2) &&
          a.lit[static_cast<std::size_t>(y * 640 + x)] !=
              b.lit[static_cast<std::size_t>(y * 640 + x)]) {
        return false;
      }
    }
  }
  return true;
}

// The letter's own pixels in its box: what differs from the same box without a letter.
std::vector<std::uint8_t> letter_in(const DumpPicture& p, const Grid& without, Cell c) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 20; ++x) {
      out.push_back(p.pixel(c.x + x, c.y + y) ^
                    without.lit[static_cast<std::size_t>((c.y + y) * 640 + c.x + x)]);
    }
  }
  return out;
}

int lit_count(const std::vector<std::uint8_t>& pixels) {
  int n = 0;
  for (const std::uint8_t v : pixels) n += v;
  return n;
}

TEST_P(WholeRun, UnitLetterStandsInBothRingsOfBothScreens) {
  Grid setup_base = grid_of(picture(""));
  invert(setup_base, H(1));  // the walk starts as soon as the letter is drawn
  const Grid empty_grid;
  for (const LetterCase& c : kLetters) {
    SCOPED_TRACE(c.key);
    const DumpPicture setup = picture(c.key);
    EXPECT_TRUE(same_outside(grid_of(setup), setup_base, c.setup_left, c.setup_right));
    const auto letter = letter_in(setup, setup_base, c.setup_left);
    EXPECT_GT(lit_count(letter), 100);
    EXPECT_EQ(letter_in(setup, setup_base, c.setup_right), letter);

    // On the status screen the larger ring stays clear of the letter's box.
    const DumpPicture status = picture(std::string(c.key) + " ENTER*16");
    EXPECT_EQ(letter_in(status, empty_grid, c.status_left), letter);
    EXPECT_EQ(letter_in(status, empty_grid, c.status_right), letter);
    EXPECT_EQ(status.count_all() - 2 * lit_count(letter), 15796);
  }
}

struct WalkCase {
  const char* keys;  // after the unit key a
  std::vector<BandRef> inverted;
};

const WalkCase kWalkCases[] = {
    {"", {H(1)}},
    {"SPACE", {H(1)}},
    {"ENTER", {H(1), O(1, 1)}},
    {"ENTER SPACE", {H(1), O(1, 2)}},
    {"ENTER SPACE SPACE", {H(1), O(1, 3)}},
    {"ENTER SPACE*3", {H(1), O(1, 1)}},  // past the last option, the first again
    {"ENTER SPACE ENTER", {O(1, 2), H(2)}},
    {"ENTER ENTER", {O(1, 1), H(2)}},
    {"ENTER ENTER SPACE", {O(1, 1), H(2)}},
    {"ENTER*3", {O(1, 1), H(2), O(2, 1)}},
    {"ENTER*3 SPACE SPACE", {O(1, 1), H(2), O(2, 1)}},  // ARMED cannot be chosen yet
    {"ENTER*4", {O(1, 1), O(2, 1), H(3)}},
    {"ENTER*5 SPACE*3", {O(1, 1), O(2, 1), H(3), O(3, 4)}},
    {"ENTER*5 SPACE*3 ENTER", {O(1, 1), O(2, 1), O(3, 4), H(4)}},  // INTERROGATE taken
    {"ENTER*13", {O(1, 1), O(2, 1), O(3, 1), O(4, 1), O(5, 1), O(6, 1), H(7), O(7, 1)}},
    {"ENTER*14", {O(1, 1), H(2), O(2, 1), O(3, 1), O(4, 1), O(5, 1), O(6, 1), O(7, 1)}},
    {"ENTER*14 SPACE", {O(1, 1), H(2), O(2, 1), O(3, 1), O(4, 1), O(5, 1), O(6, 1), O(7, 1)}},
    {"ENTER*15", {O(1, 1), H(2), O(2, 2), O(3, 1), O(4, 1), O(5, 1), O(6, 1), O(7, 1)}},
    {"ENTER*15 SPACE", {O(1, 1), H(2), O(2, 1), O(3, 1), O(4, 1), O(5, 1), O(6, 1), O(7, 1)}},
    {"ENTER*15 SPACE ENTER ENTER",  // the walk cannot end while SAFE is shown
     {O(1, 1), H(2), O(2, 1), O(3, 1), O(4, 1), O(5, 1), O(6, 1), O(7, 1)}},
    {"ENTER*15 SPACE SPACE", {O(1, 1), H(2), O(2, 2), O(3, 1), O(4, 1), O(5, 1), O(6, 1), O(7, 1)}},
    {"ENTER SPACE ENTER  ENTER ENTER  ENTER SPACE SPACE ENTER  ENTER SPACE ENTER "
     " ENTER SPACE SPACE ENTER  ENTER SPACE ENTER  ENTER SPACE SPACE ENTER",
     {O(1, 2), H(2), O(2, 1), O(3, 3), O(4, 2), O(5, 3), O(6, 2), O(7, 3)}},
};

// Puts a key that no state takes before every key of the script.
std::string with_junk(const std::string& keys) {
  static const char* const kJunk[] = {"x", "1", "ESC", "TAB", "#0", "#255", "A", "a", "#10"};
  std::string out;
  std::size_t i = 0, start = 0;
  while (start < keys.size()) {
    const std::size_t end = keys.find(' ', start);
    const std::string token = keys.substr(start, end - start);
    if (!token.empty()) {
      const std::size_t star = token.find('*');
      const std::string key = token.substr(0, star);
      const int times = star == std::string::npos ? 1 : std::stoi(token.substr(star + 1));
      for (int k = 0; k < times; ++k) out += std::string(kJunk[i++ % 9]) + " " + key + " ";
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out + kJunk[i % 9];
}

TEST_P(WholeRun, SelectionWalkInvertsExactlyTheBandsOfItsState) {
  Grid base = grid_of(picture("a"));
  invert(base, H(1));
  for (const WalkCase& c : kWalkCases) {
    SCOPED_TRACE(c.keys);
    Grid expected = base;
    for (const BandRef& band : c.inverted) invert(expected, band);
    EXPECT_EQ(difference(grid_of(picture(std::string("a ") + c.keys)), expected), "");
    EXPECT_EQ(difference(grid_of(picture("a " + with_junk(c.keys))), expected), "")
        << "with keys no state takes";
  }
}

TEST_P(WholeRun, StatusScreenFollowsTheSixteenthEnter) {
  const DumpPicture p = picture(kToStatus);
  EXPECT_EQ(rounds_shown(p), "500");
  EXPECT_EQ(time_shown(p), "33.33");
  EXPECT_EQ(heat_top(p), 159);
  EXPECT_EQ(range_top(p), 228);
  EXPECT_EQ(flash_rect(p), 0) << "the warning area is empty";
  EXPECT_EQ(p.count(64, 256, 639, p.height() - 1), 0);
  // ARMED shown, then SAFE again: only ENTER on ARMED ends the walk.
  EXPECT_EQ(difference(grid_of(picture("a ENTER*15 SPACE SPACE SPACE SPACE ENTER")), grid_of(p)),
            "");
}

struct CounterCase {
  int steps;
  const char* rounds;
  const char* time;
};
const CounterCase kCounterCases[] = {
    {1, "499", "33.26"},   {350, "150", "10.00"}, {351, "149", " 9.93"}, {400, "100", " 6.66"},
    {401, "099", " 6.60"}, {485, "015", " 1.00"}, {486, "014", " 0.93"}, {490, "010", " 0.66"},
    {491, "009", " 0.60"}, {498, "002", " 0.13"}, {499, "001", " 0.06"},
};

TEST_P(WholeRun, CountersRunDownOneRoundPerTick) {
  for (const CounterCase& c : kCounterCases) {
    SCOPED_TRACE(c.steps);
    const DumpPicture p = picture(fire("SPACE +" + std::to_string(c.steps)));
    EXPECT_EQ(rounds_shown(p), c.rounds);
    EXPECT_EQ(time_shown(p), c.time);
    EXPECT_EQ(range_top(p), 137) << "the bar stays while firing";
    EXPECT_EQ(heat_top(p), c.steps >= 58 ? 101 : 158 - c.steps + 1);
  }
}

TEST_P(WholeRun, EveryStartDrawsANewRangeAndEveryStopErasesIt) {
  struct {
    const char* keys;
    int top;
  } const cases[] = {
      {"SPACE +1", 137}, {"SPACE SPACE", 228}, {"SPACE SPACE SPACE +1", 186},
      {"SPACE*4", 228},  {"SPACE*5 +1", 135},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(range_top(picture(fire(c.keys))), c.top);
  }
}

TEST_P(WholeRun, TempBarCoolsOneRowPerIdleCycleDownToRow158) {
  // Three steps light rows 158, 157 and 156; the first cooling clears the dark row above.
  struct {
    const char* keys;
    int top;
  } const cases[] = {
      {"SPACE +3 SPACE", 156},     {"SPACE +3 SPACE +4", 156},   {"SPACE +3 SPACE +8", 157},
      {"SPACE +3 SPACE +12", 158}, {"SPACE +3 SPACE +100", 158},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const DumpPicture p = picture(fire(c.keys));
    EXPECT_EQ(heat_top(p), c.top);
    EXPECT_EQ(rounds_shown(p), "497");
  }
}

TEST_P(WholeRun, WarningIsDrawnAtFiftyRoundsAndFlashesEveryFourthStep) {
  const DumpPicture at50 = picture(fire("SPACE +450"));
  EXPECT_EQ(rounds_shown(at50), "050");
  EXPECT_EQ(flash_rect(at50), 0) << "the step's poll came before the warning";

  const DumpPicture drawn = picture(fire("SPACE +451"));
  EXPECT_EQ(warning_frame(drawn), 2304);
  EXPECT_EQ(warning_word(drawn), 449);
  EXPECT_EQ(warning_margin(drawn), 0);
  EXPECT_EQ(state_word(drawn), 0x0000u);

  const DumpPicture flashed = picture(fire("SPACE +455"));
  EXPECT_EQ(flash_rect(flashed), 4863);
  EXPECT_EQ(state_word(flashed), 0xFFFFu);
  for (int y = 121; y <= 176; ++y) {
    for (int x = 80; x <= 215; ++x) ASSERT_NE(flashed.pixel(x, y), drawn.pixel(x, y));
  }
  const DumpPicture twice = picture(fire("SPACE +459"));
  EXPECT_EQ(state_word(twice), 0x0000u);
  EXPECT_EQ(warning_frame(twice), 2304);
  EXPECT_EQ(warning_word(twice), 449);

  // Below 50 rounds every idle cycle flashes once.
  EXPECT_EQ(state_word(picture(fire("SPACE +455 SPACE"))), 0xFFFFu);
  EXPECT_EQ(state_word(picture(fire("SPACE +455 SPACE +4"))), 0x0000u);
  EXPECT_EQ(state_word(picture(fire("SPACE +455 SPACE +8"))), 0xFFFFu);
}

TEST_P(WholeRun, FullRunEndsWithTheWarningInvertedAndTheBarCooled) {
  const DumpPicture last_step = picture(fire("SPACE +499"));
  EXPECT_EQ(state_word(last_step), 0x0000u) << "twelve flashes leave it normal";
  EXPECT_EQ(heat_top(last_step), 101) << "heat stops at its limit";

  // The closing keys come due only after the last step's poll, at tick 500.
  const RunResult ended = run(fire("SPACE +501"));  // stops at the first closing key
  const DumpPicture& p = ended.picture;
  EXPECT_EQ(rounds_shown(p), "000");
  EXPECT_EQ(time_shown(p), " 0.00");
  EXPECT_EQ(state_word(p), 0xFFFFu);
  EXPECT_EQ(flash_rect(p), 4863);
  EXPECT_EQ(range_top(p), 137) << "a run that ends without a stop leaves the bar";
  EXPECT_EQ(heat_top(p), 158) << "the bar cools to row 158 before the closing keys";

  // Left inverted by the idle flashes, the warning stays so; the bar cools from row 157.
  const DumpPicture from157 = picture(fire("SPACE +499 SPACE +300 SPACE"));
  EXPECT_EQ(rounds_shown(from157), "000");
  EXPECT_EQ(state_word(from157), 0xFFFFu);
  EXPECT_EQ(heat_top(from157), 158);
  EXPECT_EQ(range_top(from157), 186) << "the second start's bar stays after the last round";
}

TEST_P(WholeRun, TwoClosingKeysBlankTheScreenAndExitWithZero) {
  const DumpPicture one_key = picture(fire("SPACE +501 x"));
  EXPECT_GT(one_key.count_all(), 0);
  for (const char* keys : {"SPACE +501 x y", "SPACE +501 ENTER SPACE ESC a"}) {
    SCOPED_TRACE(keys);
    const RunResult r = run(fire(keys));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.picture.count_all(), 0);
  }
}

// A stop on the step that reaches 50 rounds still puts the warning up.
TEST_P(WholeRun, StopAtFiftyRoundsStillDrawsTheWarning) {
  const DumpPicture stopped = picture(fire("SPACE +450 SPACE"));
  EXPECT_EQ(rounds_shown(stopped), "050");
  EXPECT_EQ(range_top(stopped), 228);
  EXPECT_EQ(warning_frame(stopped), 2304);
  EXPECT_EQ(warning_word(stopped), 449);
  EXPECT_EQ(warning_margin(stopped), 0);
  const DumpPicture flashed = picture(fire("SPACE +450 SPACE SPACE +5"));
  EXPECT_EQ(flash_rect(flashed), 4863);
}

// The 238th start of the range generator gives the highest top, row 84; its erase must not
// leave that row lit.
TEST_P(WholeRun, RangeBarToppedAtRow84IsErasedWhole) {
  const DumpPicture drawn = picture(fire("SPACE*475 +1"));
  EXPECT_EQ(range_top(drawn), 84);
  const DumpPicture erased = picture(fire("SPACE*476"));
  EXPECT_EQ(erased.count(532, 84, 547, 227), 0);
}

TEST(WholeRunBothPrograms, ShowTheSameTopRowsForTheSameKeys) {
  for (const std::string& script :
       {std::string(""), std::string("c ENTER SPACE ENTER ENTER ENTER ENTER SPACE"),
        fire("SPACE +3 SPACE +9"), fire("SPACE +455"), fire("SPACE +499 SPACE +40"),
        fire("SPACE +501")}) {
    SCOPED_TRACE(script);
    const RunResult a = run_headless(kPanel400, script);
    const RunResult b = run_headless(kPanel480, script);
    EXPECT_EQ(a.exit_status, 0);
    EXPECT_EQ(b.exit_status, 0);
    EXPECT_EQ(difference(grid_of(a.picture), grid_of(b.picture)), "");
    EXPECT_EQ(a.picture.count(0, 256, 639, 399), 0);
    EXPECT_EQ(b.picture.count(0, 256, 639, 479), 0);
  }
}

}  // namespace
}  // namespace panel::e2e
