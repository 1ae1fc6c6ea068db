// The terminal stand-in as the programs see it: the terminal the program was started from,
// taken for the run, its canvas chosen from what it answers (or as the user asked) and set up
// over display memory. Everything else of the terminal stays inside platform/terminal/.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display_choices.h"
#include "platform/readout/screen_reading.h"
#include "platform/realtime/realtime_host.h"
#include "platform/run_observer.h"
#include "platform/screen_view.h"
#include "platform/terminal/input/graphics_choice.h"

namespace panel {

// What the terminal is asked to show, known before it is taken.
struct TerminalSettings {
  Graphics graphics = Graphics::Auto;
  std::optional<std::string> symbols;  // chafa's selectors for the symbols; the usual when empty
  Phosphor phosphor = Phosphor::White;
  View view = View::Panel;
  // What the screen says, for the text and the lines; the launcher reads it.
  ReadingSource* reading = nullptr;
};

struct TerminalOpening {
  // Empty when the terminal cannot be taken. It holds the terminal until it is destroyed: the
  // terminal is handed back then, as the user found it.
  std::unique_ptr<RealtimeHost> host;
  std::string failure;  // and why not, for the user
  // The terminal was there, but what its canvas needs was not (libchafa's module).
  bool canvas_missing = false;
  // The canvas, where it follows the run itself as well as the picture (the lines): one of the
  // run's observers, held by the host.
  RunObserver* follows_run = nullptr;
};

// What of the settings the terminal cannot follow, such as unreadable --symbols; nothing when
// it can follow them all. Asked before the terminal is taken.
std::optional<std::string> settings_problem(const TerminalSettings& settings);

// What libchafa finds wrong with symbol selectors, asked whichever frontend runs; nothing when
// they read, or when there is no libchafa to read them with (a run that needs it says so).
std::optional<std::string> symbols_mistake(std::string_view selectors);

// Takes the terminal and sets up its canvas over screen, the whole of display memory. Braille
// asks the terminal nothing; every other choice asks it what it can show first. The lines take
// any standard output, a pipe or a file too, and the keyboard only where standard input is a
// terminal: without one, the run has only its script's keys, and ends when they are over.
TerminalOpening open_terminal(const ScreenView& screen, const TerminalSettings& settings);

// What the terminal would choose for the terminal the program runs in, and why.
std::string terminal_graphics_info();

}  // namespace panel
