#include "platform/window/window_loader.h"

#include <dlfcn.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace panel {
namespace {

struct NeededLibrary {
  std::string_view soname;
  std::string_view name;
  std::string_view package;
};

// What the module needs that a machine may lack, and the Debian package that brings it.
// clang-format off
constexpr std::array<NeededLibrary, 2> kNeeded{{
  {"libSDL2-2.0.so.0", "libSDL2", "libsdl2-2.0-0"},
  {"libX11.so.6",      "libX11",  "libx11-6"},
}};
// clang-format on

std::filesystem::path module_path() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
  return (folder / PANEL_WINDOW_MODULE_DIR / kWindowModuleFile).lexically_normal();
}

std::string why_not_loaded(const std::filesystem::path& path, std::string_view error) {
  for (const NeededLibrary& needed : kNeeded) {
    if (error.find(needed.soname) != std::string_view::npos) {
      return "the window needs " + std::string(needed.name) + "; install " +
             std::string(needed.package);
    }
  }
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    return "the window's module is not where the program looks for it: " + path.string();
  }
  return "the window's module cannot be loaded: " + std::string(error);
}

}  // namespace

WindowOpening open_window(const ScreenView& view, const WindowSettings& settings) {
  const std::filesystem::path path = module_path();
  // Kept open for good: SDL and the X libraries must outlive every window and exit handler.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return {nullptr, why_not_loaded(path, dlerror())};
  const auto entry = reinterpret_cast<OpenWindowEntry>(dlsym(module, kOpenWindowSymbol));
  if (entry == nullptr) {
    return {nullptr, "the window's module " + path.string() + " is of another build"};
  }
  WindowOpening opening;
  entry(&view, &settings, &opening);
  return opening;
}

}  // namespace panel
