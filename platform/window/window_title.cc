#include "platform/window/window_title.h"

#include <cctype>
#include <cstddef>

namespace panel {
namespace {

constexpr std::string_view kDash = " \xE2\x80\x94 ";

}  // namespace

std::string window_title(std::string_view program, const TitleHint& hint) {
  std::string title = std::string(program) + std::string(kDash) + "MP 701-E";
  if (hint.keys_shown) {
    title += std::string(kDash) + std::string(stage_keys(hint.stage)) +
             "; F11 full screen, F12 screenshot, Ctrl+Alt+Q quits, F1 hides this";
  } else if (hint.first_hint) {
    // A run that plays by itself (a demo) moves on before anyone types.
    title += std::string(kDash) + std::string(stage_keys(hint.stage)) + "; F1 shows the keys";
  }
  return title;
}

std::array<std::string, 2> strip_lines(const TitleHint& hint, std::string_view sign) {
  std::array<std::string, 2> lines;
  if (hint.keys_shown) {
    lines = {std::string(stage_keys(hint.stage)),
             "F11 full screen, F12 screenshot, Ctrl+Alt+Q quits, F1 hides this"};
  } else if (hint.first_hint) {
    lines = {std::string(stage_keys(hint.stage)), "F1 shows the keys, Ctrl+Alt+Q quits"};
  }
  if (!sign.empty()) lines[1] = std::string(sign);
  for (std::string& line : lines) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return lines;
}

std::string ascii_title(std::string_view title) {
  std::string ascii;
  for (std::size_t at = 0; at < title.size();) {
    if (title.substr(at, kDash.size()) == kDash) {
      ascii += " - ";
      at += kDash.size();
    } else {
      ascii += title[at++];
    }
  }
  return ascii;
}

}  // namespace panel
