// The words of the panel as the screens show them, written down once for the tests that turn a
// reading into text.
#pragma once

#include "platform/readout/screen_reading.h"

namespace panel::testing {

inline ScreenWords panel_words() {
  ScreenWords w;
  w.title = "MP 701-E";
  w.subtitle = "REMOTE SENTRY WEAPON SYSTEM";
  w.groups = {{
      {{"SYSTEM", "MODE"}, {"AUTO-REMOTE", "MAN-OVERRIDE", "SEMI-AUTO"}},
      {{"WEAPON", "STATUS"}, {"SAFE", "ARMED"}},
      {{"IFF", "STATUS"}, {"SEARCH", "TEST", "ENGAGED", "INTERROGATE"}},
      {{"TEST", "ROUTINE"}, {"AUTO", "SELECTIVE"}},
      {{"TARGET PROFILE"}, {"SOFT", "SEMIHARD", "HARD"}},
      {{"SPECTRAL PROFILE"}, {"BIO", "INERT"}},
      {{"TARGET SELECT"}, {"MULTI SPEC", "INFRA RED", "UV"}},
  }};
  w.status_labels = {"Rounds", "Remaining", "TIME AT 100%", "(secs)", "Temp", "R(M)"};
  w.warning = "CRITICAL";
  w.bar_rows = 144;
  return w;
}

}  // namespace panel::testing
