// The terminal host and its canvas through the face every output kind shares: only the
// watched bytes count, only the rows that changed are drawn, and a canvas that is still
// settling is drawn again with display memory standing still, each draw told the host's clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/canvases/terminal_canvas.h"
#include "platform/terminal/session/terminal_host.h"
#include "tests/support/fake_terminal.h"

namespace panel {
namespace {

using testing::FakeTerminal;

struct Draw {
  std::vector<int> rows;
  bool whole = false;
  int columns = 0;  // of the terminal the canvas was aimed at
  int rows_of_cells = 0;
  HostClock::time_point at{};
  friend bool operator==(const Draw&, const Draw&) = default;
};

// Watches bytes 2 and 3 of rows 0 to 3, writes one byte a draw, and settles after as many
// draws as it is told.
class RecordingCanvas final : public TerminalCanvas {
 public:
  explicit RecordingCanvas(std::vector<Draw>& draws) : draws_(draws) {}

  WatchedBytes watched() const override { return {2, 2, 4}; }
  bool settling() const override { return TerminalCanvas::settling() || settling_draws > 0; }

  int settling_draws = 0;

 private:
  void draw_picture(const ScreenChange& change) override {
    draws_.push_back({{change.rows.begin(), change.rows.end()},
                      change.whole,
                      terminal_size().columns,
                      terminal_size().rows,
                      change.at});
    frame() += 'd';
    if (settling_draws > 0) --settling_draws;
  }

  std::vector<Draw>& draws_;
};

// The host on a clock of the test's own.
class ClockedHost final : public TerminalHost {
 public:
  ClockedHost(TerminalPort& terminal, ScreenView view, std::unique_ptr<TerminalCanvas> canvas,
              const HostClock::time_point& clock)
      : TerminalHost(terminal, std::move(view), std::move(canvas)), clock_(clock) {}
  HostClock::time_point now() const override { return clock_; }

 private:
  const HostClock::time_point& clock_;
};

TEST(CanvasOutput, TheHostDrawsTheWatchedRowsThatChangedAndAgainWhileTheCanvasSettles) {
  std::vector<std::uint8_t> memory(std::size_t{8} * 6);  // 64 x 6, eight bytes a row
  ScreenView view{memory, 64, 6, {}};
  for (std::size_t y = 0; y < 6; ++y) view.row_offsets.push_back(y * 8);
  FakeTerminal terminal({100, 30});
  std::vector<Draw> draws;
  auto owned = std::make_unique<RecordingCanvas>(draws);
  RecordingCanvas& canvas = *owned;
  HostClock::time_point clock = HostClock::time_point{} + std::chrono::hours{1};
  ClockedHost host(terminal, view, std::move(owned), clock);
  const TerminalSize size = terminal.size();
  const auto draw = [&](std::vector<int> rows, bool whole) {
    return Draw{std::move(rows), whole, size.columns, size.rows, clock};
  };

  // The first frame is whole, every watched row in it, aimed at the terminal's size.
  ASSERT_TRUE(host.picture().due());
  host.picture().draw();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], draw({0, 1, 2, 3}, true));
  EXPECT_EQ(terminal.frames, std::vector<std::string>{"d"});

  struct Step {
    const char* what;
    std::vector<std::size_t> flipped;  // bytes of memory changed before the look
    int settling_draws;                // the canvas is told before the look
    bool changed;                      // what the host then says
    std::vector<int> rows;             // and the rows the draw gets, when it draws
  };
  // clang-format off
  const Step steps[] = {
    {"nothing changed",                 {},                 0, false, {}},
    {"a watched byte of row 1",         {1 * 8 + 3},        0, true,  {1}},
    {"a byte left of the watched ones", {2 * 8 + 1},        0, false, {}},
    {"a byte right of them",            {2 * 8 + 4},        0, false, {}},
    {"a byte of a row not watched",     {5 * 8 + 2},        0, false, {}},
    {"rows 3 and 0 at once",            {3 * 8 + 3, 0 + 2}, 0, true,  {0, 3}},
    {"settling, memory still",          {},                 2, true,  {}},
    {"settling, its last draw",         {},                 0, true,  {}},
    {"settled",                         {},                 0, false, {}},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    clock += std::chrono::milliseconds{16};
    for (const std::size_t byte : step.flipped) memory[byte] ^= 0x10;
    if (step.settling_draws > 0) canvas.settling_draws = step.settling_draws;
    ASSERT_EQ(host.picture().due(), step.changed);
    if (!step.changed) continue;
    const std::size_t before = draws.size();
    host.picture().draw();
    ASSERT_EQ(draws.size(), before + 1);
    EXPECT_EQ(draws.back(), draw(step.rows, false));
  }
}

}  // namespace
}  // namespace panel
