// The terminal host on a virtual clock: how long a lone ESC waits for the rest of a sequence
// before it is the Escape key, and the terminal's answers that come after the run started.
#include "platform/terminal/session/terminal_host.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/realtime/realtime_services.h"
#include "platform/terminal/canvases/braille_canvas.h"
#include "platform/terminal/input/terminal_queries.h"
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
  // After the terminal was asked what it can show.
  VirtualClockHost(VirtualClock& clock, TerminalPort& terminal, const ScreenView& screen,
                   ReadAnswers read)
      : TerminalHost(terminal, screen, std::make_unique<BrailleCanvas>(screen, Phosphor::White),
                     read.typed, std::move(read.late)),
        clock_(clock) {}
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

// Bytes a byte at a time, the first at `from`, one every `every`.
std::vector<FakeTerminal::Sent> dribbled(std::string_view bytes, milliseconds from,
                                         milliseconds every) {
  std::vector<FakeTerminal::Sent> sent;
  for (const char c : bytes) {
    sent.push_back({from, std::string(1, c)});
    from += every;
  }
  return sent;
}

// The queries go out at 0 and the run starts when the device attributes come back or 200 ms
// have passed; whatever of an answer comes later is no key, and what the user types is.
TEST(TerminalHost, AnAnswerThatComesAfterTheWaitIsNoKey) {
  using M = milliseconds;
  constexpr std::uint8_t kSequence = kUntakenKey;
  struct Case {
    const char* what;
    std::vector<FakeTerminal::Sent> sent;
    std::vector<Key> keys;
  };
  // clang-format off
  const Case cases[] = {
    {"all in the wait",                {{M{30}, "\x1b[6;16;8t\x1b[?62;4c"}},                 {}},
    {"a sixel answer late",            {{M{500}, "\x1b[?63;1;2;4;6;9;15;22c"}},               {}},
    {"an answer long after the wait",  {{M{1600}, "\x1b[?62c"}},                           {}},
    {"dribbled a byte at a time",      dribbled("\x1b[6;16;8t\x1b[4;384;640t\x1b[?62;4c", M{100}, M{30}), {}},
    {"a device control string late",   {{M{250}, "\x1bP1$r0m"}, {M{400}, "\x1b\\\x1b[?62c"}}, {}},
    {"keys after a late answer",       {{M{250}, "a"}, {M{300}, "\x1b[?62c"}, {M{320}, "b"}},
     {{M{250}, 'a'}, {M{320}, 'b'}}},
    {"an arrow while answers are due", {{M{300}, "\x1b[A"}},                                {{M{300}, kSequence}}},
    {"Alt with a key while answers are due", {{M{300}, "\x1bp"}},                           {{M{300}, kSequence}}},
    // The user's Escape: with no query outstanding it is the key after its wait, as ever; while
    // one is, it waits for the byte that shows it begins no answer, and is the key it was.
    {"Escape after the last answer came", {{M{100}, "\x1b[?62c"}, {M{400}, "\x1b"}},        {{M{450}, 27}}},
    {"Escape while answers are due, then a key", {{M{300}, "\x1b"}, {M{900}, "b"}},        {{M{900}, 27}, {M{900}, 'b'}}},
    {"Escape while answers are due, then the answer",
                                       {{M{300}, "\x1b"}, {M{1700}, "\x1b[?62;22c"}},          {{M{1700}, 27}}},
    // What proves to be no answer is the keys it would have been.
    {"an ESC that no answer follows",  {{M{150}, "\x1b"}, {M{1700}, "c"}},                  {{M{1700}, 27}, {M{1700}, 'c'}}},
    {"an answer cut by a byte that ends none", {{M{150}, "\x1b[?62;22"}, {M{1700}, "\x18"}},
     {{M{1700}, kSequence}, {M{1700}, 0x18}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    FakeTerminal terminal({300, 80}, c.sent);
    VirtualClock& clock = terminal.clock;
    const BlankScreen screen;
    ReadAnswers read = ask_terminal(terminal, [&clock] { return clock.now; });
    EXPECT_LE(clock.since_start(), M{200}) << c.what;
    VirtualClockHost host(clock, terminal, screen.view(), std::move(read));
    std::vector<Key> keys;
    for (M t = clock.since_start(); t <= M{2000}; t += M{10}) {
      clock.now = clock.start + t;
      TypeAhead typed;
      host.poll_input(typed);
      while (!typed.empty()) keys.push_back({t, typed.take()});
    }
    EXPECT_EQ(keys, c.keys) << c.what;
  }
}

// An answer split at any byte, its first part in the wait and the rest however late: a run
// waiting for a key sleeps through it and wakes for the key typed after it, and for nothing
// more. "ESC" at 150 ms and "[?62;22c" at 1.7 s once named unit C.
TEST(TerminalHost, AnAnswerSplitAnywhereIsNoKeyHoweverLateItsRestComes) {
  using M = milliseconds;
  const std::string_view answers[] = {
      "\x1b[?62;22c",
      "\x1b_Gi=31;OK\x1b\\\x1b[6;16;8t\x1b[?62;4c",
  };
  // After the first part, at 150 ms; 1550 ms brings the rest at 1.7 s.
  const M delays[] = {M{150}, M{1550}, M{10'000}, M{600'000}};
  for (const std::string_view answer : answers) {
    for (std::size_t split = 1; split < answer.size(); ++split) {
      for (const M delay : delays) {
        const M typed_at = M{150} + delay + M{100};
        FakeTerminal terminal({300, 80}, {{M{150}, std::string(answer.substr(0, split))},
                                          {M{150} + delay, std::string(answer.substr(split))},
                                          {typed_at, "b"}});
        VirtualClock& clock = terminal.clock;
        const BlankScreen screen;
        ReadAnswers read = ask_terminal(terminal, [&clock] { return clock.now; });
        VirtualClockHost host(clock, terminal, screen.view(), std::move(read));
        RealtimeServices pc(host, {}, 0);
        const std::string what = "split after " + std::to_string(split) + " bytes of " +
                                 std::to_string(answer.size()) + ", the rest " +
                                 std::to_string(delay.count()) + " ms later";
        EXPECT_EQ(pc.read_key_wait(), 'b') << what;
        EXPECT_EQ(clock.since_start(), typed_at) << what;
        // Nothing is left to wake for: no key, no byte held for one.
        EXPECT_THROW(pc.read_key_wait(), testing::SleptForever) << what;
      }
    }
  }
}

}  // namespace
}  // namespace panel
