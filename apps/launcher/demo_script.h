// The built-in demo: a whole run at a pace a watcher can follow, written as a key script.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace panel {

struct DemoStep {
  std::string_view keys;
  std::string_view shows;  // what the step shows, the script's comment
};

// The demo's text, a step a line with what it shows as a comment. ticks_per_cooled_row: how
// long the end of the run spends on each Temp row it clears, so that the two keys that end
// the run come a little after the last row has gone.
std::string demo_script(std::uint32_t ticks_per_cooled_row);

// The steps up to and including the first whose comment starts with shows, as a script; all
// of them (with the end) when none does.
std::string demo_script_until(std::string_view shows, std::uint32_t ticks_per_cooled_row);

}  // namespace panel
