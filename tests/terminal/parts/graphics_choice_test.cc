// What auto takes from the terminal's answers, its size and the environment; and the answers
// read out of what a terminal sends back, keys typed meanwhile kept.
#include "platform/terminal/input/graphics_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/input/terminal_queries.h"

namespace panel {
namespace {

constexpr TerminalSize kSmall{80, 24, 720, 432};
constexpr TerminalSize kLarge{300, 80, 1800, 1040};
constexpr TerminalSize kSmallNoPixels{80, 24, 0, 0};
constexpr TerminalSize kLargeNoPixels{300, 80, 0, 0};

TEST(GraphicsChoice, KittyThenSixelThenBrailleWhereItFitsThenSymbolsWhereTheyReadElseText) {
  const TerminalAnswers none{};
  const TerminalAnswers plain{true, false, false, {}};
  const TerminalAnswers sixel{true, true, false, {}};
  const TerminalAnswers kitty{true, false, true, {}};
  const TerminalAnswers both{true, true, true, {}};
  const TerminalAnswers sixel_cell{true, true, false, {10, 20}};
  const TerminalHints plain_env{"xterm-256color", "", false, false};
  const TerminalHints kitty_env{"xterm-kitty", "", true, false};
  const TerminalHints tmux_env{"tmux-256color", "", false, true};
  struct Case {
    const char* what;
    TerminalAnswers answers;
    TerminalSize size;
    TerminalHints hints;
    Graphics expected;
  };
  // clang-format off
  const Case cases[] = {
    {"kitty graphics answered",               kitty,      kSmall,          plain_env, Graphics::Kitty},
    {"kitty before sixel",                    both,       kSmall,          plain_env, Graphics::Kitty},
    {"sixel among the attributes",            sixel,      kSmall,          plain_env, Graphics::Sixel},
    {"sixel, cell size from a query",         sixel_cell, kSmallNoPixels,  plain_env, Graphics::Sixel},
    {"sixel without any pixel size, small",   sixel,      kSmallNoPixels,  plain_env, Graphics::Text},
    {"sixel without any pixel size, large",   sixel,      kLargeNoPixels,  plain_env, Graphics::Braille},
    {"neither, large",                        plain,      kLarge,          plain_env, Graphics::Braille},
    {"neither, exactly 256 x 64",             plain,      {256, 64, 0, 0}, plain_env, Graphics::Braille},
    {"neither, a column short",               plain,      {255, 64, 0, 0}, plain_env, Graphics::Symbols},
    {"neither, 200 x 56: the table reads",    plain,      {200, 56, 0, 0}, plain_env, Graphics::Symbols},
    {"neither, a column short of that",       plain,      {199, 56, 0, 0}, plain_env, Graphics::Text},
    {"neither, a row short of that",          plain,      {200, 55, 0, 0}, plain_env, Graphics::Text},
    {"neither, small",                        plain,      kSmall,          plain_env, Graphics::Text},
    {"the environment is only a hint",        plain,      kSmall,          kitty_env, Graphics::Text},
    {"no answer: the environment names kitty", none,      kSmall,          kitty_env, Graphics::Kitty},
    {"no answer, no hint",                    none,       kSmall,          plain_env, Graphics::Text},
    {"tmux: no images, small",                both,       kSmall,          tmux_env,  Graphics::Text},
    {"tmux: no images, 200 x 56",             both,       {200, 56, 0, 0}, tmux_env,  Graphics::Symbols},
    {"tmux: no images, large",                both,       kLarge,          tmux_env,  Graphics::Braille},
  };
  // clang-format on
  for (const Case& c : cases) {
    const GraphicsChoice choice = choose_graphics(c.answers, c.size, c.hints);
    EXPECT_EQ(name_of(kGraphicsNames, choice.graphics), name_of(kGraphicsNames, c.expected))
        << c.what;
    EXPECT_FALSE(choice.reason.empty()) << c.what;
  }
}

TEST(GraphicsChoice, TheTerminalsQuirksComeFromItsNames) {
  struct Case {
    TerminalHints hints;
    bool sextants, kitty, multiplexer, asked;
  };
  // clang-format off
  const Case cases[] = {
    //  TERM              TERM_PROGRAM  kitty window  TMUX/STY     sextants kitty  multiplexer asked
    {{"xterm-kitty",      "",           false,        false},      true,    true,  false,      true},
    {{"xterm-256color",   "",           true,         false},      true,    false, false,      true},
    {{"xterm-256color",   "kitty",      false,        false},      true,    true,  false,      true},
    {{"foot-extra",       "",           false,        false},      true,    false, false,      true},
    {{"xterm-256color",   "WezTerm",    false,        false},      true,    false, false,      true},
    {{"xterm-256color",   "",           false,        false},      false,   false, false,      true},
    {{"tmux-256color",    "tmux",       false,        true},       false,   false, true,       false},
    {{"screen.xterm-256color", "",      false,        true},       false,   false, true,       false},
    {{"xterm-kitty",      "",           true,         true},       false,   true,  false,      false},
    {{"dumb",             "",           false,        false},      false,   false, false,      false},
    {{"dumber",           "",           false,        false},      false,   false, false,      true},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TerminalQuirks quirks = quirks_of(c.hints);
    const std::string what = c.hints.term + " " + c.hints.term_program;
    EXPECT_EQ(draws_sextants(c.hints), c.sextants) << what;
    EXPECT_EQ(quirks.kitty, c.kitty) << what;
    EXPECT_EQ(quirks.multiplexer, c.multiplexer) << what;
    EXPECT_EQ(may_ask(c.hints), c.asked) << what;
  }
}

TEST(TerminalQueries, AnswersAreTakenOutAndTypedKeysKept) {
  struct Case {
    const char* what;
    std::string bytes;
    TerminalAnswers expected;
    std::string typed;
  };
  // clang-format off
  const Case cases[] = {
    {"xterm as a VT340",    "\x1b[6;13;6t\x1b[4;520;720t\x1b[?63;1;2;4;6;9;15;22c",
                            {true, true, false, {6, 13}}, ""},
    {"kitty",               "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[4;396;639t\x1b[?62;c",
                            {true, false, true, {9, 18}}, ""},
    {"a refusal of kitty graphics", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c",
                            {true, false, false, {}}, ""},
    {"tmux",                "\x1b[?1;2c",                                 {true, false, false, {}}, ""},
    {"the area only: cells made of it", "\x1b[4;480;800t\x1b[?62c",       {true, false, false, {10, 20}}, ""},
    {"4 as a class is no sixel", "\x1b[?64;1c",                           {true, false, false, {}}, ""},
    {"keys typed around the answers", "a\x1b[?62;4c\r",                   {true, true, false, {}}, "a\r"},
    {"an arrow key stays a key", "\x1b[A\x1b[?62c",                       {true, false, false, {}}, "\x1b[A"},
    {"nothing answered yet", "\x1b[?62;",                                 {false, false, false, {}}, "\x1b[?62;"},
    {"another image's answer", "\x1b_Gi=310;OK\x1b\\\x1b[?62c",           {true, false, false, {}}, ""},
    {"numbers too large for any cell", "\x1b[6;99999999999;8t\x1b[?62c",  {true, false, false, {}}, ""},
    {"Ctrl+PageDown is a key", "\x1b[6;5~\x1b[?62c",                     {true, false, false, {}}, "\x1b[6;5~"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const ReadAnswers read = read_answers(c.bytes, {80, 24, 0, 0});
    EXPECT_EQ(read.answers.attributes, c.expected.attributes) << c.what;
    EXPECT_EQ(read.answers.sixel, c.expected.sixel) << c.what;
    EXPECT_EQ(read.answers.kitty, c.expected.kitty) << c.what;
    EXPECT_EQ(read.answers.cell, c.expected.cell) << c.what;
    EXPECT_EQ(joined(read.typed), c.typed) << c.what;
  }
}

// head, then pad to make it length bytes with tail.
std::string answer_of(std::string_view head, char pad, std::string_view tail, std::size_t length) {
  return std::string(head) + std::string(length - head.size() - tail.size(), pad) +
         std::string(tail);
}

// Answers as long as one may be, and a byte or two longer, split at every byte, the rest
// much later: what is an answer is one wherever it was cut, and what is too long is typed
// with the times its bytes came, never held beyond the longest answer.
TEST(TerminalQueries, AnAnswerAtTheLongestIsTheSameWhereverItIsSplit) {
  struct Case {
    const char* what;
    std::string bytes;
    TerminalAnswers expected;
    std::size_t typed;  // how many of the first bytes are typed
  };
  const std::string attributes = "\x1b[?62c";
  const std::string kitty_head = "\x1b_Gi=31,a=";
  const std::string kitty_ok = ";OK\x1b\\";
  const std::string sixel = ";4c";
  const std::size_t longest = kLongestAnswer;
  // clang-format off
  const Case cases[] = {
    {"kitty's answer as long as an answer may be",
     answer_of(kitty_head, '9', kitty_ok, longest) + attributes,
     {true, false, true, {}}, 0},
    {"kitty's answer a byte too long",
     answer_of(kitty_head, '9', kitty_ok, longest + 1) + attributes,
     {true, false, false, {}}, longest + 1},
    {"kitty's answer ended just past the longest",
     answer_of(kitty_head, '9', kitty_ok, longest + 2) + attributes,
     {true, false, false, {}}, longest + 2},
    {"device attributes as long as an answer may be",
     answer_of("\x1b[?62", ';', sixel, longest),
     {true, true, false, {}}, 0},
    {"device attributes a byte too long",
     answer_of("\x1b[?62", ';', sixel, longest + 1) + attributes,
     {true, false, false, {}}, longest + 1},
  };
  // clang-format on
  const HostClock::time_point first{};
  const HostClock::time_point rest = first + std::chrono::seconds(10);
  for (const Case& c : cases) {
    const std::string_view bytes = c.bytes;
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
      const std::string what = std::string(c.what) + ", split after " + std::to_string(split);
      AnswerReader reader({80, 24, 0, 0});
      TypedBytes typed;
      reader.feed(bytes.substr(0, split), first, typed);
      EXPECT_LE(reader.held(), kLongestAnswer) << what;
      reader.feed(bytes.substr(split), rest, typed);
      reader.end_of_input(typed);
      EXPECT_EQ(reader.answers().attributes, c.expected.attributes) << what;
      EXPECT_EQ(reader.answers().sixel, c.expected.sixel) << what;
      EXPECT_EQ(reader.answers().kitty, c.expected.kitty) << what;
      // The typed bytes each with the time of the piece they came in, in seconds.
      std::vector<std::pair<long, std::string>> expected, runs;
      const std::size_t early = std::min(split, c.typed);
      if (early > 0) expected.emplace_back(0, bytes.substr(0, early));
      if (c.typed > early) expected.emplace_back(10, bytes.substr(early, c.typed - early));
      for (const TypedRun& run : typed) {
        runs.emplace_back(std::chrono::duration_cast<std::chrono::seconds>(run.at - first).count(),
                          run.bytes);
      }
      EXPECT_EQ(runs, expected) << what;
    }
  }
}

}  // namespace
}  // namespace panel
