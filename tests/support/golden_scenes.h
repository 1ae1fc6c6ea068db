// The scripted scenes whose last picture is kept as a golden frame in tests/golden/, named as
// their files are.
#pragma once

#include <ostream>

namespace panel::testing {

struct Scene {
  const char* name;
  const char* keys;
};

inline void PrintTo(const Scene& scene, std::ostream* os) {
  *os << scene.name;
}

// clang-format off
inline constexpr Scene kScenes[] = {
    {"setup-empty",      ""},
    {"setup-walk",       "c ENTER SPACE SPACE ENTER ENTER ENTER ENTER SPACE SPACE SPACE"},
    {"setup-arming",     "d ENTER SPACE ENTER ENTER*3 SPACE ENTER ENTER SPACE ENTER ENTER*2 ENTER SPACE SPACE ENTER ENTER SPACE ENTER ENTER SPACE"},
    {"status-start",     "b ENTER*16"},
    {"status-firing",    "a ENTER*16 SPACE +3 SPACE +8 SPACE +100"},
    {"status-warning",   "b ENTER*16 SPACE +452"},
    {"status-flashed",   "c ENTER*16 SPACE +455"},
    {"status-wound-up",  "d ENTER*16 SPACE +501"},
};
// clang-format on

}  // namespace panel::testing
