// The refusal to take a terminal names exactly the standard streams that are not one.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/session/terminal_session.h"

namespace panel {
namespace {

TEST(TerminalStreams, TheMessageNamesEachStreamThatIsNotATerminal) {
  struct Case {
    bool input;
    bool output;
    std::string message;
  };
  // clang-format off
  const Case cases[] = {
    {true,  true,  ""},
    {false, true,  "standard input is not a terminal"},
    {true,  false, "standard output is not a terminal"},
    {false, false, "standard input and standard output are not a terminal"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(streams_not_terminal(c.input, c.output), c.message) << c.input << c.output;
  }
}

}  // namespace
}  // namespace panel
