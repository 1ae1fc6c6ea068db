#include "apps/launcher/usage.h"

#include <algorithm>

#include "platform/exit_status.h"

namespace panel {
namespace {

constexpr std::string_view kSynopses[] = {
    // One synopsis, too long for one line of source: help2man takes each line for its own.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    " [--frontend window] [--color C] [--scale N] [--aspect A] [--fullscreen] [--present P] "
    "[--look L]"
    " [--view V] [--kiosk] [RUN]",
    " --frontend terminal [--color C] [--graphics G] [--symbols S] [--view V] [RUN]",
    " --graphics-info",
    " --frontend headless (--keys SCRIPT | --keys-file FILE | --demo) [RUN]",
    " --help | --version",
};
constexpr std::string_view kRun =
    "RUN: [--keys SCRIPT | --keys-file FILE | --demo] [--loop] [--clock-start N]\n"
    "     [--dump-memory FILE] [--screenshot FILE.png] [--record FILE [--record-force]]\n"
    "     [--movie FILE.gif [--movie-scale N]]\n";

constexpr std::string_view kAbout = R"(
The MP 701-E control display. Name the unit with a, b, c or d; walk the set-up table with
ENTER and SPACE until WEAPON STATUS is ARMED; then SPACE starts and stops firing. After the
last round any two keys end the run.

Frontends (without --frontend: the window on a graphical session or on a Linux virtual
console, else the terminal; a window that cannot open there falls back to the terminal):
  window     a window on the PC's clock: F1 shows the keys the program takes now in the title
             bar, F11 or Alt+Enter full screen, F12 saves a PNG screenshot in the current
             folder, closing the window, Ctrl+Alt+Q or Ctrl+C ends the program; Ctrl+Enter
             gives the PC's 10, Enter 13
  terminal   the picture in the terminal: as braille characters in 256 x 64, fitted to any
             size in symbols, or as an image where the terminal takes kitty graphics or sixel;
             a row to spare below it shows the keys the program takes now
  headless   no screen: keys come from a script, the clock moves only while the program
             waits, and the run stops when the program exits or asks for a key the script
             does not hold; what display memory then holds is written out

Options:
  --color C             the monitor's phosphor: white (default), green or amber; the
                        screenshots show it too
  --graphics G          the terminal's picture: auto (default: asks the terminal), braille
                        (exact, 256 x 64 characters), symbols (libchafa's, any size), kitty
                        or sixel (an image scaled to the terminal's cells)
  --symbols S           the symbols allowed, in chafa's selectors (default block+braille+space,
                        with +sextant where the terminal draws them), e.g. block+sextant-quad
  --graphics-info       says which graphics auto takes in this terminal, and why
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

std::string options_text() {
  const std::string keys = std::to_string(kMaxScriptKeys);
  const std::string mib = std::to_string(kMaxKeysFileBytes >> 20);
  return "  --scale N             window size as a multiple of the picture, 1 to " +
         std::to_string(kLargestScale) +
         " (default: the\n"
         "                        largest that fits the screen)\n"
         "  --aspect A            4:3 (default) frames the picture as a PC monitor did, so that\n"
         "                        panel400's pixels are tall; square shows square pixels\n"
         "  --fullscreen          start in full screen\n"
         "  --present P           how the window draws: surface (the CPU into the window, for a\n"
         "                        software GL), gpu (SDL's renderer), auto (default: surface\n"
         "                        where GL would only be a software rasteriser)\n"
         "  --look L              flat (default) shows each pixel sharp in its square; crt as the\n"
         "                        monitor's tube did: a dark pixel fades with the --color's\n"
         "                        phosphor, lit strokes glow, and from --scale 3 the rows show\n"
         "                        as scan lines\n"
         "  --view V              whole shows all of display memory (the window's default); panel\n"
         "                        only the drawing area, x 64 to 575 and rows 0 to 255, as big\n"
         "                        as fits (the default of the terminal's symbols and images)\n"
         "  --kiosk               for a prop screen: full screen, no pointer, the panel alone,\n"
         "                        no window keys and no hints, the program started again at\n"
         "                        each exit; only Ctrl+Alt+Q or closing the window ends it\n"
         "  --keys SCRIPT         the keys to press, in order (see below); on the window and the\n"
         "                        terminal they play on the real clock, and the keyboard takes "
         "over\n"
         "                        when they have played out; '' presses none\n"
         "  --keys-file FILE      the same script read from FILE, at most " +
         mib +
         " MiB\n"
         "  --demo                a built-in script: a whole run at a pace to watch, then the "
         "exit\n"
         "  --loop                when the program exits, start it again after a pause, in the "
         "same\n"
         "                        window or terminal, until the user ends it (with --demo: an\n"
         "                        attract mode)\n"
         "  --clock-start N       the tick count at the start, 0 to 65535 (default: 0 headless, "
         "else\n"
         "                        the ticks since midnight, as the PC counted them)\n"
         "  --dump-memory FILE    at the end, the display memory from offset 0 as the display "
         "lays\n"
         "                        it out\n"
         "  --screenshot FILE     at the end, the picture as a PNG, lit pixels in the --color on "
         "black;\n"
         "                        a name with an extension ends in .png\n"
         "  --record FILE         the run as a key script that replays it: the clock start, each "
         "key\n"
         "                        the program took and its tick, written as they are taken; a "
         "file\n"
         "                        already there is refused unless --record-force\n"
         "  --movie FILE.gif      an animated GIF of the run, a frame for each change of the "
         "picture,\n"
         "                        lit pixels in the --color, made as the run goes\n"
         "  --movie-scale N       each pixel of the movie N x N, 1 (default) to " +
         std::to_string(kLargestMovieScale) +
         "\n"
         "  --help, --version\n"
         "\n"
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
  constexpr std::size_t kWidth = 92;
  for (const ExitStatusMeaning& row : kExitStatuses) {
    std::string line = "  " + std::to_string(row.status);
    line.resize(7, ' ');
    // Wrapped at blanks, going on under the meaning.
    std::string_view rest = row.meaning;
    while (!rest.empty()) {
      std::size_t cut = rest.size();
      if (line.size() + cut > kWidth) cut = rest.rfind(' ', kWidth - line.size());
      text += line + std::string(rest.substr(0, cut)) + "\n";
      rest.remove_prefix(std::min(rest.size(), cut + 1));
      line.assign(7, ' ');
    }
  }
  return text;
}

}  // namespace

std::string usage_text(std::string_view program) {
  std::string text;
  for (const std::string_view synopsis : kSynopses) {
    // As GNU programs write it, which is what help2man reads for the man page's synopsis.
    text += (text.empty() ? "Usage: " : "  or:  ") + std::string(program) + std::string(synopsis) +
            "\n";
  }
  text += kRun;
  text += kAbout;
  text += options_text();
  text += exit_status_text();
  text += kExamples;
  return text;
}

}  // namespace panel
