// A module of the window's file name that is not the window's: loading it at all runs its
// constructor, which leaves a mark in the file PANEL_PLANTED_MARK names.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void leave_a_mark() {
  const char* mark = std::getenv("PANEL_PLANTED_MARK");
  if (mark == nullptr) return;
  if (std::FILE* file = std::fopen(mark, "w")) {
    std::fputs("the planted module ran\n", file);
    std::fclose(file);
  }
}

}  // namespace
