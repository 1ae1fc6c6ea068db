#include "platform/modules/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace panel {
namespace {

std::filesystem::path module_path(std::string_view file) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::path(".") : self.parent_path();
  return (folder / PANEL_MODULE_DIR / file).lexically_normal();
}

std::string why_not_loaded(const std::filesystem::path& path, std::string_view what,
                           std::span<const NeededLibrary> needed, std::string_view error) {
  for (const NeededLibrary& library : needed) {
    if (error.find(library.soname) != std::string_view::npos) {
      return std::string(what) + " needs " + std::string(library.name) + "; install " +
             std::string(library.package);
    }
  }
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) {
    return std::string(what) + "'s module is not where the program looks for it: " + path.string();
  }
  return std::string(what) + "'s module cannot be loaded: " + std::string(error);
}

}  // namespace

OpenedModule open_module(std::string_view file, const char* symbol, std::string_view what,
                         std::span<const NeededLibrary> needed) {
  const std::filesystem::path path = module_path(file);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return {nullptr, why_not_loaded(path, what, needed, dlerror())};
  void* entry = dlsym(module, symbol);
  if (entry == nullptr) {
    return {nullptr, std::string(what) + "'s module " + path.string() + " is of another build"};
  }
  return {entry, {}};
}

}  // namespace panel
