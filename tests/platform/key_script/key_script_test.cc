/*
 * Checks parse_key_script against tables of script texts: what a good script turns into, and which
 * token a bad one is refused for. The parser returns a variant, so each test first asserts which
 * alternative it holds and then reads the KeyScript or the KeyScriptError from it. Expected keys
 * are written as pairs of code and pause, and keys_of brings a parsed script into that form. The
 * remaining tests cover spell_key, whose tokens must read back as the same codes, and describe,
 * which turns an error into one message.
 */
#include "platform/key_script/key_script.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace panel {
namespace {

using Keys = std::vector<std::pair<int, std::uint32_t>>;  // code, pause before

// Flattens the script into plain pairs, which compare with == as whole vectors and can be written
// as brace lists in the tables.
Keys keys_of(const KeyScript& script) {
  Keys keys;
  for (const ScriptedKey& key : script.keys) keys.emplace_back(key.code, key.pause_before);
  return keys;
}

// A pause belongs to the key after it. trailing_pause holds what is left when no key follows: "a
// +6 b +1 +1" gives b a pause of 6 and leaves 1 + 1 = 2.
struct GoodScript {
  const char* text;
  Keys keys;
  std::uint32_t trailing_pause;
};

// Taking the array by reference lets N be deduced from the table. The return type must stay void,
// because ASSERT_TRUE returns from the function on failure; the cases after a failed one are then
// not run.
template <std::size_t N>
void expect_read(const GoodScript (&cases)[N]) {
  for (const GoodScript& c : cases) {
    const auto parsed = parse_key_script(c.text);
    // The streamed message is evaluated only when the assertion fails. That keeps
    // std::get<KeyScriptError> from throwing on a script that parsed well.
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed))
        << "'" << c.text << "': " << describe(std::get<KeyScriptError>(parsed));
    const KeyScript& script = std::get<KeyScript>(parsed);
    // Pauses and paces add up per key: in "+2 a*2/5" the first a waits 2 + 5 = 7 ticks and the
    // second just its pace of 5.
    EXPECT_EQ(keys_of(script), c.keys) << "'" << c.text << "'";
    EXPECT_EQ(script.trailing_pause, c.trailing_pause) << "'" << c.text << "'";
  }
}

// Every script these cases held before comments and paced repeats reads as it did then.
TEST(KeyScript, ReadsEveryFormOfKeyAndPause) {
  // clang-format off
  const GoodScript cases[] = {
    {"",                       {},                                  0},
    {" \n\t\r\v\f ",           {},                                  0},
    {"ENTER SPACE ESC TAB",    {{13, 0}, {32, 0}, {27, 0}, {9, 0}}, 0},
    {"a A z 0 ~ !",            {{97, 0}, {65, 0}, {122, 0}, {48, 0}, {126, 0}, {33, 0}}, 0},
    {"- =",                    {{45, 0}, {61, 0}},                  0},
    {"*",                      {{42, 0}},                           0},  // * alone is a key
    {"**3",                    {{42, 0}, {42, 0}, {42, 0}},         0},
    {"#0 #255 #35 #007 #43",   {{0, 0}, {255, 0}, {35, 0}, {7, 0}, {43, 0}}, 0},
    {"a*3",                    {{97, 0}, {97, 0}, {97, 0}},         0},
    {"+4 a*3",                 {{97, 4}, {97, 0}, {97, 0}},         0},  // pause holds the first
    {"ENTER*2 #13*1",          {{13, 0}, {13, 0}, {13, 0}},         0},
    {"SPACE +10",              {{32, 0}},                           10},
    {"+2 +3 x",                {{120, 5}},                          0},
    {"a +0 b",                 {{97, 0}, {98, 0}},                  0},
    {"+7",                     {},                                  7},
    {"a +6 b +1 +1",           {{97, 0}, {98, 6}},                  2},
    {"a\nb\r\nc",              {{97, 0}, {98, 0}, {99, 0}},         0},
    {"x +4294967295",          {{120, 0}},                          4294967295u},
    {"+4294967294 +1 y",       {{121, 4294967295u}},                0},
    {"#59 #59*2",              {{59, 0}, {59, 0}, {59, 0}},         0},  // the key ; itself
  };
  // clang-format on
  expect_read(cases);
}

// KEY*K/P is the same as +P KEY written K times over.
TEST(KeyScript, PacedRepeatsSpaceEveryKeyFromTheOneBefore) {
  // clang-format off
  const GoodScript cases[] = {
    {"ENTER*3/5",              {{13, 5}, {13, 5}, {13, 5}},        0},
    {"a ENTER*2/5 b",          {{97, 0}, {13, 5}, {13, 5}, {98, 0}}, 0},
    {"+2 a*2/5",               {{97, 7}, {97, 5}},                 0},  // the pause adds up
    {"a*2/0",                  {{97, 0}, {97, 0}},                 0},
    {"a*1/9 +4",               {{97, 9}},                          4},
    {"**2/3 /*2/1",            {{42, 3}, {42, 3}, {47, 1}, {47, 1}}, 0},
    {"#13*2/007",              {{13, 7}, {13, 7}},                 0},
    {"x*2/4294967295",         {{120, 4294967295u}, {120, 4294967295u}}, 0},
    {"+4294967294 y*1/1",      {{121, 4294967295u}},               0},
    {"a*2/3 ; paced\nb*1/2",   {{97, 3}, {97, 3}, {98, 2}},        0},  // a comment ends it
  };
  // clang-format on
  expect_read(cases);
}

// The optional keeps a script that says CLOCK=0 apart from one that gives no clock start at all.
struct ScriptWithClock {
  const char* text;
  Keys keys;
  std::optional<std::uint16_t> clock_start;
};

// A clock token neither takes up nor resets a pending pause: in "a +3 CLOCK=00017 b" the 3 ticks
// still go to b. Leading zeros are read as decimal, so 00017 is 17.
TEST(KeyScript, ReadsTheClockStartAndSkipsComments) {
  // clang-format off
  const ScriptWithClock cases[] = {
    {"CLOCK=0",                          {},                  0},
    {"CLOCK=65535 a",                    {{97, 0}},           65535},
    {"a +3 CLOCK=00017 b",               {{97, 0}, {98, 3}},  17},  // anywhere, once
    {"; panel480 recording\nCLOCK=5 a",  {{97, 0}},           5},
    {"a ; b c\nd",                       {{97, 0}, {100, 0}}, std::nullopt},
    {";",                                {},                  std::nullopt},
    {"; CLOCK=3\r\n#59 ;;\n",            {{59, 0}},           std::nullopt},
  };
  // clang-format on
  for (const ScriptWithClock& c : cases) {
    const auto parsed = parse_key_script(c.text);
    ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed))
        << "'" << c.text << "': " << describe(std::get<KeyScriptError>(parsed));
    const KeyScript& script = std::get<KeyScript>(parsed);
    EXPECT_EQ(keys_of(script), c.keys) << "'" << c.text << "'";
    EXPECT_EQ(script.clock_start, c.clock_start) << "'" << c.text << "'";
  }
}

TEST(KeyScript, EveryCodeIsSpeltAsATokenThatReadsBackAsIt) {
  std::string text;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end. The space after each spelling keeps neighbouring tokens apart.
  for (int code = 0; code < 256; ++code) text += spell_key(static_cast<std::uint8_t>(code)) + " ";
  const auto parsed = parse_key_script(text);
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed))
      << describe(std::get<KeyScriptError>(parsed));
  const KeyScript& script = std::get<KeyScript>(parsed);
  // Asserted before the loop, since a shorter list would make the indexing below run past its end.
  ASSERT_EQ(script.keys.size(), 256u);
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(script.keys[static_cast<std::size_t>(code)].code, code)
        << spell_key(static_cast<std::uint8_t>(code));
  }
  EXPECT_EQ(spell_key(13), "ENTER");
  EXPECT_EQ(spell_key('a'), "a");
  // A ; standing as a token of its own starts a comment, so this printable character has to be
  // spelt by its code.
  EXPECT_EQ(spell_key(';'), "#59");
}

// token_number counts from 1 and includes pauses and clock starts but not comments: in
// "+4294967295 +1 a" the second pause is token 2.
struct BadScript {
  std::string text;
  std::size_t token_number;
  std::string token;
  std::string reason;
};

// These texts are compared in full with the parser's reasons, so a change of wording there has to
// be made here as well.
constexpr const char* kNotAKey =
    "not a key: the named keys are ENTER, SPACE, ESC and TAB; any other key is one printable "
    "character or #N";
constexpr const char* kBadCode = "a code is # and a decimal number from 0 to 255";
constexpr const char* kBadPause = "a pause is + and a decimal number of ticks";
constexpr const char* kBadRepeat = "a repeat is KEY*K with K a decimal number from 1";
constexpr const char* kBadPace = "a paced repeat is KEY*K/P with P a decimal number of ticks";
constexpr const char* kBadClock = "the clock start is CLOCK= and a tick count from 0 to 65535";
constexpr const char* kRepeatRange = "repeat count out of range: 1 to 1000000";

// The table also fixes which reason is given for a token. A count of twenty nines, too large for
// 64 bits, is still reported as out of range and not as malformed. The key limit is charged to the
// token that crosses it: "a*999999 b" fills the script to 1000000, so c, the third token, is
// refused.
TEST(KeyScript, NamesTheFirstBadTokenAndItsNumber) {
  // clang-format off
  const BadScript cases[] = {
    {"enter",                 1, "enter",        kNotAKey},  // names are capitals
    {"ENTERX",                1, "ENTERX",       kNotAKey},
    {"a b\n  Space",          3, "Space",        kNotAKey},
    {"ab",                    1, "ab",           kNotAKey},
    {"*3",                    1, "*3",           kNotAKey},  // a count needs a key before it
    {"a**2",                  1, "a**2",         kNotAKey},  // no repeat of a repeat
    {"\xC3\xA9",              1, "\xC3\xA9",     kNotAKey},  // one character, but two bytes
    {"\x01",                  1, "\x01",         "not a printable character; write its code as #N"},
    {"#",                     1, "#",            kBadCode},
    {"#-1",                   1, "#-1",          kBadCode},
    {"#1a",                   1, "#1a",          kBadCode},
    {"#*2",                   1, "#*2",          kBadCode},
    {"a #256",                2, "#256",         "code out of range: 0 to 255"},
    {"+",                     1, "+",            kBadPause},
    {"+-1",                   1, "+-1",          kBadPause},
    {"+1.5",                  1, "+1.5",         kBadPause},
    {"+5*2",                  1, "+5*2",         "only keys repeat; a pause is +N alone"},
    {"+4294967296",           1, "+4294967296",  "pause out of range: 0 to 4294967295"},
    {"+4294967295 +1 a",      2, "+1",           "pauses in a row add up to more than 4294967295 ticks"},
    {"a*",                    1, "a*",           kBadRepeat},
    {"a*x",                   1, "a*x",          kBadRepeat},
    {"a*-1",                  1, "a*-1",         kBadRepeat},
    {"a*0",                   1, "a*0",          kRepeatRange},
    {"a*1000001",             1, "a*1000001",    kRepeatRange},
    {"a*99999999999999999999", 1, "a*99999999999999999999", kRepeatRange},
    {"a*999999 b c",          3, "c",            "the script would hold more than 1000000 keys"},
    {"a*2/",                  1, "a*2/",         kBadPace},
    {"a*2/x",                 1, "a*2/x",        kBadPace},
    {"a*2/1/1",               1, "a*2/1/1",      kBadPace},
    {"a*2/-1",                1, "a*2/-1",       kBadPace},
    {"a*2/5;x",               1, "a*2/5;x",      kBadPace},  // a ; inside a token is no comment
    {"a*/5",                  1, "a*/5",         kBadRepeat},
    {"a*0/5",                 1, "a*0/5",        kRepeatRange},
    {"a/5",                   1, "a/5",          kNotAKey},  // a pace needs a count
    {"+5/2",                  1, "+5/2",         kBadPause},
    {"a*2/4294967296",        1, "a*2/4294967296", "pace out of range: 0 to 4294967295"},
    {"+4294967295 a*2/1",     2, "a*2/1",        "the pause before it and its pace add up to more than 4294967295 ticks"},
    {"; a\nb c ;d\nENTERX",   3, "ENTERX",       kNotAKey},  // comments are no tokens
    {"CLOCK=65536",           1, "CLOCK=65536",  kBadClock},
    {"CLOCK=",                1, "CLOCK=",       kBadClock},
    {"CLOCK=1*2",             1, "CLOCK=1*2",    kBadClock},
    {"CLOCK=1 a CLOCK=1",     3, "CLOCK=1",      "the clock start is given twice"},
    {"CLOCK",                 1, "CLOCK",        kNotAKey},
    {"a;b",                   1, "a;b",          kNotAKey},  // a ; inside a token is no comment
  };
  // clang-format on
  for (const BadScript& c : cases) {
    const auto parsed = parse_key_script(c.text);
    ASSERT_TRUE(std::holds_alternative<KeyScriptError>(parsed)) << "'" << c.text << "'";
    const KeyScriptError& error = std::get<KeyScriptError>(parsed);
    EXPECT_EQ(error.token_number, c.token_number) << "'" << c.text << "'";
    EXPECT_EQ(error.token, c.token) << "'" << c.text << "'";
    EXPECT_EQ(error.reason, c.reason) << "'" << c.text << "'";
  }
}

TEST(KeyScript, HoldsUpToTheKeyLimit) {
  // 999999 + 1 is exactly the limit, which is still accepted; one more key is refused in the table
  // above.
  const auto parsed = parse_key_script("a*999999 b");
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
  EXPECT_EQ(std::get<KeyScript>(parsed).keys.size(), 1'000'000u);
}

TEST(KeyScript, DescriptionShowsTheTokenWithUnprintableBytesEscaped) {
  // The third field is the token's length in bytes: E, N, 01 and FF make 4, so nothing is cut. The
  // doubled backslashes in the expected text stand for single ones in the message.
  EXPECT_EQ(describe({3, "EN\x01\xFF", 4, "not a key"}), "token 3 'EN\\x01\\xFF': not a key");
}

// A token of any size is quoted by its start only, and its length said, so that a message
// stays a line long however much was typed.
TEST(KeyScript, AnOverlongBadTokenIsQuotedByItsStart) {
  struct Case {
    std::string token;
    std::string quoted;
  };
  // A token of exactly kShownTokenChars is quoted whole, with no length given. One character more
  // brings the cut, the UTF-8 ellipsis and the count; the 33 written out below ties the cases to a
  // limit of 32.
  const std::string start(kShownTokenChars, 'x');
  const Case cases[] = {
      {start, "'" + start + "'"},
      {start + "y", "'" + start + "\xE2\x80\xA6' (33 characters)"},
      {std::string(10'000'000, 'z'),
       "'" + std::string(kShownTokenChars, 'z') + "\xE2\x80\xA6' (10000000 characters)"},
      {std::string(100, '\x01'), "'" +
                                     [] {
                                       std::string escaped;
                                       // The limit applies to the token's own bytes before
                                       // escaping: 32 of them are shown as 32 * 4 = 128
                                       // characters, and the length stated is the unescaped 100.
                                       for (std::size_t i = 0; i < kShownTokenChars; ++i)
                                         escaped += "\\x01";
                                       return escaped;
                                     }() +
                                     "\xE2\x80\xA6' (100 characters)"},
  };
  for (const Case& c : cases) {
    // The good keys on either side make the long token number 2 and show that the quote takes in
    // nothing from its neighbours.
    const auto parsed = parse_key_script("a " + c.token + " b");
    ASSERT_TRUE(std::holds_alternative<KeyScriptError>(parsed)) << c.token.size();
    const KeyScriptError& error = std::get<KeyScriptError>(parsed);
    EXPECT_EQ(error.token_length, c.token.size());
    const std::string described = describe(error);
    // Compares the message up to the first ": ", which leaves the reason out. This works because
    // none of the quoted tokens contains that pair of characters.
    EXPECT_EQ(described.substr(0, described.find(": ")), "token 2 " + c.quoted) << c.token.size();
  }
}

}  // namespace
}  // namespace panel
