#include "platform/window/window_title.h"

#include <cctype>
#include <cstddef>

namespace panel {
namespace {

constexpr std::string_view kDash = " \xE2\x80\x94 ";
constexpr std::string_view kDemoPlays = "the demo plays by itself";
constexpr std::string_view kWindowKeys =
    "F11 full screen, F12 screenshot, Ctrl+Alt+Q quits, F1 hides this";
constexpr std::string_view kHowToSeeKeys = "F1 shows the keys, Ctrl+Alt+Q quits";

// What the program takes now, or in a demo that it takes nothing typed.
std::string_view stage_line(const TitleHint& hint) {
  return hint.demo ? kDemoPlays : stage_keys(hint.stage);
}

std::string capitals(std::string_view text) {
  std::string line(text);
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return line;
}

}  // namespace

std::string window_title(std::string_view program, const TitleHint& hint) {
  std::string title = std::string(program) + std::string(kDash) + "MP 701-E";
  if (hint.keys_shown) {
    title += std::string(kDash) + std::string(stage_line(hint)) + "; " + std::string(kWindowKeys);
  } else if (hint.first_hint) {
    // A run that plays by itself (a demo) moves on before anyone types.
    title += std::string(kDash) + std::string(stage_line(hint)) + "; F1 shows the keys";
  }
  return title;
}

std::array<std::string, 2> strip_lines(const TitleHint& hint, std::string_view sign) {
  return {capitals(stage_line(hint)), sign.empty()
                                          ? capitals(hint.keys_shown ? kWindowKeys : kHowToSeeKeys)
                                          : std::string(sign)};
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
