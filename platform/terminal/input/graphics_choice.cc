#include "platform/terminal/input/graphics_choice.h"

#include <cstdlib>

#include "platform/environment.h"
#include "platform/terminal/canvases/braille_cells.h"

namespace panel {
namespace {

// The smallest terminal whose symbols picture lets the set-up table be read.
constexpr TerminalSize kLegibleSymbols{200, 56, 0, 0};

std::string environment(const EnvironmentVariable& variable) {
  const char* value = std::getenv(variable.name);
  return value != nullptr ? value : "";
}

bool pixels_known(const TerminalAnswers& answers, TerminalSize size) {
  return (size.width_px > 0 && size.height_px > 0) ||
         (answers.cell.width > 0 && answers.cell.height > 0);
}

// Without images: the exact picture where it fits; symbols fitted to the cells where the
// set-up table's 7 x 11 lettering can still be made out, as captures at 160 x 48 and 200 x 56
// showed (at 160 x 48 the options cannot be read, at 200 x 56 they can, barely); the panel
// as text elsewhere.
GraphicsChoice in_cells(TerminalSize size, const std::string& why) {
  if (size.columns >= kCellColumns && size.rows >= kCellRows) {
    return {Graphics::Braille, why + "; the terminal holds the 256 x 64 braille picture"};
  }
  const std::string cells = std::to_string(size.columns) + " x " + std::to_string(size.rows);
  if (size.columns >= kLegibleSymbols.columns && size.rows >= kLegibleSymbols.rows) {
    return {Graphics::Symbols,
            why + "; " + cells + " is smaller than the 256 x 64 braille picture"};
  }
  return {Graphics::Text, why + "; at " + cells + " no picture of the lettering can be read"};
}

}  // namespace

TerminalHints hints_from_environment() {
  TerminalHints hints;
  hints.term = environment(kTermEnv);
  hints.term_program = environment(kTermProgramEnv);
  hints.kitty_window = !environment(kKittyWindowEnv).empty();
  hints.multiplexer = !environment(kTmuxEnv).empty() || !environment(kScreenSessionEnv).empty();
  hints.multiplexer = hints.multiplexer || quirks_of(hints).multiplexer;
  return hints;
}

TerminalQuirks quirks_of(const TerminalHints& hints) {
  TerminalQuirks all{};
  for (const TerminalQuirks& row : kTerminalQuirks) {
    const bool term = row.term.ends_with('*')
                          ? hints.term.starts_with(row.term.substr(0, row.term.size() - 1))
                          : row.term.empty() || hints.term == row.term;
    const bool program = row.program.empty() || hints.term_program == row.program;
    if (!term || !program) continue;
    all.sextants = all.sextants || row.sextants;
    all.kitty = all.kitty || row.kitty;
    all.multiplexer = all.multiplexer || row.multiplexer;
    all.asked = all.asked && row.asked;
  }
  return all;
}

bool draws_sextants(const TerminalHints& hints) {
  if (hints.multiplexer) return false;  // the terminal outside is unknown
  return hints.kitty_window || quirks_of(hints).sextants;
}

bool may_ask(const TerminalHints& hints) {
  return !hints.multiplexer && quirks_of(hints).asked;
}

GraphicsChoice choose_graphics(const TerminalAnswers& answers, TerminalSize size,
                               const TerminalHints& hints) {
  if (hints.multiplexer) {
    return in_cells(size, "inside tmux or screen, which keep images from the terminal");
  }
  if (!may_ask(hints)) {
    return in_cells(size, "TERM " + hints.term + " is asked nothing, as it would show the queries");
  }
  const bool pixels = pixels_known(answers, size);
  const std::string no_pixels = " but tells no pixel size for its cells";
  if (answers.kitty) {
    if (pixels) return {Graphics::Kitty, "the terminal answered the kitty graphics query"};
    return in_cells(size, "the terminal answered the kitty graphics query" + no_pixels);
  }
  if (answers.sixel) {
    if (pixels) return {Graphics::Sixel, "the terminal's device attributes include sixel"};
    return in_cells(size, "the terminal's device attributes include sixel" + no_pixels);
  }
  if (answers.attributes) {
    return in_cells(size, "the terminal answered, with neither kitty graphics nor sixel");
  }
  // No answer in time: only the environment is left to go by.
  const bool kitty_named = hints.kitty_window || quirks_of(hints).kitty;
  if (kitty_named && pixels) {
    return {Graphics::Kitty, "the terminal did not answer, and the environment names kitty"};
  }
  return in_cells(size, "the terminal did not answer its queries");
}

}  // namespace panel
