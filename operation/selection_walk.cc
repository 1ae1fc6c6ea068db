#include "operation/selection_walk.h"

#include "operation/keys.h"
#include "screens/setup_screen.h"

namespace panel {
namespace {

constexpr int kWeaponStatus = 2;
constexpr int kLastGroup = 7;
constexpr int kSafe = 0;
constexpr int kArmed = 1;

const SetupGroup& group_record(int group) {
  return setup_groups()[static_cast<std::size_t>(group - 1)];
}

WalkStep stay(WalkState state) {
  return {state, {}, 0};
}

WalkStep go(WalkState next, Band first) {
  return {next, {first, Band{}}, 1};
}

WalkStep go(WalkState next, Band first, Band second) {
  return {next, {first, second}, 2};
}

WalkState state(WalkPhase phase, int group, int option = 0) {
  return {phase, static_cast<std::uint8_t>(group), static_cast<std::uint8_t>(option)};
}

WalkStep heading_wait(WalkState s, std::uint8_t key) {
  if (key != kEnterKey) return stay(s);
  if (s.group == kWeaponStatus) {
    return go(state(WalkPhase::SafeFixed, kWeaponStatus), option_band(kWeaponStatus, kSafe));
  }
  return go(state(WalkPhase::OptionWait, s.group, 0), option_band(s.group, 0));
}

WalkStep option_wait(WalkState s, std::uint8_t key) {
  if (key == kSpaceKey) {
    const int count = static_cast<int>(group_record(s.group).options.size());
    const int next = (s.option + 1) % count;
    return go(state(WalkPhase::OptionWait, s.group, next), option_band(s.group, s.option),
              option_band(s.group, next));
  }
  if (key != kEnterKey) return stay(s);
  // The option shown stays inverted: it is the group's choice.
  if (s.group == kLastGroup) {
    return go(state(WalkPhase::ArmHeadingWait, kWeaponStatus), heading_band(s.group),
              heading_band(kWeaponStatus));
  }
  const int next = s.group + 1;
  return go(state(WalkPhase::HeadingWait, next), heading_band(s.group), heading_band(next));
}

WalkStep safe_fixed(WalkState s, std::uint8_t key) {
  if (key != kEnterKey) return stay(s);
  return go(state(WalkPhase::HeadingWait, kWeaponStatus + 1), heading_band(kWeaponStatus),
            heading_band(kWeaponStatus + 1));
}

WalkStep show_armed(WalkState s, std::uint8_t key, std::uint8_t takes) {
  if (key != takes) return stay(s);
  return go(state(WalkPhase::ArmedWait, kWeaponStatus), option_band(kWeaponStatus, kSafe),
            option_band(kWeaponStatus, kArmed));
}

WalkStep armed_wait(WalkState s, std::uint8_t key) {
  // The heading band of WEAPON STATUS stays inverted when the walk ends.
  if (key == kEnterKey) return stay(state(WalkPhase::Done, kWeaponStatus));
  if (key != kSpaceKey) return stay(s);
  return go(state(WalkPhase::SafeWait, kWeaponStatus), option_band(kWeaponStatus, kArmed),
            option_band(kWeaponStatus, kSafe));
}

}  // namespace

Band heading_band(int group) {
  const SetupGroup& g = group_record(group);
  return {g.x1, g.heading_top, g.x2, g.heading_rows};
}

Band option_band(int group, int option) {
  const SetupGroup& g = group_record(group);
  return {g.x1, g.options[static_cast<std::size_t>(option)].band_top(), g.x2, kOptionBandRows};
}

Band walk_start_band() {
  return heading_band(kWalkStart.group);
}

WalkStep walk_transition(WalkState s, std::uint8_t key) {
  switch (s.phase) {
    case WalkPhase::HeadingWait:
      return heading_wait(s, key);
    case WalkPhase::OptionWait:
      return option_wait(s, key);
    case WalkPhase::SafeFixed:
      return safe_fixed(s, key);
    case WalkPhase::ArmHeadingWait:
      return show_armed(s, key, kEnterKey);
    case WalkPhase::ArmedWait:
      return armed_wait(s, key);
    case WalkPhase::SafeWait:
      return show_armed(s, key, kSpaceKey);
    case WalkPhase::Done:
      break;
  }
  return stay(s);
}

}  // namespace panel
