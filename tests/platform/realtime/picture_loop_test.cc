// The one picture loop on a virtual clock, over an output that notes what it is handed: at most
// one draw a refresh, only the rows that changed, whole when the output was uncovered, every row
// once forgotten or laid out anew, and an output that settles drawn again until it has.
#include "platform/realtime/picture_loop.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>
#include <vector>

namespace panel {
namespace {

using std::chrono::milliseconds;

struct Drawn {
  std::vector<int> rows;
  bool whole = false;
  milliseconds at{};
  friend bool operator==(const Drawn&, const Drawn&) = default;
};

// Every byte of its picture watched; it finds what it is told at each fit, and settles after
// as many draws as it is told.
class NotingOutput final : public ScreenOutput {
 public:
  explicit NotingOutput(const HostClock::time_point& start) : start_(start) {}

  WatchedBytes watched() const override { return {0, 1, 4}; }
  OutputFit fit() override { return fits; }
  void draw(const ScreenChange& change) override {
    drawn = Drawn{{change.rows.begin(), change.rows.end()},
                  change.whole,
                  std::chrono::duration_cast<milliseconds>(change.at - start_)};
    if (settling_draws > 0) --settling_draws;
  }
  bool settling() const override { return settling_draws > 0; }

  OutputFit fits = OutputFit::Same;
  int settling_draws = 0;
  std::optional<Drawn> drawn;

 private:
  const HostClock::time_point& start_;
};

TEST(PictureLoop, DrawsWhatChangedAtMostOnceARefresh) {
  // Four rows of one byte, out of order in memory as the interleaved display has them.
  std::array<std::uint8_t, 4> memory{};
  const ScreenView view{memory, 8, 4, {2, 0, 3, 1}};
  const HostClock::time_point start = HostClock::time_point{} + std::chrono::hours{1};
  HostClock::time_point now = start;
  NotingOutput output(start);
  PictureLoop picture(
      view, output, [&now] { return now; }, milliseconds{10});

  struct Step {
    const char* what;
    int at;                    // ms from the start
    std::vector<int> flipped;  // rows whose byte flips before the look
    char told;                 // w: shown whole, f: forgotten
    int settling_draws;        // the output is told before the look
    OutputFit fits;
    std::optional<Drawn> drawn;  // what the output is handed, if it draws
    int wake;                    // ms: the wake a 1000 ms deadline leaves
  };
  using F = OutputFit;
  // clang-format off
  const Step steps[] = {
    {"the first look: every row, whole",    0,   {},     ' ', 0, F::Same,   Drawn{{0, 1, 2, 3}, true, milliseconds{0}},   1000},
    {"nothing changed",                     20,  {},     ' ', 0, F::Same,   std::nullopt,                                 1000},
    {"a row changed",                       20,  {2},    ' ', 0, F::Same,   Drawn{{2}, false, milliseconds{20}},          1000},
    {"another within the refresh waits",    25,  {1},    ' ', 0, F::Same,   std::nullopt,                                 30},
    {"and goes up at the refresh",          30,  {},     ' ', 0, F::Same,   Drawn{{1}, false, milliseconds{30}},          1000},
    {"changed and back before the look",    45,  {3, 3}, ' ', 0, F::Same,   std::nullopt,                                 1000},
    {"uncovered: whole, the changed rows",  50,  {0},    'w', 0, F::Same,   Drawn{{0}, true, milliseconds{50}},           1000},
    {"uncovered, nothing changed",          60,  {},     'w', 0, F::Same,   Drawn{{}, true, milliseconds{60}},            1000},
    {"settling: drawn, memory still",       70,  {},     ' ', 2, F::Same,   Drawn{{}, false, milliseconds{70}},           1000},
    {"settling, early for its refresh",     75,  {},     ' ', 0, F::Same,   std::nullopt,                                 80},
    {"settling, its last draw",             80,  {},     ' ', 0, F::Same,   Drawn{{}, false, milliseconds{80}},           1000},
    {"settled",                             90,  {},     ' ', 0, F::Same,   std::nullopt,                                 1000},
    {"forgotten: every row, whole",         100, {},     'f', 0, F::Same,   Drawn{{0, 1, 2, 3}, true, milliseconds{100}}, 1000},
    {"the output cannot draw",              110, {1},    ' ', 0, F::Unable, std::nullopt,                                 1000},
    {"it can again: the row that waited",   120, {},     ' ', 0, F::Same,   Drawn{{1}, false, milliseconds{120}},         1000},
    {"laid out anew: every row, whole",     130, {2},    ' ', 0, F::Anew,   Drawn{{0, 1, 2, 3}, true, milliseconds{130}}, 1000},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    now = start + milliseconds{step.at};
    for (const int row : step.flipped) memory[view.row_offsets[static_cast<std::size_t>(row)]] ^= 1;
    if (step.told == 'w') picture.show_whole();
    if (step.told == 'f') picture.forget();
    if (step.settling_draws > 0) output.settling_draws = step.settling_draws;
    output.fits = step.fits;
    output.drawn.reset();
    HostClock::time_point wake = start + milliseconds{1000};
    picture.show(now, wake);
    EXPECT_EQ(output.drawn, step.drawn);
    EXPECT_EQ(wake, start + milliseconds{step.wake});
  }
}

}  // namespace
}  // namespace panel
