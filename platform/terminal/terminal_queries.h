// Asking the terminal what it can show: one batch of queries, ended by the primary device
// attributes request, which every terminal answers, so that its answer closes the batch.
#pragma once

#include <string>
#include <string_view>

#include "platform/realtime/tick_clock.h"
#include "platform/terminal/graphics_choice.h"
#include "platform/terminal/terminal_port.h"

namespace panel {

// clang-format off
inline constexpr std::string_view kCapabilityQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty graphics: a one-pixel image, kept not
    "\x1b[16t"                                    // the cell's size in pixels
    "\x1b[14t"                                    // the text area's size in pixels
    "\x1b[c";                                     // primary device attributes
// clang-format on

inline constexpr HostClock::duration kAnswerWait = std::chrono::milliseconds(200);

struct ReadAnswers {
  TerminalAnswers answers;
  std::string typed;  // the bytes that answered nothing: keys typed meanwhile
};

// The answers among bytes; size is the terminal's, to make cells of a text area's pixels.
ReadAnswers read_answers(std::string_view bytes, TerminalSize size);

// Sends the queries and reads until the device attributes come back or limit has passed.
ReadAnswers ask_terminal(TerminalPort& terminal, HostClock::duration limit = kAnswerWait);

}  // namespace panel
