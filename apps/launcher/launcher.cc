#include "apps/launcher/launcher.h"

#include <cstdio>

namespace panel {

int launch(int, char**) {
  std::fputs("no display frontend is built yet\n", stderr);
  return 2;
}

}  // namespace panel
