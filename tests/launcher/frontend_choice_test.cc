// The frontend a run takes when the command line does not say, from what the program finds.
#include "apps/launcher/frontend_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace panel {
namespace {

TEST(FrontendChoice, TheSessionTheConsoleAndTheStreamsDecide) {
  struct Case {
    HostEnvironment found;
    Frontend frontend;
    std::optional<Frontend> fallback;
  };
  using F = Frontend;
  const std::optional<Frontend> none;
  // graphical session, standard input a terminal, standard output a terminal, virtual console
  // clang-format off
  const Case cases[] = {
    {{true,  true,  true,  false}, F::Window,   F::Terminal},  // a terminal on the desktop
    {{true,  false, false, false}, F::Window,   none},         // started from a menu
    {{true,  true,  false, false}, F::Window,   none},         // output to a pipe
    {{true,  false, true,  false}, F::Window,   none},         // input from a file
    {{true,  true,  true,  true},  F::Window,   F::Terminal},  // a console with DISPLAY set
    {{false, true,  true,  true},  F::Window,   F::Terminal},  // a console: KMS/DRM
    {{false, true,  false, true},  F::Window,   none},         // a console, output to a pipe
    {{false, true,  true,  false}, F::Terminal, none},         // ssh, a terminal emulator
    {{false, false, true,  false}, F::Terminal, none},         // the terminal says which fails
    {{false, false, false, false}, F::Terminal, none},
  };
  // clang-format on
  for (const Case& c : cases) {
    const FrontendChoice choice = choose_frontend(c.found);
    const std::string row =
        std::to_string(c.found.graphical_session) + std::to_string(c.found.input_is_terminal) +
        std::to_string(c.found.output_is_terminal) + std::to_string(c.found.on_virtual_console);
    EXPECT_EQ(choice.frontend, c.frontend) << row;
    EXPECT_EQ(choice.fallback, c.fallback) << row;
  }
}

TEST(FrontendChoice, AVirtualConsoleIsDevTtyAndANumber) {
  struct Case {
    const char* name;
    bool console;
  };
  // clang-format off
  const Case cases[] = {
    {"/dev/tty1",   true},
    {"/dev/tty12",  true},
    {"/dev/tty0",   true},
    {"/dev/tty",    false},  // the process's own terminal, whatever it is
    {"/dev/pts/3",  false},  // a terminal emulator or ssh
    {"/dev/ttyS0",  false},  // a serial line
    {"/dev/ttyUSB0", false},
    {"/dev/tty1a",  false},
    {"tty1",        false},
    {"",            false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(is_virtual_console(c.name), c.console) << c.name;
}

}  // namespace
}  // namespace panel
