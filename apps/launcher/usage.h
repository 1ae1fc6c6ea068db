#pragma once

#include <span>
#include <string>
#include <string_view>

namespace panel {

struct OptionRow;

// The help text of the program called program, ending in a newline.
std::string usage_text(std::string_view program);
// The same, of the options in rows.
std::string usage_text(std::string_view program, std::span<const OptionRow> rows);

}  // namespace panel
