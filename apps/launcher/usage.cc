#include "apps/launcher/usage.h"

namespace panel {
namespace {

constexpr std::string_view kSynopsis = " --frontend headless (--keys SCRIPT | --keys-file FILE)";
constexpr std::string_view kOutputs =
    " [--clock-start N] [--dump-memory FILE] [--screenshot FILE.png]";

constexpr std::string_view kBody = R"(
Runs the MP 701-E control display without a screen: keys come from a script, the clock
moves only while the program waits, and the run stops when the program exits or asks for a
key the script does not hold. What display memory then holds is written out.

  --frontend headless   the only display frontend built so far
  --keys SCRIPT         the keys to press, in order (see below); '' presses none
  --keys-file FILE      the same script read from FILE
  --clock-start N       the tick count at the start, 0 to 65535 (default 0)
  --dump-memory FILE    the display memory from offset 0, as the display lays it out
  --screenshot FILE     the picture as a PNG, lit pixels white on black
  --help, --version

Key script: tokens separated by blanks or newlines.
  ENTER SPACE ESC TAB   the keys 13, 32, 27 and 9
  c                     any other printable character: its code (a is 97, A is 65)
  #N                    the code N, 0 to 255 (#35 is #, #43 is +)
  KEY*K                 the key K times, K from 1 to 1000000
  +N                    wait N ticks (0 to 4294967295) from the previous key before the
                        next one; after the last key, how long the run goes on
A script holds at most 1000000 keys.

Exit status: 0 when the run has ended and every output is written; 1 when an output could
not be written (the others still are); 2 for a mistake on the command line, which stops
everything before the run.
)";

}  // namespace

std::string usage_text(std::string_view program) {
  const std::string indent(std::string_view("usage: ").size(), ' ');
  std::string text = "usage: " + std::string(program) + std::string(kSynopsis) + "\n";
  text += indent + std::string(program.size(), ' ') + std::string(kOutputs) + "\n";
  text += indent + std::string(program) + " --help | --version\n";
  text += kBody;
  return text;
}

}  // namespace panel
