// How the programs find and open the window's module: only by an absolute path, and a module
// that cannot be loaded whole is refused with a word before the run, never a crash.
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "tests/support/child_process.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

namespace fs = std::filesystem;

// A display that is never there: the module is opened before it is looked for.
const std::vector<std::string> kNoDisplay{"DISPLAY=:4093", "WAYLAND_DISPLAY"};

std::string module_bytes() {
  return testing::file_text(PANEL_WINDOW_MODULE_PATH);
}

// Where the module's loadable segments end in the file, read from its program headers.
std::size_t loadable_end(const std::string& elf) {
  ElfW(Ehdr) header{};
  std::copy_n(elf.data(), sizeof header, reinterpret_cast<char*>(&header));
  std::size_t end = 0;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    ElfW(Phdr) segment{};
    std::copy_n(elf.data() + header.e_phoff + i * sizeof segment, sizeof segment,
                reinterpret_cast<char*>(&segment));
    if (segment.p_type == PT_LOAD) end = std::max(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

// The program copied into bin/ of a folder of its own, the module where it looks: from bin/
// as an install lays it out.
struct Installed {
  testing::TempDir dir;
  std::string program = dir.file("bin/panel480");
  fs::path module =
      (fs::path(dir.file("bin")) / PANEL_WINDOW_MODULE_DIR / "panel_window.so").lexically_normal();

  Installed() {
    fs::create_directories(dir.file("bin"));
    fs::create_directories(module.parent_path());
    fs::copy_file(testing::kPanel480.path, program);
  }
};

// A machine that is not this one, as the loader names it: the module built for it.
#if defined(__aarch64__)
constexpr std::uint16_t kOtherMachine = EM_X86_64;
constexpr const char* kOtherMachineName = "x86-64 (amd64)";
#else
constexpr std::uint16_t kOtherMachine = EM_AARCH64;
constexpr const char* kOtherMachineName = "64-bit ARM (arm64)";
#endif

// The module as another machine's build of it would begin: its header names that machine.
std::string built_for(std::string elf, std::uint16_t machine) {
  ElfW(Ehdr) header{};
  std::copy_n(elf.data(), sizeof header, reinterpret_cast<char*>(&header));
  header.e_machine = machine;
  std::copy_n(reinterpret_cast<const char*>(&header), sizeof header, elf.data());
  return elf;
}

// The ELF header alone of a 32-bit ARM shared object, little-endian as armhf's are.
std::string armhf_header() {
  Elf32_Ehdr header{};
  std::copy_n(ELFMAG, SELFMAG, header.e_ident);
  header.e_ident[EI_CLASS] = ELFCLASS32;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_DYN;
  header.e_machine = EM_ARM;
  header.e_version = EV_CURRENT;
  header.e_ehsize = sizeof header;
  return {reinterpret_cast<const char*>(&header), sizeof header};
}

TEST(WindowLoader, AModuleThatCannotBeLoadedWholeIsRefusedWithAWordBeforeTheRun) {
  const std::string whole = module_bytes();
  const std::size_t end = loadable_end(whole);
  ASSERT_GT(end, std::size_t{4096});
  ASSERT_LE(end, whole.size());
  struct Case {
    const char* what;
    std::string bytes;  // the module's file; none for a folder or a FIFO
    enum { File, Folder, Fifo } kind;
    std::string said;
  };
  const std::string other_machine =
      std::string("is built for ") + kOtherMachineName + ", not for this machine's ";
  // clang-format off
  const Case cases[] = {
    {"cut a byte short of its last segment", whole.substr(0, end - 1), Case::File,
     "is cut short: its loadable segments need "},
    {"cut inside its first segments",        whole.substr(0, end / 3), Case::File,
     "is cut short: its loadable segments need "},
    {"cut inside its program headers",       whole.substr(0, 100),     Case::File,
     "is cut short: 100 bytes hold not even its headers"},
    {"cut inside its ELF header",            whole.substr(0, 20),      Case::File,
     "is not a shared object"},
    {"empty",                                "",                       Case::File,
     "is not a shared object"},
    {"text",                                 "not a module\n",         Case::File,
     "is not a shared object"},
    {"a folder",                             "",                       Case::Folder,
     "is not a file"},
    {"a FIFO, which nobody writes",          "",                       Case::Fifo,
     "is not a file"},
    // Which the loader would call "No such file or directory".
    {"built for another machine",            built_for(whole, kOtherMachine), Case::File,
     other_machine},
#if !defined(__arm__)
    {"a 32-bit ARM header",                  armhf_header(),           Case::File,
     "is built for 32-bit ARM (armhf), not for this machine's "},
#endif
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Installed installed;
    switch (c.kind) {
      case Case::File:
        std::ofstream(installed.module, std::ios::binary) << c.bytes;
        break;
      case Case::Folder:
        fs::create_directory(installed.module);
        break;
      case Case::Fifo:
        ASSERT_EQ(mkfifo(installed.module.c_str(), 0600), 0);
        break;
    }
    const testing::Finished run =
        testing::run_to_end({installed.program, "--frontend", "window"}, kNoDisplay);
    ASSERT_TRUE(run.status.has_value()) << "still running: " << run.err;
    EXPECT_EQ(*run.status, kExitNothingRan) << run.err;
    EXPECT_NE(run.err.find("the window's module " + installed.module.string() + " " + c.said),
              std::string::npos)
        << run.err;
  }
}

// The planted module does run where the program looks for its own: the mark it leaves is
// what the test below looks for.
TEST(WindowLoader, TheModuleBesideTheProgramIsTheOneLoaded) {
  const Installed installed;
  fs::copy_file(PANEL_PLANTED_MODULE_PATH, installed.module);
  std::vector<std::string> env = kNoDisplay;
  const std::string mark = installed.dir.file("mark");
  env.push_back("PANEL_PLANTED_MARK=" + mark);
  const testing::Finished run =
      testing::run_to_end({installed.program, "--frontend", "window"}, env);
  EXPECT_EQ(run.status, kExitNothingRan) << run.err;
  EXPECT_NE(run.err.find("is of another build"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(mark));
}

// Without /proc the program cannot know where it lies. A module of the window's name beside
// the working folder, and in it, must still never be loaded: anyone may have put it there.
TEST(WindowLoader, WithoutProcNoModuleNearTheWorkingFolderIsLoaded) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's runtime reads /proc: a program built with it does "
                  "not run without /proc";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer's runtime reads /proc: a program built with it does "
                  "not run without /proc";
#endif
#endif
  std::vector<std::string> unshare{"unshare"};
  if (geteuid() != 0) unshare.push_back("--map-root-user");
  for (const char* arg : {"--mount", "--propagation", "private", "sh", "-c"}) {
    unshare.emplace_back(arg);
  }
  const std::string hide_proc = "mount -t tmpfs none /proc && ! test -e /proc/self/exe";
  std::vector<std::string> probe = unshare;
  probe.push_back(hide_proc);
  if (testing::run_command(probe) != 0) {
    GTEST_SKIP() << "no private mount namespace with /proc hidden here (unshare --mount): "
                    "the program cannot be run without /proc";
  }

  const testing::TempDir dir;
  const fs::path work = dir.file("work");
  const std::string mark = dir.file("mark");
  // Where a path from the working folder would lead: its own lib/panel/, and the one beside
  // it that PANEL_WINDOW_MODULE_DIR leads to from a folder of programs.
  const std::vector<fs::path> planted{
      (work / PANEL_WINDOW_MODULE_DIR / "panel_window.so").lexically_normal(),
      work / "lib/panel/panel_window.so", work / "panel_window.so"};
  for (const fs::path& module : planted) {
    fs::create_directories(module.parent_path());
    fs::copy_file(PANEL_PLANTED_MODULE_PATH, module, fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> argv = unshare;
  argv.push_back(hide_proc + " && cd " + testing::quoted(work.string()) + " && exec " +
                 testing::quoted(testing::kPanel480.path) + " --frontend window");
  std::vector<std::string> env = kNoDisplay;
  env.push_back("PANEL_PLANTED_MARK=" + mark);
  const testing::Finished run = testing::run_to_end(argv, env);

  EXPECT_FALSE(fs::exists(mark)) << "the planted module ran: " << run.err;
  EXPECT_EQ(run.status, kExitNothingRan) << run.err;
  EXPECT_EQ(run.err.find(dir.file("")), std::string::npos) << run.err;
  if (!fs::exists(PANEL_WINDOW_MODULE_INSTALLED)) {
    EXPECT_NE(run.err.find("the window's module is not where the program looks for it: " +
                           std::string(PANEL_WINDOW_MODULE_INSTALLED)),
              std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace panel
