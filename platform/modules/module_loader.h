// The programs' modules (the window, the movie's encoder): each a shared object of its own in
// the modules' folder beside the program (PANEL_MODULE_DIR from the executable's absolute
// path, in the build tree as when installed; without /proc, where an install puts it, never a
// path from the working folder), opened with dlopen only when a run needs it, so that a run
// that needs none maps none of the libraries behind them. A module is checked against its own
// headers before it is mapped, so that one cut short is a message rather than SIGBUS. Each
// has one C entry point.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace panel {

// A library a module needs that a machine may lack, and the Debian package that brings it.
struct NeededLibrary {
  std::string_view soname;
  std::string_view name;
  std::string_view package;
};

struct OpenedModule {
  void* entry = nullptr;  // the entry point; null when the module could not be opened
  std::string failure;    // and why not, for the user
};

// Opens file from the modules' folder and finds its entry point symbol. what names the module
// in messages ("the window"); a missing library of needed is named with its package. The
// module stays open for good: what it loaded must outlive every exit handler.
OpenedModule open_module(std::string_view file, const char* symbol, std::string_view what,
                         std::span<const NeededLibrary> needed = {});

}  // namespace panel
