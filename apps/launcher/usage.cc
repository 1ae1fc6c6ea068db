#include "apps/launcher/usage.h"

namespace panel {
namespace {

constexpr std::string_view kSynopses[] = {
    " [--frontend window] [--color C] [--scale N] [--aspect A] [--fullscreen] [RUN]",
    " --frontend terminal [--color C] [RUN]",
    " --frontend headless (--keys SCRIPT | --keys-file FILE) [RUN]",
    " --help | --version",
};
constexpr std::string_view kRun =
    "RUN: [--keys SCRIPT | --keys-file FILE] [--clock-start N] [--dump-memory FILE]\n"
    "     [--screenshot FILE.png]\n";

constexpr std::string_view kBody = R"(
The MP 701-E control display. Name the unit with a, b, c or d; walk the set-up table with
ENTER and SPACE until WEAPON STATUS is ARMED; then SPACE starts and stops firing. After the
last round any two keys end the run.

Frontends (without --frontend: the window on a graphical session, else the terminal):
  window     a window on the PC's clock: F11 full screen, F12 saves a PNG screenshot in the
             current folder, closing the window or Ctrl+C ends the program
  terminal   the picture in braille characters, in a terminal of at least 256 x 64
  headless   no screen: keys come from a script, the clock moves only while the program
             waits, and the run stops when the program exits or asks for a key the script
             does not hold; what display memory then holds is written out

  --color C             the monitor's phosphor: white (default), green or amber
  --scale N             window size as a multiple of the picture, 1 to 16 (default: the
                        largest that fits the screen)
  --aspect A            4:3 (default) frames the picture as a PC monitor did, so that
                        panel400's pixels are tall; square shows square pixels
  --fullscreen          start in full screen
  --keys SCRIPT         the keys to press, in order (see below); on the window and the
                        terminal they play on the real clock, and the keyboard takes over
                        when they have played out; '' presses none
  --keys-file FILE      the same script read from FILE
  --clock-start N       the tick count at the start, 0 to 65535 (default: 0 headless, else
                        the ticks since midnight, as the PC counted them)
  --dump-memory FILE    at the end, the display memory from offset 0 as the display lays
                        it out
  --screenshot FILE     at the end, the picture as a PNG, lit pixels white on black
  --help, --version

Key script: tokens separated by blanks or newlines.
  ENTER SPACE ESC TAB   the keys 13, 32, 27 and 9
  c                     any other printable character: its code (a is 97, A is 65)
  #N                    the code N, 0 to 255 (#35 is #, #43 is +)
  KEY*K                 the key K times, K from 1 to 1000000
  +N                    wait N ticks (0 to 4294967295, 18.2 a second) from the previous key
                        before the next one; after the last key, how long the script goes on
A script holds at most 1000000 keys.

Exit status: the program's own 0 when it has ended; 0 when its window was closed; 130 after
Ctrl+C; 1 when an output could not be written (the others still are); 2 for a mistake on the
command line or when no display can be opened, which stops everything before the run.
)";

}  // namespace

std::string usage_text(std::string_view program) {
  std::string text;
  for (const std::string_view synopsis : kSynopses) {
    text += (text.empty() ? "usage: " : "       ") + std::string(program) + std::string(synopsis) +
            "\n";
  }
  text += kRun;
  text += kBody;
  return text;
}

}  // namespace panel
