#pragma once

#include <string>
#include <string_view>

namespace panel {

// The help text of the program called program, ending in a newline.
std::string usage_text(std::string_view program);

}  // namespace panel
