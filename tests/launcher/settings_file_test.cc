#include "apps/launcher/settings_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/launcher/options.h"
#include "tests/support/temp_dir.h"

namespace panel {
namespace {

using Args = std::vector<std::string_view>;

const FrontendChoice kOnSession{Frontend::Window, Frontend::Terminal};
const std::string kPath = "/home/u/.config/mp701e/settings";

ReadSettings settings_of(const std::string& text) {
  return [text] { return std::optional<SettingsFile>(SettingsFile{kPath, text, {}}); };
}

struct Kept {
  Phosphor phosphor = Phosphor::White;
  View view = View::Panel;
  bool fullscreen = false;
  int scale = 0;
  Aspect aspect = Aspect::Monitor;
  Present present = Present::Auto;
  Graphics graphics = Graphics::Auto;
  std::optional<std::string> symbols = std::nullopt;
  Look look = Look::Flat;
};

// What a file keeps, and what the command line makes of it.
TEST(SettingsFile, KeepsItsOptionsUnderTheCommandLine) {
  struct Case {
    const char* what;
    std::string text;
    Args args;
    Kept kept;
  };
  using P = Phosphor;
  // clang-format off
  const Case cases[] = {
    {"empty",                        "",                             {}, {}},
    {"comments and blank lines",     "# mine\n\n   \n\t# more\ncolor = amber\n", {}, {P::Amber}},
    {"blanks, CR LF, no last newline", "  color=green \r\n\tview =  whole\r\nfullscreen", {},
      {P::Green, View::Whole, true}},
    {"every kind of value",          "scale = 2\naspect = square\npresent = surface\n", {},
      {P::White, View::Panel, false, 2, Aspect::Square, Present::Surface}},
    {"the command line overrides",   "color = amber\nview = whole\n", {"--color", "green"},
      {P::Green, View::Whole}},
    {"as the command line spells it", "--color = amber\n", {}, {P::Amber}},
    // Settings for the window on a terminal run, or for symbols on a braille one, are no
    // mistake of this run's: they wait for a run they fit.
    {"the window's on the terminal", "fullscreen\nscale = 3\ncolor = amber\n",
      {"--frontend", "terminal"}, {P::Amber, View::Panel, true, 3}},
    {"symbols under braille",        "symbols = block\n", {"--frontend", "terminal", "--graphics", "braille"},
      {P::White, View::Panel, false, 0, Aspect::Monitor, Present::Auto, Graphics::Braille, "block"}},
    {"the terminal's",               "graphics = kitty\n", {}, {.graphics = Graphics::Kitty}},
    // The tube as a user's own default, which the command line can still turn flat.
    {"the tube's look",              "look = crt\n", {}, {.look = Look::Crt}},
    {"flat for one run",             "look = crt\n", {"--look", "flat"}, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto parsed = parse_options(c.args, kOnSession, settings_of(c.text));
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
        << c.what << ": " << std::get<OptionError>(parsed).message;
    const RunOptions& run = std::get<LaunchOptions>(parsed).run;
    EXPECT_EQ(run.display.phosphor, c.kept.phosphor) << c.what;
    EXPECT_EQ(run.display.view, c.kept.view) << c.what;
    EXPECT_EQ(run.display.fullscreen, c.kept.fullscreen) << c.what;
    EXPECT_EQ(run.display.scale, c.kept.scale) << c.what;
    EXPECT_EQ(run.display.aspect, c.kept.aspect) << c.what;
    EXPECT_EQ(run.display.present, c.kept.present) << c.what;
    EXPECT_EQ(run.terminal.graphics, c.kept.graphics) << c.what;
    EXPECT_EQ(run.terminal.symbols, c.kept.symbols) << c.what;
    EXPECT_EQ(run.display.look, c.kept.look) << c.what;
  }
}

// The kiosk unit's show control: a desk to listen to, the LAN it sits on, two desks to tell;
// the command line adds a desk of its own.
TEST(SettingsFile, KeepsShowControlWithItsRepeatedLines) {
  const auto parsed =
      parse_options(Args{"--osc-send", "127.0.0.1:9"}, kOnSession,
                    settings_of("osc-listen = 192.168.1.20:53000\nosc-allow = 192.168.1.0/24\n"
                                "osc-send = 192.168.1.30:53001\nosc-send = 192.168.1.31:53001\n"));
  ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
      << std::get<OptionError>(parsed).message;
  const OscOptions& osc = std::get<LaunchOptions>(parsed).run.osc;
  EXPECT_EQ(osc.listen, (OscEndpoint{"192.168.1.20", 53000}));
  EXPECT_EQ(osc.allow, (std::vector<OscSubnet>{{0xC0A80100U, 24}}));
  EXPECT_EQ(osc.send, (std::vector<OscEndpoint>{
                          {"192.168.1.30", 53001}, {"192.168.1.31", 53001}, {"127.0.0.1", 9}}));
}

TEST(SettingsFile, RefusesTheFirstBadLineByItsNumber) {
  struct Case {
    std::string text;
    Args args;
    std::string message;  // after "PATH:"
  };
  const std::string kept =
      "color, scale, aspect, fullscreen, present, look, view, graphics, symbols, "
      "osc-listen, osc-allow, osc-send, screenshot-view, screenshot-aspect";
  // clang-format off
  const Case cases[] = {
    {"colour = amber",               {}, "1: unknown option 'colour'; did you mean 'color'?"},
    {"# a comment\n\ncolor = blue\n", {}, "3: color: 'blue' is not one of white, green, amber"},
    // The command line would override it, but the file is wrong all the same.
    {"color = blue",                 {"--color", "green"}, "1: color: 'blue' is not one of white, green, amber"},
    {"view = whole\nview = panel",   {}, "2: view is given twice"},
    {"fullscreen = yes",             {}, "1: fullscreen takes no value: the name alone sets it"},
    {"color",                        {}, "1: color needs a value: color = ..."},
    {"scale = 0",                    {}, "1: scale: '0' is not a whole number from 1 to 16"},
    {"symbols =",                    {}, "1: symbols needs chafa's selectors, such as block+braille"},
    {"keys = a",                     {}, "1: keys is for the command line; the settings file keeps " + kept},
    {"frontend = headless",          {}, "1: frontend is for the command line; the settings file keeps " + kept},
    {"help",                         {}, "1: help is for the command line; the settings file keeps " + kept},
    {"h",                            {}, "1: unknown option 'h'"},  // short names are the command line's
    {"= amber",                      {}, "1: unknown option ''"},
    {"color = amber # mine",         {}, "1: color: 'amber # mine' is not one of white, green, amber"},
    // Only an option a file may hold is suggested.
    {"key = a",                      {}, "1: unknown option 'key'"},
    // Quoted as the command line quotes them: the first 32 characters.
    {"color = " + std::string(40, 'x'), {}, "1: color: '" + std::string(32, 'x') + "...' is not one of white, green, amber"},
    {std::string(40, 'y') + " = 1",  {}, "1: unknown option '" + std::string(32, 'y') + "...'"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto parsed = parse_options(c.args, kOnSession, settings_of(c.text));
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed)) << c.text;
    EXPECT_EQ(std::get<OptionError>(parsed).message, kPath + ":" + c.message) << c.text;
  }
}

// Symbols are read by libchafa before the run, wherever it goes: a mistake in them is said
// where they were given, the file's line or the command line's option.
TEST(SettingsFile, SaysWhereTheSymbolsWereGiven) {
  struct Case {
    Args args;
    std::string given;
  };
  const Case cases[] = {
      {{}, kPath + ":3: symbols"},
      {{"--frontend", "window"}, kPath + ":3: symbols"},
      {{"--frontend", "terminal", "--symbols", "block"}, "--symbols"},
  };
  for (const Case& c : cases) {
    const auto parsed =
        parse_options(c.args, kOnSession, settings_of("color = amber\n# mine\nsymbols = x\n"));
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed))
        << std::get<OptionError>(parsed).message;
    EXPECT_EQ(std::get<LaunchOptions>(parsed).run.terminal.symbols_given, c.given);
  }
}

// Headless runs, --no-settings and the requests never look for the file; a file that cannot
// be read is refused where it is looked for.
TEST(SettingsFile, IsReadOnlyForARunOnAScreen) {
  struct Case {
    Args args;
    bool read;
  };
  // clang-format off
  const Case cases[] = {
    {{},                                           true},
    {{"--frontend", "terminal"},                   true},
    {{"--frontend", "window", "--keys", "a"},      true},
    {{"--frontend", "headless", "--keys", ""},     false},
    {{"--frontend", "headless", "--demo", "--movie", "m.gif"}, false},
    {{"--no-settings"},                            false},
    {{"--help"},                                   false},
    {{"--version"},                                false},
    {{"--graphics-info"},                          false},
  };
  // clang-format on
  for (const Case& c : cases) {
    int reads = 0;
    const ReadSettings unreadable = [&reads] {
      ++reads;
      return std::optional<SettingsFile>(SettingsFile{kPath, {}, "is not a regular file"});
    };
    const auto parsed = parse_options(c.args, kOnSession, unreadable);
    EXPECT_EQ(reads, c.read ? 1 : 0) << (c.args.empty() ? "" : c.args[0]);
    if (!c.read) {
      EXPECT_TRUE(std::holds_alternative<LaunchOptions>(parsed));
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<OptionError>(parsed));
    EXPECT_EQ(std::get<OptionError>(parsed).message,
              kPath + " is not a regular file (--no-settings leaves it)");
  }
}

TEST(SettingsFile, IsFoundWhereTheBaseDirectoriesSay) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    std::optional<std::string> path;
  };
  // clang-format off
  const Case cases[] = {
    {"/x/config", "/home/u", "/x/config/mp701e/settings"},
    {nullptr,     "/home/u", "/home/u/.config/mp701e/settings"},
    {"",          "/home/u", "/home/u/.config/mp701e/settings"},
    {"config",    "/home/u", "/home/u/.config/mp701e/settings"},  // relative: not a base
    {nullptr,     nullptr,   std::nullopt},
    {nullptr,     "",        std::nullopt},
    {"relative",  "home",    std::nullopt},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(settings_path(c.xdg_config_home, c.home), c.path)
        << (c.xdg_config_home ? c.xdg_config_home : "(none)") << " "
        << (c.home ? c.home : "(none)");
  }
}

// The file the environment names: its text, none where there is none, and a refusal for
// what no user writes by hand; a FIFO does not hold the program.
TEST(SettingsFile, ReadsWhatIsAtItsPath) {
  const testing::TempDir dir;
  const std::string base = dir.file("config");
  const std::string folder = base + "/mp701e";
  const std::string path = folder + "/settings";
  const char* was = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> saved = was ? std::optional<std::string>(was) : std::nullopt;
  ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);

  EXPECT_FALSE(read_settings_file()) << "no folder";
  std::filesystem::create_directories(folder);
  EXPECT_FALSE(read_settings_file()) << "no file";

  std::ofstream(path) << "color = amber\n";
  auto file = read_settings_file();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->path, path);
  EXPECT_EQ(file->text, "color = amber\n");
  EXPECT_EQ(file->failure, "");

  std::ofstream(path, std::ios::trunc) << std::string(64 * 1024 + 1, '#');
  file = read_settings_file();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->failure, "is larger than 64 KiB");

  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  file = read_settings_file();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->failure, "is not a regular file");

  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  file = read_settings_file();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->failure, "is not a regular file");

  if (saved) {
    ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

// What a user who may not search a folder on the way finds: no file, and a notice, where a file
// that is there but cannot be read is refused. The reading is done by a child of the test as
// user nobody when the test runs as root, whom permissions do not bind.
TEST(SettingsFile, AFolderThatCannotBeSearchedHidesNoFileButOneThatCannotBeReadIsRefused) {
  struct Case {
    const char* what;
    mode_t folder;     // of config/mp701e
    mode_t file;       // of the settings in it
    std::string said;  // "notice: ...", "failure: ..." or "text: ..."
  };
  const testing::TempDir dir;
  const std::string base = dir.file("config");
  const std::string path = base + "/mp701e/settings";
  // clang-format off
  const Case cases[] = {
    {"a folder that cannot be searched", 0000, 0644,
     "notice: no settings read: a folder on the way to " + path +
     " cannot be searched (Permission denied)"},
    {"one that can only be searched",    0111, 0644, "text: color = amber\n"},
    {"a file that cannot be read",       0755, 0000, "failure: cannot be read: Permission denied"},
    {"a file that can",                  0755, 0644, "text: color = amber\n"},
  };
  // clang-format on
  ASSERT_EQ(::chmod(dir.file("").c_str(), 0755), 0);
  std::filesystem::create_directories(base + "/mp701e");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(::chmod((base + "/mp701e").c_str(), 0755), 0);
    std::ofstream(path, std::ios::trunc) << "color = amber\n";
    ASSERT_EQ(::chmod(path.c_str(), c.file), 0);
    ASSERT_EQ(::chmod((base + "/mp701e").c_str(), c.folder), 0);
    std::array<int, 2> pipe_ends{};
    ASSERT_EQ(::pipe(pipe_ends.data()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      constexpr uid_t kNobody = 65534;
      if (::geteuid() == 0 &&
          (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
           ::setresuid(kNobody, kNobody, kNobody) != 0)) {
        ::_exit(3);
      }
      ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
      const std::optional<SettingsFile> file = read_settings_file();
      const std::string said = !file                    ? "none"
                               : !file->notice.empty()  ? "notice: " + file->notice
                               : !file->failure.empty() ? "failure: " + file->failure
                                                        : "text: " + file->text;
      const bool written =
          ::write(pipe_ends[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
      ::_exit(written ? 0 : 4);
    }
    ::close(pipe_ends[1]);
    std::string said;
    std::array<char, 512> buffer{};
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer.data(), buffer.size())) > 0;) {
      said.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod((base + "/mp701e").c_str(), 0755);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
      GTEST_SKIP() << "running as root, and no way to read the folder as user nobody (setuid "
                      "refused): permissions do not bind root";
    }
    EXPECT_EQ(said, c.said);
  }
}

}  // namespace
}  // namespace panel
