// --help's words beside what the tables print: docs/help.txt, embedded by the build. A line
// that is one {slot} stands for a table, and {slots} inside a line for a limit or a list.
#pragma once

#include <string_view>

namespace panel {

std::string_view help_text();

}  // namespace panel
