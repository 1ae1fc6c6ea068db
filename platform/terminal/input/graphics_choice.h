// Which terminal output a run uses when it is left to choose: the terminal's answers first,
// the environment only as a hint where the terminal said nothing. A pure decision.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/display_choices.h"
#include "platform/terminal/canvases/picture_fit.h"
#include "platform/terminal/session/terminal_port.h"
#include "platform/terminal/terminal_codes.h"

namespace panel {

// What the terminal answered to the batch of queries (see terminal_queries.h).
struct TerminalAnswers {
  bool attributes = false;  // the primary device attributes came back: it answers at all
  bool sixel = false;       // attribute 4 among them
  bool kitty = false;       // the kitty graphics query was answered OK
  CellPixels cell{};        // the cell's pixels, where it told them
};

// The environment's word on the terminal.
struct TerminalHints {
  std::string term;           // TERM
  std::string term_program;   // TERM_PROGRAM
  bool kitty_window = false;  // KITTY_WINDOW_ID is set
  bool multiplexer = false;   // TMUX or STY is set, or TERM names screen or tmux
};

TerminalHints hints_from_environment();

// The quirks of every row of the terminals' table that the environment names, together.
TerminalQuirks quirks_of(const TerminalHints& hints);

// Whether the terminal draws the sextants of the legacy computing block itself, so that no
// font needs them.
bool draws_sextants(const TerminalHints& hints);

// Whether the terminal may be sent queries: not through a multiplexer, which would keep them
// or take them for something else, and not to a terminal that shows them as text.
bool may_ask(const TerminalHints& hints);

struct GraphicsChoice {
  Graphics graphics = Graphics::Symbols;
  std::string reason;
};

GraphicsChoice choose_graphics(const TerminalAnswers& answers, TerminalSize size,
                               const TerminalHints& hints);

}  // namespace panel
