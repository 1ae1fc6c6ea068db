// The window's title: the program's name, and for a newcomer the keys that the program takes
// now, shown there rather than in the picture, whose memory stays the program's alone.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/program_stage.h"

namespace panel {

struct TitleHint {
  bool first_hint = false;  // until the first key: how to begin
  bool keys_shown = false;  // F1: the keys of the stage
  ProgramStage stage = ProgramStage::NamingUnit;
};

std::string window_title(std::string_view program, const TitleHint& hint);

// The help strip's two lines, in capitals: the hint or the keys as the title has them, and a
// sign (a screenshot saved) in the second line while it lasts.
std::array<std::string, 2> strip_lines(const TitleHint& hint, std::string_view sign);

// The title for window managers that read only Latin-1: its dashes as plain hyphens.
std::string ascii_title(std::string_view title);

}  // namespace panel
