// Every escape sequence the program sends to a terminal or reads back from one, one row each,
// and the terminals' quirks, one row a terminal. Nothing else in the terminal's room writes a
// sequence as a literal.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace panel {

// Parts joined at compile time, so that a sequence made of others is written once.
template <const std::string_view&... parts>
struct JoinedCodes {
  static constexpr std::array<char, (parts.size() + ... + 0)> text = [] {
    std::array<char, (parts.size() + ... + 0)> joined{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), joined.begin() + static_cast<std::ptrdiff_t>(at)),
      at += parts.size()),
     ...);
    return joined;
  }();
  static constexpr std::string_view value{text.data(), text.size()};
};
template <const std::string_view&... parts>
inline constexpr std::string_view kJoined = JoinedCodes<parts...>::value;

// clang-format off
// Introducers and ends.
inline constexpr char kEscByte = '\x1b';
inline constexpr std::string_view kCsi          = "\x1b[";   // control sequence
inline constexpr std::string_view kCsiPrivate   = "\x1b[?";  // a private mode's, or its answer
inline constexpr std::string_view kApcGraphics  = "\x1b_G";  // kitty's graphics command and answer
inline constexpr std::string_view kDcs          = "\x1bP";   // device control string (sixel)
inline constexpr std::string_view kSt           = "\x1b\\";  // string terminator: ends APC and DCS
inline constexpr std::string_view kCan          = "\x18";    // cancels any sequence cut short

// Taking the terminal and giving it back.
inline constexpr std::string_view kAlternateScreen = "\x1b[?1049h";
inline constexpr std::string_view kMainScreen      = "\x1b[?1049l";  // as it was, cursor too
inline constexpr std::string_view kHideCursor      = "\x1b[?25l";
inline constexpr std::string_view kShowCursor      = "\x1b[?25h";
inline constexpr std::string_view kNoWrap          = "\x1b[?7l";  // the picture may end at the margin
inline constexpr std::string_view kWrap            = "\x1b[?7h";
inline constexpr std::string_view kPlainColours    = "\x1b[0m";
inline constexpr std::string_view kPushTitle       = "\x1b[22;0t";  // the title and icon name saved
inline constexpr std::string_view kPopTitle        = "\x1b[23;0t";  // and put back

// Frames; the numbers of a sequence go between its introducer and its final byte.
inline constexpr std::string_view kClearScreen     = "\x1b[2J";
inline constexpr std::string_view kClearLine       = "\x1b[2K";
inline constexpr std::string_view kInverse         = "\x1b[7m";   // the text canvas's inverted bands
inline constexpr std::string_view kNoInverse       = "\x1b[27m";
inline constexpr char kCursorForwardFinal = 'C';  // CSI n C
inline constexpr char kCursorToFinal      = 'H';  // CSI row ; column H, counted from 1
inline constexpr char kColoursFinal       = 'm';  // CSI 0;38;2;r;g;b;48;2;0;0;0 m: lit on black
inline constexpr std::string_view kLitOnBlackLead = "0;38;2;";
inline constexpr std::string_view kBlackBackground = ";48;2;0;0;0";

// The queries: the primary device attributes last, as every terminal answers them, so that
// their answer closes the batch.
inline constexpr std::string_view kKittyQueryId   = "31";  // the image number of the query
inline constexpr std::string_view kKittyQueryHead = "i=";
inline constexpr std::string_view kKittyQueryBody = ",s=1,v=1,a=q,t=d,f=24;AAAA";  // a pixel, kept not
inline constexpr std::string_view kKittyQuery =
    kJoined<kApcGraphics, kKittyQueryHead, kKittyQueryId, kKittyQueryBody, kSt>;
inline constexpr std::string_view kCellSizeQuery         = "\x1b[16t";  // answered CSI 6;h;w t
inline constexpr std::string_view kAreaSizeQuery         = "\x1b[14t";  // answered CSI 4;h;w t
inline constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";    // answered CSI ? ... c
inline constexpr std::string_view kKittyAnswerOk  = ";OK";
inline constexpr char kDeviceAttributesFinal = 'c';
inline constexpr char kWindowReportFinal     = 't';
inline constexpr int kCellSizeReport  = 6;
inline constexpr int kAreaSizeReport  = 4;
inline constexpr int kSixelAttribute  = 4;

// Kitty's images: each transmitted under a number of ours and quietly (q=2: no answer), as
// PNG, the cursor left where it was; then the number and the cells it covers.
inline constexpr std::string_view kKittyTransmitKeys = "a=T,f=100,C=1,q=2";
inline constexpr std::string_view kKittyMoreChunks   = ",m=1;";  // of the payload, in base64
inline constexpr std::string_view kKittyLastChunk    = ",m=0;";
inline constexpr std::string_view kKittyNextChunk    = "q=2";     // the keys a later chunk takes
inline constexpr std::string_view kKittyDeleteAll   = "\x1b_Ga=d,d=A\x1b\\";  // every image, every placement
inline constexpr std::string_view kKittyDeleteImage = "\x1b_Ga=d,d=I,q=2,i=";  // then the number, ST
inline constexpr std::string_view kKittyFarewell    = kJoined<kSt, kKittyDeleteAll>;
// Sixel: ST ends a DCS cut short; erasing the screen takes the pixels with it.
inline constexpr std::string_view kSixelFarewell    = kJoined<kSt, kClearScreen>;
// Sixel images: P2 = 0, so that what no sixel draws is colour 0 (the image's rectangle is
// wholly painted); the raster attributes: square pixels, then the width and the height;
// colours # n ; 2 ; r ; g ; b in percent, # n alone takes colour n.
inline constexpr std::string_view kSixelStart   = "\x1bP0;0;0q";
inline constexpr std::string_view kSixelRaster  = "\"1;1;";
inline constexpr std::string_view kSixelBlack   = "#0;2;0;0;0";
inline constexpr std::string_view kSixelLitHead = "#1;2;";  // then r ; g ; b
inline constexpr std::string_view kSixelLit     = "#1";
inline constexpr char kSixelRepeat  = '!';  // ! n and a sixel: that sixel n times
inline constexpr char kSixelNextRow = '-';  // on to the next six pixel rows, from the left edge
inline constexpr char kSixelNone    = '?';  // a sixel with no pixel drawn; plus its bits, the others
// clang-format on

// A terminal's quirks, named by its TERM (a trailing '*' takes every TERM that begins so) or
// by its TERM_PROGRAM; empty matches anything.
struct TerminalQuirks {
  std::string_view term;
  std::string_view program;
  bool sextants = false;     // draws the legacy computing block's sextants itself
  bool kitty = false;        // speaks kitty's graphics protocol
  bool multiplexer = false;  // keeps images and answers from the terminal outside
  bool asked = true;         // may be sent queries at all
};

// clang-format off
inline constexpr std::array kTerminalQuirks{
  //             TERM            TERM_PROGRAM  sextants kitty  multiplexer asked
  // kitty: draws its sextants from geometry, needs no font for them
  TerminalQuirks{"xterm-kitty",  "",           true,    true,  false,      true},
  TerminalQuirks{"",             "kitty",      true,    true,  false,      true},
  // foot: sextants drawn by the terminal
  TerminalQuirks{"foot*",        "",           true,    false, false,      true},
  // WezTerm: sextants drawn by the terminal; TERM says xterm-256color
  TerminalQuirks{"",             "WezTerm",    true,    false, false,      true},
  // tmux: takes an APC (a kitty query) for the pane's title, answers the device attributes
  // itself; passes nothing through unless allow-passthrough is on
  TerminalQuirks{"tmux*",        "",           false,   false, true,       false},
  TerminalQuirks{"",             "tmux",       false,   false, true,       false},
  // screen: keeps every string sequence to itself
  TerminalQuirks{"screen*",      "",           false,   false, true,       false},
  // dumb: no sequences at all; a query would stand on the screen as text
  TerminalQuirks{"dumb",         "",           false,   false, false,      false},
};
// clang-format on

}  // namespace panel
