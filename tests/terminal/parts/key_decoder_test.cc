#include "platform/terminal/input/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel {
namespace {

constexpr TerminalKey key(std::uint8_t c) {
  return {TerminalKey::Kind::Code, c};
}
constexpr TerminalKey kUntaken = key(kUntakenKey);
constexpr TerminalKey kInterrupt{TerminalKey::Kind::Interrupt, 0};
constexpr TerminalKey kSuspend{TerminalKey::Kind::Suspend, 0};

std::vector<TerminalKey> untaken(int n) {
  return std::vector<TerminalKey>(std::size_t(n), kUntaken);
}

struct Row {
  const char* what;
  std::string bytes;
  std::vector<TerminalKey> keys;  // after the wait for a following byte is over
  bool unfinished = false;        // the bytes end in the middle of a sequence
};

// clang-format off
const Row kRows[] = {
  // Keys the program reads as the PC gave them.
  {"return",                       "\r",                     {key(13)}},
  {"line feed",                    "\n",                     {key(13)}},
  {"CR LF of a paste",             "\r\n",                   {key(13), key(13)}},
  {"space",                        " ",                      {key(32)}},
  {"unit letters",                 "abcd",                   {key(97), key(98), key(99), key(100)}},
  {"capitals",                     "ABCD",                   {key(65), key(66), key(67), key(68)}},
  {"digits and punctuation",       "0[~",                    {key(48), key(91), key(126)}},
  {"tab, backspace, delete",       "\t\b\x7f",               {key(9), key(8), key(127)}},
  {"Ctrl+A",                       "\x01",                   {key(1)}},
  {"Ctrl+Space: not 'no key'",     std::string(1, '\0'),     {kUntaken}},
  {"a lone Escape",                "\x1b",                   {key(27)}, true},
  {"Escape twice",                 "\x1b\x1b",               {key(27), key(27)}, true},
  {"Ctrl+C",                       "\x03",                   {kInterrupt}},
  {"Ctrl+Z",                       "\x1a",                   {kSuspend}},
  {"keypad Enter, application",    "\x1bOM",                 {key(13)}},
  // xterm and the terminals that follow it (VTE, konsole, tmux, screen).
  {"xterm arrows",                 "\x1b[A\x1b[B\x1b[C\x1b[D", untaken(4)},
  {"xterm arrows, application",    "\x1bOA\x1bOB\x1bOC\x1bOD", untaken(4)},
  {"xterm Ctrl+Up, Shift+Alt+Down", "\x1b[1;5A\x1b[1;4B",    untaken(2)},
  {"xterm Home, End",              "\x1b[H\x1b[F\x1bOH\x1bOF", untaken(4)},
  {"xterm F1 to F4",               "\x1bOP\x1bOQ\x1bOR\x1bOS", untaken(4)},
  {"xterm Shift+F1, Ctrl+F4",      "\x1b[1;2P\x1b[1;5S",     untaken(2)},
  {"xterm F5, F12, Ctrl+F5",       "\x1b[15~\x1b[24~\x1b[15;5~", untaken(3)},
  {"xterm Insert to Page Down",    "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", untaken(4)},
  {"xterm Shift+Tab",              "\x1b[Z",                 untaken(1)},
  {"xterm modifyOtherKeys Ctrl+a", "\x1b[27;5;97~",          untaken(1)},
  {"xterm focus in and out",       "\x1b[I\x1b[O",           untaken(2)},
  {"keypad keys, application",     "\x1bOp\x1bOy\x1bOk\x1bOj", untaken(4)},
  {"keypad Shift+Enter",           "\x1bO2M",                untaken(1)},
  {"old xterm Ctrl+F1 in SS3",     "\x1bO5P",                untaken(1)},
  // rxvt and urxvt: lower-case finals and '$', '^', '@' for the modifiers.
  {"rxvt Shift+arrows",            "\x1b[a\x1b[b\x1b[c\x1b[d", untaken(4)},
  {"rxvt Ctrl+arrows",             "\x1bOa\x1bOb\x1bOc\x1bOd", untaken(4)},
  {"rxvt F1, Shift+F3, Ctrl+F1",   "\x1b[11~\x1b[25~\x1b[11^", untaken(3)},
  {"rxvt Shift+Insert, Ctrl+Shift", "\x1b[2$\x1b[2@\x1b[3$", untaken(3)},
  {"rxvt Shift+Delete",            "\x1b[3$",               untaken(1)},
  {"rxvt Alt+Up",                  "\x1b\x1b[A",             untaken(1)},
  {"rxvt Alt+Ctrl+Left",           "\x1b\x1bOd",             untaken(1)},
  // The Linux console.
  {"linux F1 to F5",               "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", untaken(5)},
  {"linux Home, End",              "\x1b[1~\x1b[4~",         untaken(2)},
  // VT220, in 7 and in 8 bits.
  {"vt220 F6, F20, Help, Do",      "\x1b[17~\x1b[34~\x1b[28~\x1b[29~", untaken(4)},
  {"vt220 8-bit CSI and SS3",      "\x9b" "A\x9b" "21~\x8f" "P", untaken(3)},
  // kitty's keyboard protocol.
  {"kitty Ctrl+a",                 "\x1b[97;5u",             untaken(1)},
  {"kitty a with event type",      "\x1b[97;1:1u",           untaken(1)},
  {"kitty a with its text",        "\x1b[97;;97u",           untaken(1)},
  {"kitty Shift+Up released",      "\x1b[1;2:3A",            untaken(1)},
  // Alt, and sequences left unfinished.
  {"Alt+a, Alt+Return",            "\x1b" "a\x1b\r",         untaken(2)},
  {"Alt+[ with nothing after",     "\x1b[",                  untaken(1), true},
  {"Alt+O with nothing after",     "\x1bO",                  untaken(1), true},
  {"Escape, then Alt+d",           "\x1b\x1b" "d",           {key(27), kUntaken}},
  {"Escape, then Ctrl+C",          "\x1b\x03",               {key(27), kInterrupt}},
  {"Ctrl+C inside a sequence",     "\x1b[1;\x03",            {kUntaken, kInterrupt}},
  {"Ctrl+Z inside a sequence",     "\x1bO\x1a",              {kUntaken, kSuspend}},
  {"sequence cut by a return",     "\x1b[1\r",               {kUntaken, key(13)}},
  {"sequence cut by an escape",    "\x1b[1\x1b[B",           untaken(2)},
  {"letters around a sequence",    "a\x1b[Ab",               {key(97), kUntaken, key(98)}},
  // Characters beyond ASCII.
  {"two-byte character",           "\xc3\xa9",               untaken(1)},
  {"three-byte character",         "\xe2\x82\xac",           untaken(1)},
  {"four-byte character",          "\xf0\x9f\x98\x80",       untaken(1)},
  {"Alt with a character",         "\x1b\xc3\xa9",           untaken(1)},
  {"stray continuation byte",      "\x80",                   untaken(1)},
  {"byte that leads nothing",      "\xff\xc0",               untaken(2)},
  {"character cut by a letter",    "\xe2\x82" "c",           {kUntaken, key(99)}},
};
// clang-format on

std::vector<TerminalKey> decode(const std::string& bytes, bool byte_by_byte) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  if (byte_by_byte) {
    for (const char c : bytes) decoder.feed(std::string_view(&c, 1), keys);
  } else {
    decoder.feed(bytes, keys);
  }
  decoder.flush(keys);
  EXPECT_FALSE(decoder.pending());
  return keys;
}

std::string codes(const std::vector<TerminalKey>& keys) {
  std::string text;
  for (const TerminalKey& k : keys) {
    switch (k.kind) {
      case TerminalKey::Kind::Code:
        text += std::to_string(k.code) + " ";
        break;
      case TerminalKey::Kind::Interrupt:
        text += "interrupt ";
        break;
      case TerminalKey::Kind::Suspend:
        text += "suspend ";
        break;
    }
  }
  return text;
}

TEST(KeyDecoder, EveryRowOfTheTableWholeAndByteByByte) {
  for (const Row& row : kRows) {
    for (const bool byte_by_byte : {false, true}) {
      EXPECT_EQ(codes(decode(row.bytes, byte_by_byte)), codes(row.keys))
          << row.what << (byte_by_byte ? ", byte by byte" : ", in one read");
    }
  }
}

TEST(KeyDecoder, EverySequenceEndsWhereItShould) {
  // A letter typed right after a complete sequence is a letter, never a part of it.
  for (const Row& row : kRows) {
    if (row.unfinished) continue;
    std::vector<TerminalKey> keys = row.keys;
    keys.push_back(key('a'));
    EXPECT_EQ(codes(decode(row.bytes + "a", false)), codes(keys)) << row.what << ", then a";
  }
}

TEST(KeyDecoder, WholeTableInOneStreamKeepsEveryKeyInOrder) {
  // What comes before a sequence never changes it: the table typed in one go decodes to
  // all its rows' keys, one row after the other (rows that end unfinished need the wait
  // for a following byte, and are left out).
  std::string stream;
  std::vector<TerminalKey> expected;
  for (const Row& row : kRows) {
    if (row.unfinished) continue;
    stream += row.bytes;
    expected.insert(expected.end(), row.keys.begin(), row.keys.end());
  }
  EXPECT_EQ(codes(decode(stream, false)), codes(expected));
}

TEST(KeyDecoder, WaitsOnlyWhileASequenceIsUnfinished) {
  KeyDecoder decoder;
  std::vector<TerminalKey> keys;
  for (const char* part : {"\x1b", "[", "1", ";", "5"}) {
    decoder.feed(part, keys);
    EXPECT_TRUE(decoder.pending()) << "after '" << part << "'";
  }
  decoder.feed("A", keys);
  EXPECT_FALSE(decoder.pending());
  decoder.feed("\xe2", keys);
  EXPECT_TRUE(decoder.pending());
  decoder.feed(
      "\x82\xac"
      "a",
      keys);
  EXPECT_FALSE(decoder.pending());
  EXPECT_EQ(codes(keys), codes({kUntaken, kUntaken, key('a')}));
}

}  // namespace
}  // namespace panel
