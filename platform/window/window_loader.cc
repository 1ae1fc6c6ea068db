#include "platform/window/window_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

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

// Where an install puts the module: make install's prefix, and the package's.
constexpr std::array<std::string_view, 2> kInstalledModules{PANEL_WINDOW_MODULE_INSTALLED,
                                                            PANEL_WINDOW_MODULE_PACKAGED};

// The module beside the program, found from the program's own absolute path. Without /proc
// the program cannot know where it lies, and the module is looked for where an install puts
// it: never from the working folder, where anyone may have put a file of that name.
std::vector<std::filesystem::path> module_paths() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) {
    return {(self.parent_path() / PANEL_WINDOW_MODULE_DIR / kWindowModuleFile).lexically_normal()};
  }
  std::vector<std::filesystem::path> paths;
  for (const std::string_view installed : kInstalledModules) {
    const std::filesystem::path path(installed);
    if (!path.is_absolute()) continue;
    if (paths.empty() || paths.front() != path) paths.push_back(path);
  }
  return paths;
}

class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& path)
      // Not blocking: a FIFO of that name must not hold the program up.
      : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~OpenFile() {
    if (fd_ >= 0) close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  int fd() const { return fd_; }
  // All of size bytes at offset, or false.
  bool read_at(void* into, std::size_t size, off_t offset) const {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
      const ssize_t got = pread(fd_, at, size, offset);
      if (got <= 0) return false;
      at += got;
      size -= static_cast<std::size_t>(got);
      offset += got;
    }
    return true;
  }

 private:
  int fd_;
};

bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t file_size) {
  return offset <= file_size && length <= file_size - offset;
}

// Why the file at path is not a whole shared object of this machine, read from its own
// headers: dlopen maps the loadable segments as they are said to be, and a file cut short
// inside them ends the process with SIGBUS the moment the loader touches the missing pages.
std::optional<std::string> not_whole(const std::filesystem::path& path) {
  const std::string name = "the window's module " + path.string();
  const OpenFile file(path);
  if (file.fd() < 0)
    return name + " cannot be read: " + std::error_code(errno, std::generic_category()).message();
  struct stat info {};
  if (fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return name + " is not a file";
  const auto size = static_cast<std::uint64_t>(info.st_size);

  ElfW(Ehdr) header{};
  if (!file.read_at(&header, sizeof header, 0) ||
      std::string_view(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG) {
    return name + " is not a shared object";
  }
  constexpr unsigned char kClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
  constexpr unsigned char kByteOrder =
      __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (header.e_ident[EI_CLASS] != kClass || header.e_ident[EI_DATA] != kByteOrder ||
      header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr))) {
    return name + " is not a shared object of this machine";
  }
  const std::uint64_t headers_bytes = std::uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (!fits(header.e_phoff, headers_bytes, size)) {
    return name + " is cut short: " + std::to_string(size) + " bytes hold not even its headers";
  }
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!file.read_at(segments.data(), headers_bytes, static_cast<off_t>(header.e_phoff))) {
    return name + " cannot be read";
  }
  for (const ElfW(Phdr) & segment : segments) {
    if (segment.p_type == PT_LOAD && !fits(segment.p_offset, segment.p_filesz, size)) {
      return name + " is cut short: its loadable segments need " +
             std::to_string(segment.p_offset + segment.p_filesz) + " bytes, the file has " +
             std::to_string(size);
    }
  }
  return std::nullopt;
}

std::string why_not_loaded(const std::filesystem::path& path, std::string_view error) {
  for (const NeededLibrary& needed : kNeeded) {
    if (error.find(needed.soname) != std::string_view::npos) {
      return "the window needs " + std::string(needed.name) + "; install " +
             std::string(needed.package);
    }
  }
  return "the window's module " + path.string() + " cannot be loaded: " + std::string(error);
}

std::string nowhere(const std::vector<std::filesystem::path>& paths) {
  std::string places;
  for (const std::filesystem::path& path : paths) {
    places += (places.empty() ? "" : " or ") + path.string();
  }
  return "the window's module is not where the program looks for it: " + places;
}

}  // namespace

WindowOpening open_window(const ScreenView& view, const WindowSettings& settings) {
  const std::vector<std::filesystem::path> paths = module_paths();
  std::optional<std::filesystem::path> found;
  for (const std::filesystem::path& path : paths) {
    std::error_code ignored;
    if (std::filesystem::symlink_status(path, ignored).type() !=
        std::filesystem::file_type::not_found) {
      found = path;
      break;
    }
  }
  if (!found) return {nullptr, nowhere(paths)};
  if (std::optional<std::string> problem = not_whole(*found)) return {nullptr, *problem};
  // Kept open for good: SDL and the X libraries must outlive every window and exit handler.
  void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return {nullptr, why_not_loaded(*found, dlerror())};
  const auto entry = reinterpret_cast<OpenWindowEntry>(dlsym(module, kOpenWindowSymbol));
  if (entry == nullptr) {
    return {nullptr, "the window's module " + found->string() + " is of another build"};
  }
  WindowOpening opening;
  entry(&view, &settings, &opening);
  return opening;
}

}  // namespace panel
