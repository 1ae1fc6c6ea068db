// The window's title: the program's name, and for a newcomer the keys that the program takes
// now, shown there rather than in the picture, whose memory stays the program's alone.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/program_stage.h"

namespace panel {

struct TitleHint {
  bool first_hint = false;  // until the first key: how to begin, in the title
  bool keys_shown = false;  // F1: the keys of the stage and the window's own
  ProgramStage stage = ProgramStage::NamingUnit;
  // The run plays by itself and drops what is typed: no hint asks for the program's keys.
  bool demo = false;
};

std::string window_title(std::string_view program, const TitleHint& hint);

// The help strip's two lines: the stage's keys, in capitals, always; under them how to see
// the window's keys, or with F1 those keys; a sign (a screenshot saved) in the second line
// while it lasts, as it is written, so that a file's name reads as it is on disk.
std::array<std::string, 2> strip_lines(const TitleHint& hint, std::string_view sign);

// The title for window managers that read only Latin-1: its dashes as plain hyphens.
std::string ascii_title(std::string_view title);

}  // namespace panel
