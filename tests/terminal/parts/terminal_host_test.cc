// The terminal host on a virtual clock: how long a lone ESC waits for the rest of a sequence
// before it is the Escape key.
#include "platform/terminal/terminal_host.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/realtime/realtime_services.h"
#include "tests/support/fake_terminal.h"

namespace panel {
namespace {

using std::chrono::milliseconds;

using testing::FakeTerminal;
using testing::VirtualClock;

class VirtualClockHost final : public TerminalHost {
 public:
  VirtualClockHost(VirtualClock& clock, TerminalPort& terminal, ScreenView screen)
      : TerminalHost(terminal, std::move(screen), Phosphor::White), clock_(clock) {}
  HostClock::time_point now() const override { return clock_.now; }

 private:
  VirtualClock& clock_;
};

// A blank linear display memory of 640 x 256.
struct BlankScreen {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(std::size_t{80} * 256);
  ScreenView view() const {
    ScreenView v{memory, 640, 256, {}};
    for (std::size_t y = 0; y < 256; ++y) v.row_offsets.push_back(y * 80);
    return v;
  }
};

struct Key {
  milliseconds at;
  std::uint8_t code;
  friend bool operator==(const Key&, const Key&) = default;
};

void PrintTo(const Key& key, std::ostream* os) {
  *os << int{key.code} << " at " << key.at.count() << " ms";
}

TEST(TerminalHost, ALoneEscapeWaitsFiftyMillisecondsForTheRestOfASequence) {
  constexpr std::uint8_t kArrow = kUntakenKey;
  struct Case {
    const char* what;
    std::vector<FakeTerminal::Sent> sent;
    int poll_every_ms;
    std::vector<Key> keys;
  };
  // clang-format off
  const Case cases[] = {
    {"a lone ESC",                        {{milliseconds{0}, "\x1b"}},                       1,
     {{milliseconds{50}, 27}}},
    {"a lone ESC typed later",            {{milliseconds{20}, "\x1b"}},                      1,
     {{milliseconds{70}, 27}}},
    {"an arrow in one read",              {{milliseconds{0}, "\x1b[A"}},                     1,
     {{milliseconds{0}, kArrow}}},
    {"an arrow split, the rest in time",  {{milliseconds{0}, "\x1b"}, {milliseconds{49}, "[A"}}, 1,
     {{milliseconds{49}, kArrow}}},
    {"an arrow split, the rest too late", {{milliseconds{0}, "\x1b"}, {milliseconds{50}, "[A"}}, 1,
     {{milliseconds{50}, 27}, {milliseconds{50}, '['}, {milliseconds{50}, 'A'}}},
    {"Alt with a key",                    {{milliseconds{0}, "\x1b"}, {milliseconds{30}, "a"}},  1,
     {{milliseconds{30}, kArrow}}},
    {"two Escape keys",                   {{milliseconds{0}, "\x1b"}, {milliseconds{10}, "\x1b"}}, 1,
     {{milliseconds{60}, 27}, {milliseconds{60}, 27}}},
    // Read late: Escape stays a key of its own, and the arrow after it is another.
    {"Escape, then an arrow 60 ms later", {{milliseconds{0}, "\x1b"}, {milliseconds{60}, "\x1b[A"}}, 35,
     {{milliseconds{70}, 27}, {milliseconds{70}, kArrow}}},
    {"a plain key waits for nothing",     {{milliseconds{5}, "b"}},                          1,
     {{milliseconds{5}, 'b'}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    FakeTerminal terminal({300, 80}, c.sent);
    VirtualClock& clock = terminal.clock;
    const BlankScreen screen;
    VirtualClockHost host(clock, terminal, screen.view());
    std::vector<Key> keys;
    for (int t = 0; t <= 150; t += c.poll_every_ms) {
      clock.now = clock.start + milliseconds{t};
      TypeAhead typed;
      host.poll_input(typed);
      while (!typed.empty()) keys.push_back({milliseconds{t}, typed.take()});
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// A run waiting for a key sleeps no longer than the ESC's wait, and then reads Escape.
TEST(TerminalHost, AWaitForAKeyEndsWhenALoneEscapeBecomesTheEscapeKey) {
  struct Case {
    std::vector<FakeTerminal::Sent> sent;
    std::uint8_t key;
    milliseconds read_at;
  };
  const Case cases[] = {
      {{{milliseconds{10}, "\x1b"}}, 27, milliseconds{60}},
      {{{milliseconds{10}, "\x1b"}, {milliseconds{40}, "[B"}}, kUntakenKey, milliseconds{40}},
  };
  for (const Case& c : cases) {
    FakeTerminal terminal({300, 80}, c.sent);
    VirtualClock& clock = terminal.clock;
    const BlankScreen screen;
    VirtualClockHost host(clock, terminal, screen.view());
    RealtimeServices pc(host, {}, 0);
    EXPECT_EQ(pc.read_key_wait(), c.key);
    EXPECT_EQ(clock.since_start(), c.read_at);
  }
}

}  // namespace
}  // namespace panel
