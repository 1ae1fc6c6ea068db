// The yardstick for a whole headless run's start: a C++ program that links only the C++
// library and libpng, as the programs do, and does nothing.
#include <png.h>

#include <cstdio>
#include <string>

int main() {
  // A call into each, so that neither is dropped as unused.
  const std::string version = std::to_string(png_access_version_number());
  return version.empty() ? 1 : 0;
}
