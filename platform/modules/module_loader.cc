#include "platform/modules/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace panel {
namespace {

// Where an install puts the modules: make install's prefix, and the package's.
constexpr std::array<std::string_view, 2> kInstalledFolders{PANEL_MODULE_INSTALLED_DIR,
                                                            PANEL_MODULE_PACKAGED_DIR};

// The module beside the program, found from the program's own absolute path. Without /proc
// the program cannot know where it lies, and the module is looked for where an install puts
// it: never from the working folder, where anyone may have put a file of that name.
std::vector<std::filesystem::path> module_paths(std::string_view file) {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && self.is_absolute()) {
    return {(self.parent_path() / PANEL_MODULE_DIR / file).lexically_normal()};
  }
  std::vector<std::filesystem::path> paths;
  for (const std::string_view installed : kInstalledFolders) {
    const std::filesystem::path path = std::filesystem::path(installed) / file;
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

// The machine the program itself is built for, as an ELF header names it; 0 where it is none
// of these, and then a module's machine is left to the loader.
constexpr std::uint16_t kOwnMachine =
#if defined(__x86_64__)
    EM_X86_64;
#elif defined(__aarch64__)
    EM_AARCH64;
#elif defined(__arm__)
    EM_ARM;
#elif defined(__i386__)
    EM_386;
#elif defined(__riscv)
    EM_RISCV;
#elif defined(__powerpc64__)
    EM_PPC64;
#elif defined(__s390x__)
    EM_S390;
#else
    0;
#endif

struct MachineName {
  std::uint16_t machine;
  const char* name;
};

// clang-format off
constexpr std::array<MachineName, 9> kMachineNames{{
  {EM_X86_64,  "x86-64 (amd64)"},
  {EM_386,     "32-bit x86 (i386)"},
  {EM_AARCH64, "64-bit ARM (arm64)"},
  {EM_ARM,     "32-bit ARM (armhf)"},
  {EM_RISCV,   "RISC-V"},
  {EM_PPC64,   "64-bit PowerPC"},
  {EM_PPC,     "32-bit PowerPC"},
  {EM_S390,    "s390"},
  {EM_MIPS,    "MIPS"},
}};
// clang-format on

std::string machine_name(std::uint16_t machine) {
  for (const MachineName& known : kMachineNames) {
    if (known.machine == machine) return known.name;
  }
  return "machine " + std::to_string(machine);
}

// The machine an ELF header names, read in the header's own byte order: the same two bytes
// in 32-bit and 64-bit files.
std::uint16_t machine_of(const unsigned char* header) {
  constexpr std::size_t kMachineAt = 18;
  const unsigned first = header[kMachineAt];
  const unsigned second = header[kMachineAt + 1];
  return static_cast<std::uint16_t>(header[EI_DATA] == ELFDATA2MSB ? first << 8U | second
                                                                   : second << 8U | first);
}

bool fits(std::uint64_t offset, std::uint64_t length, std::uint64_t file_size) {
  return offset <= file_size && length <= file_size - offset;
}

// Why the file at path is not a whole shared object of this machine, read from its own
// headers: dlopen maps the loadable segments as they are said to be, and a file cut short
// inside them ends the process with SIGBUS the moment the loader touches the missing pages.
std::optional<std::string> not_whole(const std::filesystem::path& path, std::string_view what) {
  const std::string name = std::string(what) + "'s module " + path.string();
  const OpenFile file(path);
  if (file.fd() < 0)
    return name + " cannot be read: " + std::error_code(errno, std::generic_category()).message();
  struct stat info {};
  if (fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) return name + " is not a file";
  const auto size = static_cast<std::uint64_t>(info.st_size);

  // A header of either class says its machine: one of another is named as such, which the
  // loader would only call "No such file or directory".
  std::array<unsigned char, EI_NIDENT + 4> ident{};
  if (!file.read_at(ident.data(), ident.size(), 0) ||
      std::string_view(reinterpret_cast<const char*>(ident.data()), SELFMAG) != ELFMAG) {
    return name + " is not a shared object";
  }
  if (const std::uint16_t machine = machine_of(ident.data());
      kOwnMachine != 0 && machine != kOwnMachine) {
    return name + " is built for " + machine_name(machine) + ", not for this machine's " +
           machine_name(kOwnMachine);
  }
  ElfW(Ehdr) header{};
  if (!file.read_at(&header, sizeof header, 0)) return name + " is not a shared object";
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
  if (!file.read_at(segments.data(), segments.size() * sizeof(ElfW(Phdr)),
                    static_cast<off_t>(header.e_phoff))) {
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

std::string why_not_loaded(const std::filesystem::path& path, std::string_view what,
                           std::span<const NeededLibrary> needed, std::string_view error) {
  for (const NeededLibrary& library : needed) {
    if (error.find(library.soname) != std::string_view::npos) {
      return std::string(what) + " needs " + std::string(library.name) + "; install " +
             std::string(library.package);
    }
  }
  return std::string(what) + "'s module " + path.string() +
         " cannot be loaded: " + std::string(error);
}

std::string nowhere(const std::vector<std::filesystem::path>& paths, std::string_view what) {
  std::string places;
  for (const std::filesystem::path& path : paths) {
    places += (places.empty() ? "" : " or ") + path.string();
  }
  return std::string(what) + "'s module is not where the program looks for it: " + places;
}

}  // namespace

OpenedModule open_module(std::string_view file, const char* symbol, std::string_view what,
                         std::span<const NeededLibrary> needed) {
  const std::vector<std::filesystem::path> paths = module_paths(file);
  std::optional<std::filesystem::path> found;
  for (const std::filesystem::path& path : paths) {
    std::error_code ignored;
    if (std::filesystem::symlink_status(path, ignored).type() !=
        std::filesystem::file_type::not_found) {
      found = path;
      break;
    }
  }
  if (!found) return {nullptr, nowhere(paths, what)};
  if (std::optional<std::string> problem = not_whole(*found, what)) return {nullptr, *problem};
  void* module = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return {nullptr, why_not_loaded(*found, what, needed, dlerror())};
  void* entry = dlsym(module, symbol);
  if (entry == nullptr) {
    return {nullptr, std::string(what) + "'s module " + found->string() + " is of another build"};
  }
  return {entry, {}};
}

}  // namespace panel
