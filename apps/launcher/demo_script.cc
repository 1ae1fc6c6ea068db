#include "apps/launcher/demo_script.h"

#include <array>

namespace panel {
namespace {

// At 18.2 ticks a second: 12 ticks is two thirds of a second, 27 a second and a half.
// clang-format off
constexpr std::array<DemoStep, 24> kDemoSteps{{
  {"+36 c",                     "names unit C"},
  {"+27 ENTER SPACE*2/12",      "SYSTEM MODE: steps to SEMI-AUTO"},
  {"+27 ENTER",                 "and takes it"},
  {"+27 ENTER +27 ENTER",       "WEAPON STATUS: SAFE, the only choice for now"},
  {"+27 ENTER SPACE*3/12",      "IFF STATUS: steps to INTERROGATE"},
  {"+27 ENTER",                 "and takes it"},
  {"+27 ENTER SPACE*1/12",      "TEST ROUTINE: steps to SELECTIVE"},
  {"+27 ENTER",                 "and takes it"},
  {"+27 ENTER SPACE*1/12",      "TARGET PROFILE: steps to SEMIHARD"},
  {"+27 ENTER",                 "and takes it"},
  {"+27 ENTER SPACE*2/12",      "SPECTRAL PROFILE: INERT, then BIO again"},
  {"+27 ENTER",                 "and takes it"},
  {"+27 ENTER SPACE*2/12",      "TARGET SELECT: steps to UV"},
  {"+27 ENTER",                 "and takes it"},
  {"+27 ENTER",                 "WEAPON STATUS again: ARMED is shown"},
  {"+27 SPACE +18 SPACE",       "SAFE and ARMED once more"},
  {"+27 ENTER",                 "armed: the status screen"},
  {"+36 SPACE +90 SPACE",       "a burst of 90 rounds: 410 left"},
  {"+36 SPACE +150 SPACE",      "150 more: 260 left"},
  {"+27 SPACE +120 SPACE",      "120 more: 140 left"},
  {"+27 SPACE +100 SPACE",      "100 more: 40 left, the CRITICAL warning"},
  {"+45 SPACE",                 "the last 40 rounds, to the end"},
  {"",                          "the Temp bar cools down"},
  {"+36 ENTER",                 "and a second key ends the run"},
}};
// clang-format on

constexpr std::uint32_t kLastBurst = 40;
constexpr std::uint32_t kHottestRows = 58;  // from the limit, row 100, down to row 157
constexpr std::uint32_t kCooledShown = 36;  // the cooled screen stays two seconds

std::string line(const DemoStep& step) {
  return std::string(step.keys) + (step.keys.empty() ? "" : " ") + "; " + std::string(step.shows) +
         "\n";
}

}  // namespace

std::string demo_script_until(std::string_view shows, std::uint32_t ticks_per_cooled_row) {
  std::string text = "; the demo: a whole run at a pace to watch\n";
  for (const DemoStep& step : kDemoSteps) {
    if (step.keys.empty()) {
      // The first of the two keys that end the run, once the bar has cooled.
      const std::uint32_t wait = kLastBurst + kHottestRows * ticks_per_cooled_row + kCooledShown;
      text += "+" + std::to_string(wait) + " ENTER " + line(step);
    } else {
      text += line(step);
    }
    if (step.shows.starts_with(shows) && !shows.empty()) break;
  }
  return text;
}

std::string demo_script(std::uint32_t ticks_per_cooled_row) {
  return demo_script_until({}, ticks_per_cooled_row);
}

}  // namespace panel
