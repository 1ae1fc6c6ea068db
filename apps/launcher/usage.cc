#include "apps/launcher/usage.h"

#include <algorithm>
#include <vector>

#include "apps/launcher/option_table.h"
#include "platform/exit_status.h"

namespace panel {
namespace {

constexpr std::string_view kAbout = R"(
The MP 701-E control display. Name the unit with a, b, c or d; walk the set-up table with
ENTER and SPACE until WEAPON STATUS is ARMED; then SPACE starts and stops firing. After the
last round any two keys end the run.

Frontends (without --frontend: the window on a graphical session or on a Linux virtual
console, else the terminal; a window that cannot open there falls back to the terminal):
  window     a window on the PC's clock: F1 shows the keys the program takes now in a
             strip under the picture and in the title bar, F11 or Alt+Enter full screen,
             F12 saves a PNG screenshot in the current folder and says so in the strip,
             closing the window, Ctrl+Alt+Q or Ctrl+C ends the program;
             Ctrl+Enter gives the PC's 10, Enter 13
  terminal   the picture in the terminal: as braille characters in 256 x 64, fitted to any
             size in symbols, or as an image where the terminal takes kitty graphics or
             sixel; a row to spare below it shows the keys the program takes now
  headless   no screen: keys come from a script, the clock moves only while the program
             waits, and the run stops when the program exits or asks for a key the script
             does not hold; what display memory then holds is written out

)";

constexpr std::string_view kExamples = R"(
Examples:
  panel480 --color green
                        the window in green, or the terminal without a graphical session
  panel480 --keys "a ENTER*16 SPACE"
                        names unit A, takes the shortest walk through the table, arms and
                        fires; the keyboard takes over after
  panel400 --frontend headless --keys "a ENTER*16 SPACE +10" --screenshot shot.png
                        fires exactly ten rounds and saves the picture as shot.png
  panel480 --frontend headless --keys-file walk.keys --dump-memory memory.bin
                        plays the script in walk.keys and writes the 38400 bytes of display
                        memory
  panel480 --demo --loop
                        plays a whole run at a pace to watch, again and again
)";

// Wrapped at blanks to the width of the text, each line after the first under the first.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t width) {
  std::string lines;
  std::size_t column = indent;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (column + cut > width) {
      cut = text.rfind(' ', width - column);
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    lines += text.substr(0, cut);
    text.remove_prefix(std::min(text.size(), cut + 1));
    if (!text.empty()) {
      lines += "\n" + std::string(indent, ' ');
      column = indent;
    }
  }
  return lines;
}

constexpr std::size_t kWidth = 92;
constexpr std::size_t kHelpColumn = 24;

std::string spelt(const OptionRow& row) {
  return std::string(row.name) + (row.value.empty() ? "" : " " + std::string(row.value));
}

// "[--record FILE [--record-force]]": an option shown inside the one it goes with.
std::string bracketed(std::span<const OptionRow> rows, const OptionRow& row) {
  std::string text = "[" + spelt(row);
  for (const OptionRow& follower : rows) {
    if (follower.needs == row.name) text += " " + bracketed(rows, follower);
  }
  return text + "]";
}

std::string joined(std::span<const OptionRow> rows, Section section, std::string_view between) {
  std::string text;
  for (const OptionRow& row : rows) {
    if (row.section != section) continue;
    text += (text.empty() ? "" : std::string(between)) + spelt(row);
  }
  return text;
}

// One line a frontend, as GNU programs write it, which is what help2man reads for the man
// page's synopsis: each on one line however long, as help2man takes each line for its own.
std::vector<std::string> synopses(std::span<const OptionRow> rows) {
  std::vector<std::string> lines;
  const auto frontend_line = [&](std::uint8_t bit, std::string_view start) {
    std::string line(start);
    for (const OptionRow& row : rows) {
      if (row.section != Section::Display || (row.frontends & bit) == 0) continue;
      if (row.name == "--frontend") continue;
      line += " " + bracketed(rows, row);
    }
    return line + " [RUN]";
  };
  lines.push_back(frontend_line(kOnWindow, "[--frontend window]"));
  lines.push_back(frontend_line(kOnTerminal, "--frontend terminal"));
  for (const OptionRow& row : rows) {
    if (row.section == Section::Query) lines.push_back(spelt(row));
  }
  lines.push_back(frontend_line(
      kOnHeadless, "--frontend headless (" + joined(rows, Section::Script, " | ") + ")"));
  lines.push_back(joined(rows, Section::About, " | "));
  return lines;
}

std::string run_text(std::span<const OptionRow> rows) {
  std::vector<std::string> items{"[" + joined(rows, Section::Script, " | ") + "]"};
  for (const OptionRow& row : rows) {
    if (row.section == Section::Run && row.needs.empty()) items.push_back(bracketed(rows, row));
  }
  // Wrapped between options only.
  std::string text = "RUN:";
  std::size_t column = text.size();
  for (const std::string& item : items) {
    if (column + 1 + item.size() > kWidth) {
      text += "\n    ";
      column = 4;
    }
    text += " " + item;
    column += 1 + item.size();
  }
  return text + "\n";
}

std::string options_text(std::span<const OptionRow> rows) {
  std::string text = "Options:\n";
  for (const OptionRow& row : rows) {
    std::string line = "  " + spelt(row);
    if (!row.alias.empty()) line += ", " + std::string(row.alias);
    // Two blanks at least between the option and its help, as help2man reads them apart.
    if (line.size() + 2 > kHelpColumn) {
      line += "\n" + std::string(kHelpColumn, ' ');
    } else {
      line.resize(kHelpColumn, ' ');
    }
    text += line + wrapped(with_limits(row.help), kHelpColumn, kWidth) + "\n";
  }
  return text;
}

std::string settings_text(std::span<const OptionRow> rows) {
  std::string kept;
  for (const OptionRow& row : rows) {
    if (!row.remembered) continue;
    kept += (kept.empty() ? "" : ", ") + std::string(row.name.substr(2));
  }
  return "\n" +
         wrapped(
             "Settings: a run on a screen first reads $XDG_CONFIG_HOME/mp701e/settings "
             "(~/.config/mp701e/settings without it) where there is one: an option a line, "
             "its name without the dashes, as 'color = amber' or 'fullscreen'; a line that "
             "starts with # is a comment. The command line overrides it; --no-settings "
             "leaves it unread, and a headless run never reads it. It may hold " +
                 kept + ".",
             0, kWidth) +
         "\n";
}

std::string script_text() {
  const std::string keys = std::to_string(kMaxScriptKeys);
  return "\n"
         "Outputs: a regular file is replaced whole, keeping its mode; a link is followed; '-' is\n"
         "standard output; a device, FIFO or socket is written in place. The two outputs must be\n"
         "two files.\n"
         "\n"
         "Key script (tokens separated by blanks or newlines):\n"
         "  ENTER SPACE ESC TAB   the keys 13, 32, 27 and 9\n"
         "  c                     any other printable character: its code (a is 97, A is 65)\n"
         "  #N                    the code N, 0 to 255 (#35 is #, #43 is +)\n"
         "  KEY*K                 the key K times, K from 1 to " +
         keys +
         "\n"
         "  KEY*K/P               the key K times, each P ticks after the key before it\n"
         "  +N                    wait N ticks (0 to " +
         std::to_string(kMaxPause) +
         ", 18.2 a second) from the previous key\n"
         "                        before the next one; after the last key, how long the script "
         "goes "
         "on\n"
         "  CLOCK=N               the tick count at the start, 0 to 65535, as a recording states "
         "it\n"
         "                        (not together with --clock-start)\n"
         "  ; ...                 a ; that starts a token comments out the rest of the line\n"
         "                        (the key ; itself is #59)\n"
         "A script holds at most " +
         keys + " keys. Headless, a tick of pause costs " + std::string(kHeadlessTickCost) +
         ":\n"
         "a day of ticks (1573040) about a third of a second, the longest pause a quarter of an "
         "hour.\n";
}

std::string exit_status_text() {
  std::string text = "\nExit status:\n";
  constexpr std::size_t kMeaningColumn = 7;
  for (const ExitStatusMeaning& row : kExitStatuses) {
    std::string line = "  " + std::to_string(row.status);
    line.resize(kMeaningColumn, ' ');
    text += line + wrapped(row.meaning, kMeaningColumn, kWidth) + "\n";
  }
  return text;
}

}  // namespace

std::string usage_text(std::string_view program) {
  return usage_text(program, option_table());
}

std::string usage_text(std::string_view program, std::span<const OptionRow> rows) {
  std::string text;
  for (const std::string& synopsis : synopses(rows)) {
    text += (text.empty() ? "Usage: " : "  or:  ") + std::string(program) + " " + synopsis + "\n";
  }
  text += run_text(rows);
  text += kAbout;
  text += options_text(rows);
  text += settings_text(rows);
  text += script_text();
  text += exit_status_text();
  text += kExamples;
  return text;
}

}  // namespace panel
