// The two programs as the operator starts them: exit status, messages and the files they leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"

namespace panel {
namespace {

using panel::testing::file_text;

struct Finished {
  int status = -1;  // exit status, or -1 if the program did not exit
  std::string out;
  std::string err;
};

// Runs the program with standard input from /dev/null and no graphical session.
Finished run(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  const testing::Finished finished = testing::run_to_end(argv, {"DISPLAY", "WAYLAND_DISPLAY"});
  return {finished.status.value_or(-1), finished.out, finished.err};
}

struct Program {
  const char* name;
  const char* path;
  int height;
  std::size_t memory_bytes;
  int (*row_offset)(int y);
};

// clang-format off
const Program kPrograms[] = {
  {"panel400", PANEL400_PATH, 400, 32768, [](int y) { return (y & 3) * 0x2000 + (y >> 2) * 80; }},
  {"panel480", PANEL480_PATH, 480, 38400, [](int y) { return y * 80; }},
};
// clang-format on

void PrintTo(const Program& program, std::ostream* os) {
  *os << program.name;
}

class Cli : public ::testing::TestWithParam<Program> {
 protected:
  Finished run_with(const std::vector<std::string>& args) { return run(GetParam().path, args); }
  const std::string name = GetParam().name;
  const testing::TempDir dir;
};

// Neither a graphical session nor a terminal: the program says so and how to run headless.
TEST_P(Cli, WithoutAnyDisplaySaysSoAndHowToRunHeadless) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--keys", "a"}}) {
    const Finished finished = run_with(args);
    EXPECT_EQ(finished.status, 2);
    EXPECT_EQ(finished.out, "");
    EXPECT_EQ(finished.err.rfind(name + ": no display is available", 0), 0u) << finished.err;
    EXPECT_NE(finished.err.find("--frontend headless"), std::string::npos) << finished.err;
  }
}

TEST_P(Cli, HelpGoesToStandardOutput) {
  const Finished finished = run_with({"--help"});
  EXPECT_EQ(finished.status, 0);
  EXPECT_EQ(finished.out.rfind("Usage: " + name + " ", 0), 0u) << finished.out;
  EXPECT_EQ(finished.err, "");
}

TEST_P(Cli, BadTokenIsNamedAndNothingIsWritten) {
  const Finished finished =
      run_with({"--frontend", "headless", "--keys", "a ENTER enter", "--dump-memory",
                dir.file("memory.bin"), "--screenshot", dir.file("shot.png")});
  EXPECT_EQ(finished.status, 2);
  EXPECT_EQ(finished.err.rfind(name + ": --keys: token 3 'enter': not a key", 0), 0u)
      << finished.err;
  EXPECT_TRUE(dir.entries().empty());
}

// Mistakes the program can tell from the command line alone: refused with status 2 before
// anything runs, so that nothing is written.
TEST_P(Cli, MistakesOnTheCommandLineAreRefusedBeforeTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  };
  const std::string shot = dir.file("shot.jpg");
  const Case cases[] = {
      {{"--colour", "green"}, "unknown option '--colour'; did you mean '--color'?"},
      {{"--frontend", "headless", "--keys", "a", "--screenshot", shot},
       "--screenshot: '" + shot +
           "' names another format; the screenshot is a PNG, so its name ends in .png"},
      {{"--frontend", "headless", "--demo", "--loop"},
       "--loop needs a screen: a headless run ends when its script does"},
  };
  for (const Case& c : cases) {
    const Finished finished = run_with(c.args);
    EXPECT_EQ(finished.status, 2) << c.first_line;
    EXPECT_EQ(finished.err, name + ": " + c.first_line + "\nTry '" + name + " --help'.\n");
    EXPECT_TRUE(dir.entries().empty()) << c.first_line;
  }
}

// The settings file is for runs on a screen: a bad line stops one before anything starts,
// named by its number, and --no-settings leaves the file unread; a headless run never reads
// it, so that its outputs are the same with the file as without.
TEST_P(Cli, TheSettingsFileIsForRunsOnAScreenAlone) {
  const std::string config = dir.file("config");
  std::filesystem::create_directories(config + "/mp701e");
  const std::string settings = config + "/mp701e/settings";
  std::ofstream(settings) << "# mine\ncolor = amber\nview = wholes\n";
  const std::vector<std::string> env{"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME=" + config};
  const std::string path = GetParam().path;
  const std::string dump = dir.file("memory.bin");

  const testing::Finished bad =
      testing::run_to_end({path, "--frontend", "terminal", "--dump-memory", dump}, env);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, name + ": " + settings +
                         ":3: view: 'wholes' is not one of whole, panel\nTry '" + name +
                         " --help'.\n");
  EXPECT_FALSE(std::filesystem::exists(dump));
  // Unread, the run goes as far as the terminal it does not have.
  const testing::Finished unread = testing::run_to_end(
      {path, "--no-settings", "--frontend", "terminal", "--dump-memory", dump}, env);
  EXPECT_EQ(unread.status, 2);
  EXPECT_EQ(unread.err.rfind(name + ": no display is available", 0), 0U) << unread.err;

  std::ofstream(settings, std::ios::trunc) << "color = amber\nview = whole\n";
  const std::vector<std::string> none{"DISPLAY", "WAYLAND_DISPLAY",
                                      "XDG_CONFIG_HOME=" + dir.file("no-config")};
  std::vector<std::string> outputs;
  for (const auto& [environment, tag] : {std::pair{env, "kept"}, std::pair{none, "none"}}) {
    const std::string shot = dir.file(std::string(tag) + ".png");
    const std::string movie = dir.file(std::string(tag) + ".gif");
    const testing::Finished run =
        testing::run_to_end({path, "--frontend", "headless", "--keys", "a ENTER*16 SPACE +10",
                             "--screenshot", shot, "--movie", movie},
                            environment);
    ASSERT_EQ(run.status, 0) << run.err;
    outputs.push_back(file_text(shot) + file_text(movie));
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_FALSE(outputs[0].empty());
}

// Another user's private home, as the program's HOME: its settings cannot be looked for, which is
// said once, and the run goes on as far as the terminal it does not have. As root the program
// is started as user nobody, whom the home's rights bind.
TEST_P(Cli, ASettingsFolderThatCannotBeSearchedIsANoticeAndTheRunGoesOn) {
  const std::string home = dir.file("home");
  std::filesystem::create_directories(home + "/.config/mp701e");
  std::ofstream(home + "/.config/mp701e/settings") << "color = amber\n";
  std::vector<std::string> argv;
  if (::geteuid() == 0) {
    if (!testing::on_path("setpriv"))
      GTEST_SKIP() << "running as root, and no setpriv to drop to nobody";
    argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    ASSERT_EQ(::chmod(dir.file("").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(home.c_str(), 0700), 0);
  } else {
    ASSERT_EQ(::chmod(home.c_str(), 0000), 0);
  }
  argv.insert(argv.end(), {GetParam().path, "--frontend", "terminal"});
  const testing::Finished run =
      testing::run_to_end(argv, {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "HOME=" + home});
  ::chmod(home.c_str(), 0755);
  EXPECT_EQ(run.status, 2) << run.err;
  const std::string notice = name + ": no settings read: a folder on the way to " + home +
                             "/.config/mp701e/settings cannot be searched (Permission denied)\n";
  EXPECT_EQ(run.err.rfind(notice + name +
                              ": no display is available: standard input and "
                              "standard output are not a terminal",
                          0),
            0U)
      << run.err;
  EXPECT_EQ(run.err.find(notice, notice.size()), std::string::npos) << "said twice";
}

// A switch of the window's environment with a value it does not take is named before the
// window is looked for; one it takes goes on to the display, here none; a headless run reads
// none of them.
TEST_P(Cli, AWindowSwitchWithAValueItDoesNotTakeIsNamed) {
  struct Case {
    std::string set;
    std::string said;  // the first line
  };
  const std::string no_display = "no display is available";
  // clang-format off
  const Case cases[] = {
    {"PANEL_SAY_PRESENT=yes", "PANEL_SAY_PRESENT: 'yes' is not 1"},
    {"PANEL_SAY_PRESENT=",    "PANEL_SAY_PRESENT: '' is not 1"},
    {"PANEL_SAY_PRESENT=1",   no_display},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    const testing::Finished window =
        testing::run_to_end({GetParam().path, "--frontend", "window", "--no-settings"},
                            {"DISPLAY=:4093", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11", c.set});
    EXPECT_EQ(window.status, 2);
    EXPECT_EQ(window.err.rfind(name + ": " + c.said, 0), 0U) << window.err;
    const testing::Finished headless =
        testing::run_to_end({GetParam().path, "--frontend", "headless", "--keys", "a"}, {c.set});
    EXPECT_EQ(headless.status, 0) << headless.err;
  }
}

// A keys file with comments and a paced repeat runs as the plain script it spells.
TEST_P(Cli, AKeysFileWithCommentsAndPaceRunsAsThePlainScript) {
  std::ofstream(dir.file("keys")) << "; unit A and the shortest walk\n"
                                  << "a ENTER*16 ; armed\n"
                                  << "SPACE SPACE*1/10 ; ten rounds, then a stop\n";
  const Finished commented = run_with({"--frontend", "headless", "--keys-file", dir.file("keys"),
                                       "--dump-memory", dir.file("commented.bin")});
  const Finished plain = run_with({"--frontend", "headless", "--keys", "a ENTER*16 SPACE +10 SPACE",
                                   "--dump-memory", dir.file("plain.bin")});
  ASSERT_EQ(commented.status, 0) << commented.err;
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string memory = file_text(dir.file("commented.bin"));
  EXPECT_EQ(memory.size(), GetParam().memory_bytes);
  EXPECT_EQ(memory, file_text(dir.file("plain.bin")));
  // Not the picture of no pace at all: the ten rounds were fired.
  const Finished unpaced = run_with({"--frontend", "headless", "--keys", "a ENTER*16 SPACE SPACE",
                                     "--dump-memory", dir.file("unpaced.bin")});
  ASSERT_EQ(unpaced.status, 0) << unpaced.err;
  EXPECT_NE(memory, file_text(dir.file("unpaced.bin")));
}

// Framed screenshots are the window's picture at one screen pixel a column: the part shown, in
// the aspect's frame, every pixel the picture pixel under its middle; rows that do not scale by
// a whole number (panel400 on a 4:3 monitor) are blended, as the window blends them.
TEST_P(Cli, AFramedScreenshotIsThePictureTheWindowShows) {
  const Program& program = GetParam();
  const bool tall_rows = program.height == 400;
  struct Case {
    const char* view;
    const char* aspect;
    int width, height;
    bool blended;
  };
  const Case cases[] = {
      {"panel", "square", 512, 256, false},
      {"whole", "4:3", 640, 480, tall_rows},
      {"panel", "4:3", 512, tall_rows ? 307 : 256, tall_rows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + c.aspect);
    const Finished finished =
        run_with({"--frontend", "headless", "--keys", "c ENTER SPACE SPACE ENTER ENTER",
                  "--dump-memory", dir.file("memory.bin"), "--screenshot", dir.file("shot.png"),
                  "--screenshot-view", c.view, "--screenshot-aspect", c.aspect});
    ASSERT_EQ(finished.status, 0) << finished.err;
    const std::string memory = file_text(dir.file("memory.bin"));
    const testing::GrayImage shot = testing::read_gray_png(dir.file("shot.png"));
    ASSERT_TRUE(shot.read) << shot.error;
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);
    const bool panel = std::string(c.view) == "panel";
    const int left = panel ? 64 : 0;
    const int rows = panel ? 256 : program.height;
    const auto lit = [&](int x, int y) {
      const int bit = left + x;
      const auto byte = static_cast<unsigned char>(
          memory[static_cast<std::size_t>(program.row_offset(y) + bit / 8)]);
      return ((byte >> (7 - bit % 8)) & 1) != 0;
    };
    // A screen row's middle falls between picture rows above and below: where they agree the
    // pixel is theirs exactly; where they differ, it leans to the nearer, unless it lies
    // halfway between them.
    int differing = 0;
    int between = 0;
    for (int r = 0; r < shot.height; ++r) {
      const double at = (r + 0.5) * rows / shot.height - 0.5;
      const int nearer_top = static_cast<int>(std::floor(at));
      const int above = std::clamp(nearer_top, 0, rows - 1);
      const int below = std::clamp(nearer_top + 1, 0, rows - 1);
      const double toward_below = at - std::floor(at);
      for (int x = 0; x < shot.width; ++x) {
        const std::uint8_t gray = shot.at(x, r);
        between += gray != 0 && gray != 255;
        const bool up = lit(x, above);
        if (up == lit(x, below)) {
          differing += gray != (up ? 255 : 0);
        } else if (std::abs(toward_below - 0.5) > 0.1) {
          differing += (gray >= 128) != (toward_below < 0.5 ? up : !up);
        }
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(between > 0, c.blended) << between << " blended pixels";
  }
}

// The demo runs headless to the program's own end: every key of it taken, the screen blank.
TEST_P(Cli, TheDemoRunsHeadlessToTheEndOnABlankScreen) {
  const Finished finished =
      run_with({"--frontend", "headless", "--demo", "--dump-memory", dir.file("memory.bin"),
                "--screenshot", dir.file("shot.png"), "--color", "amber"});
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err, "");
  const std::string memory = file_text(dir.file("memory.bin"));
  ASSERT_EQ(memory.size(), GetParam().memory_bytes);
  EXPECT_EQ(memory.find_first_not_of('\0'), std::string::npos);
  const testing::GrayImage shot = testing::read_gray_png(dir.file("shot.png"));
  ASSERT_TRUE(shot.read) << shot.error;
  EXPECT_EQ(shot.file_format, static_cast<png_uint_32>(PNG_FORMAT_RGB));  // amber on black
}

TEST_P(Cli, UnwritableOutputIsReportedWithItsPath) {
  const std::string dump = dir.file("missing/memory.bin");
  const Finished finished = run_with({"--frontend", "headless", "--keys", "a", "--dump-memory",
                                      dump, "--screenshot", dir.file("shot.png")});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err, name + ": cannot write " + dump + ": No such file or directory\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"shot.png"});  // the other output still
}

// The unit key is taken, then the selection walk asks for a key the script does not hold.
TEST_P(Cli, RunEndsWhenTheScriptIsOutAndLeavesTheWholeDisplay) {
  const Finished finished =
      run_with({"--frontend", "headless", "--keys", "a", "--dump-memory", dir.file("memory.bin"),
                "--screenshot", dir.file("shot.png")});
  ASSERT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.out, "");
  EXPECT_EQ(finished.err, "");

  const std::string memory = file_text(dir.file("memory.bin"));
  ASSERT_EQ(memory.size(), GetParam().memory_bytes);
  const testing::GrayImage shot = testing::read_gray_png(dir.file("shot.png"));
  ASSERT_TRUE(shot.read) << shot.error;
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, GetParam().height);

  // Every pixel of the picture is its bit of the dump, wherever the variant keeps its row.
  int lit = 0;
  int mismatched = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < 640; ++x) {
      const auto byte = static_cast<std::uint8_t>(
          memory[static_cast<std::size_t>(GetParam().row_offset(y) + x / 8)]);
      const bool on = (byte >> (7 - (x & 7))) & 1;
      lit += on;
      mismatched += shot.at(x, y) != (on ? 255 : 0);
    }
  }
  EXPECT_GT(lit, 0) << "the set-up screen was drawn";
  EXPECT_EQ(mismatched, 0);
}

// --screenshot-look crt: the picture as the tube showed it at the end, at three screen pixels
// a picture pixel in the 4:3 frame: full light in the strokes, a halo beside them, each row
// darker at its top edge than at its middle, and the strokes of a screen just cleared still
// fading where nothing new is lit, gone once the phosphor has had its time.
TEST_P(Cli, TheTubesScreenshotGlowsShowsScanLinesAndTheLastTrail) {
  const Program& p = GetParam();
  const auto memory_of = [&](const std::string& keys) {
    const std::string file = dir.file("memory.bin");
    EXPECT_EQ(run_with({"--frontend", "headless", "--keys", keys, "--dump-memory", file}).status,
              0);
    return file_text(file);
  };
  const auto lit_in = [&](const std::string& memory, int x, int y) {
    if (x < 0 || x >= 640 || y < 0 || y >= p.height) return false;
    const auto byte =
        static_cast<std::uint8_t>(memory[static_cast<std::size_t>(p.row_offset(y) + x / 8)]);
    return ((byte >> (7 - (x & 7))) & 1) != 0;
  };
  const std::string before = memory_of("b ENTER*15");
  const std::string after = memory_of("b ENTER*16");
  const auto shot_of = [&](const std::string& keys) {
    const std::string file = dir.file("seen.png");
    const Finished finished = run_with({"--frontend", "headless", "--color", "green", "--keys",
                                        keys, "--screenshot", file, "--screenshot-look", "crt"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    return testing::read_gray_png(file);
  };
  const testing::GrayImage settled = shot_of("b ENTER*16 +40");
  // A tick after the change: three refreshes of the display.
  const testing::GrayImage trailing = shot_of("b ENTER*16 +1");
  ASSERT_TRUE(settled.read && trailing.read) << settled.error << trailing.error;
  ASSERT_EQ(settled.width, 1920);
  ASSERT_EQ(settled.height, 1440);
  const double rows_per_row = 1440.0 / p.height;
  const auto middle = [&](const testing::GrayImage& shot, int x, int y) {
    return shot.at(3 * x + 1, static_cast<int>((y + 0.5) * rows_per_row));
  };
  const std::uint8_t full = *std::max_element(settled.pixels.begin(), settled.pixels.end());
  int strokes = 0, unlit = 0, beside = 0, halo = 0, edges = 0, darker = 0, trail = 0, fading = 0,
      gone = 0;
  for (int y = 1; y + 1 < p.height; ++y) {
    for (int x = 1; x < 639; ++x) {
      if (lit_in(after, x, y)) {
        ++strokes;
        unlit += middle(settled, x, y) != full;
        if (lit_in(after, x, y - 1) && lit_in(after, x, y + 1)) {
          ++edges;
          // The screen rows of picture row y: the darkest of them, between it and the next,
          // darker than its middle.
          std::uint8_t darkest = full;
          for (auto r = static_cast<int>(std::ceil(y * rows_per_row));
               r < static_cast<int>(std::ceil((y + 1) * rows_per_row)); ++r) {
            darkest = std::min(darkest, settled.at(3 * x + 1, r));
          }
          darker += darkest < middle(settled, x, y);
        }
      } else if (lit_in(after, x - 1, y) || lit_in(after, x + 1, y)) {
        ++beside;
        halo += middle(settled, x, y) > 0 && middle(settled, x, y) < full;
      }
      bool near = false;
      for (int dy = -5; dy <= 5 && !near; ++dy) {
        for (int dx = -5; dx <= 5 && !near; ++dx) near = lit_in(after, x + dx, y + dy);
      }
      if (lit_in(before, x, y) && !near) {
        ++trail;
        fading += middle(trailing, x, y) > 0 && middle(trailing, x, y) < full;
        gone += middle(settled, x, y) == 0;
      }
    }
  }
  EXPECT_GT(strokes, 1000);
  EXPECT_EQ(unlit, 0);
  EXPECT_GT(beside, 500);
  EXPECT_EQ(halo, beside);
  EXPECT_GT(edges, 100);
  EXPECT_EQ(darker, edges);
  EXPECT_GT(trail, 100);
  EXPECT_EQ(fading, trail);
  EXPECT_EQ(gone, trail);
}

// --screenshot-view panel frames the tube's picture of the drawing area alone: its strokes in
// full where they lie in the area, and dark far from them.
TEST_P(Cli, TheTubesScreenshotOfThePanelFramesTheDrawingAreaAlone) {
  const Program& p = GetParam();
  const std::string memory_file = dir.file("memory.bin");
  const std::string file = dir.file("panel.png");
  const Finished finished =
      run_with({"--frontend", "headless", "--keys", "b ENTER*16 +40", "--dump-memory", memory_file,
                "--screenshot", file, "--screenshot-look", "crt", "--screenshot-view", "panel"});
  ASSERT_EQ(finished.status, 0) << finished.err;
  const std::string memory = file_text(memory_file);
  const testing::GrayImage shot = testing::read_gray_png(file);
  ASSERT_TRUE(shot.read) << shot.error;
  // The area, 512 x 256 of the picture, keeps its shape in the 4:3 frame of 640 x 480.
  ASSERT_EQ(shot.width, 3 * 512);
  ASSERT_EQ(shot.height, 3 * (480 * 256 / p.height));
  const auto lit_in = [&](int x, int y) {
    if (x < 64 || x >= 576 || y < 0 || y >= 256) return false;
    const auto byte =
        static_cast<std::uint8_t>(memory[static_cast<std::size_t>(p.row_offset(y) + x / 8)]);
    return ((byte >> (7 - (x & 7))) & 1) != 0;
  };
  const double rows_per_row = shot.height / 256.0;
  const std::uint8_t full = *std::max_element(shot.pixels.begin(), shot.pixels.end());
  int strokes = 0, unlit = 0, far = 0, dark = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 64; x < 576; ++x) {
      const std::uint8_t seen =
          shot.at(3 * (x - 64) + 1, static_cast<int>((y + 0.5) * rows_per_row));
      if (lit_in(x, y)) {
        ++strokes;
        unlit += seen != full;
        continue;
      }
      bool near = false;
      for (int dy = -5; dy <= 5 && !near; ++dy) {
        for (int dx = -5; dx <= 5 && !near; ++dx) near = lit_in(x + dx, y + dy);
      }
      if (near) continue;
      ++far;
      dark += seen == 0;
    }
  }
  EXPECT_GT(strokes, 1000);
  EXPECT_EQ(unlit, 0);
  EXPECT_GT(far, 10000);
  EXPECT_EQ(dark, far);
}

// Every kind of output target, through the real program: its status, what it says, and what it
// leaves, with no temporary file anywhere. Device nodes are made in the test's folder.
TEST_P(Cli, EachOutputTargetEndsWithItsStatusAndLeavesNoTemporary) {
  struct Target {
    const char* what;
    bool needs_root;
    std::vector<std::string> outputs;  // options naming the outputs, relative to the folder
    int status;
    std::string said;  // after "PROGRAM: "; "" for nothing
    std::vector<std::string> entries;
  };
  const auto dump = [](const char* path) {
    return std::vector<std::string>{"--dump-memory", path};
  };
  // clang-format off
  const Target targets[] = {
    {"the null device",           true,  dump("null"), 0, "", {"full", "null"}},
    {"the full device",           true,  dump("full"), 1,
     "cannot write full: No space left on device", {"full", "null"}},
    {"one file, two spellings",   false, {"--dump-memory", "x", "--screenshot", "./x"}, 2,
     "--dump-memory x and --screenshot ./x are the same file", {}},
    {"a link and its file",       false, {"--dump-memory", "old", "--screenshot", "link"}, 2,
     "--dump-memory old and --screenshot link are the same file", {"link", "old"}},
    {"a missing folder",          false, dump("none/memory.bin"), 1,
     "cannot write none/memory.bin: No such file or directory", {}},
    {"the movie on the full device", true, {"--movie", "full"}, 1,
     "cannot write full: No space left on device", {"full", "null"}},
    {"the movie and the screenshot", false, {"--movie", "x", "--screenshot", "./x"}, 2,
     "--screenshot ./x and --movie x are the same file", {}},
    {"the movie in a missing folder", false, {"--movie", "none/run.gif"}, 1,
     "cannot write none/run.gif: No such file or directory", {}},
  };
  // clang-format on
  for (const Target& t : targets) {
    SCOPED_TRACE(t.what);
    if (t.needs_root && ::geteuid() != 0) {
      std::printf("skipped without root: %s\n", t.what);
      continue;
    }
    const testing::TempDir folder;
    if (t.needs_root) {
      ASSERT_EQ(::mknod(folder.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
      ASSERT_EQ(::mknod(folder.file("full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    }
    if (t.entries == std::vector<std::string>{"link", "old"}) {
      std::ofstream(folder.file("old")) << "old";
      std::filesystem::create_symlink("old", folder.file("link"));
    }
    std::vector<std::string> argv{GetParam().path, "--frontend", "headless", "--keys", "a"};
    argv.insert(argv.end(), t.outputs.begin(), t.outputs.end());
    testing::ChildProcess program(argv, {"DISPLAY", "WAYLAND_DISPLAY"}, folder.file(""));
    EXPECT_EQ(program.wait_exit(std::chrono::seconds(30)), t.status);
    const std::string said = program.messages();
    if (t.said.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_EQ(said.substr(0, said.find('\n')), name + ": " + t.said);
    }
    EXPECT_EQ(folder.entries(), t.entries);
  }
}

// '-' is standard output, written where it stands: here a file the test reads back.
TEST_P(Cli, DashIsStandardOutput) {
  const Finished finished =
      run_with({"--frontend", "headless", "--keys", "a", "--dump-memory", "-"});
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.out.size(), GetParam().memory_bytes);
  EXPECT_EQ(finished.err, "");
}

// A file-size limit makes the write fail with a message, not a SIGXFSZ death; the earlier file
// stays whole.
TEST_P(Cli, AFileSizeLimitIsAReportedError) {
  std::ofstream(dir.file("memory.bin")) << "earlier";
  const std::string command = "ulimit -f 8; exec '" + std::string(GetParam().path) +
                              "' --frontend headless --keys a --dump-memory '" +
                              dir.file("memory.bin") + "'";
  const testing::Finished finished = testing::run_to_end({"bash", "-c", command});
  EXPECT_EQ(finished.status, 1);
  EXPECT_EQ(finished.err, name + ": cannot write " + dir.file("memory.bin") + ": File too large\n");
  EXPECT_EQ(file_text(dir.file("memory.bin")), "earlier");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"memory.bin"});
}

// The largest script under a tight address-space limit: at every limit the program ends with a
// status and, when memory ran out, says so; never an abort, and never "nothing ran" once the
// run had started.
TEST_P(Cli, RunningOutOfMemoryIsAMessageNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#else
  std::ofstream(dir.file("keys")) << "a*1000000\n";
  int ran_out = 0;
  // From too little for the loader to map the libraries, through just enough to start, to room
  // for the whole script: a step of 1 MB finds the narrow band in between.
  for (int kib = 4'000; kib <= 60'000; kib += 1'000) {
    SCOPED_TRACE(kib);
    const std::string command = "ulimit -v " + std::to_string(kib) + "; exec '" +
                                std::string(GetParam().path) +
                                "' --frontend headless --keys-file '" + dir.file("keys") + "'";
    const testing::Finished finished = testing::run_to_end({"bash", "-c", command});
    ASSERT_TRUE(finished.status.has_value());
    ASSERT_NE(finished.status, -1) << "killed by a signal: " << finished.err;
    if (finished.status == 0) continue;
    if (finished.status == 127 &&
        finished.err.find("loading shared libraries") != std::string::npos) {
      continue;  // the program never started
    }
    // Before the run nothing ran; during it, what it made is written and the rest said.
    if (finished.status == 1) {
      EXPECT_EQ(finished.err, name + ": out of memory; the run was cut short\n");
      ++ran_out;
      continue;
    }
    EXPECT_EQ(finished.status, 2) << finished.err;
    if (finished.err == name + ": out of memory\n") ++ran_out;
  }
  EXPECT_GT(ran_out, 0) << "no limit was tight enough to be a test";
#endif
}

// Under address-space limits from too tight for the movie's encoder to start to enough for
// it, the movie fails alone, with a message that names it, and the dump is still written;
// never an abort.
TEST_P(Cli, AMovieWithoutMemoryFailsAloneAndTheDumpIsWritten) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any limit here";
#else
  int failed = 0;
  for (int kib = 8'000; kib <= 24'000; kib += 2'000) {
    SCOPED_TRACE(kib);
    std::filesystem::remove(dir.file("d.bin"));
    const std::string command = "ulimit -v " + std::to_string(kib) + "; exec '" +
                                std::string(GetParam().path) +
                                "' --frontend headless --keys 'a ENTER*16 SPACE +30'"
                                " --movie-scale 8 --movie '" +
                                dir.file("m.gif") + "' --dump-memory '" + dir.file("d.bin") + "'";
    const testing::Finished finished = testing::run_to_end({"bash", "-c", command});
    ASSERT_TRUE(finished.status.has_value());
    if (finished.status == 127) continue;  // the loader could not map the program
    ASSERT_TRUE(finished.status == 0 || finished.status == 1) << finished.err;
    EXPECT_EQ(file_text(dir.file("d.bin")).size(), GetParam().memory_bytes);
    if (finished.status == 1) {
      EXPECT_EQ(finished.err.rfind(name + ": cannot write " + dir.file("m.gif") + ": ", 0), 0U)
          << finished.err;
      ++failed;
    }
  }
  EXPECT_GT(failed, 0) << "no limit was tight enough to be a test";
#endif
}

// A movie that fills the disk fails alone: its file goes with the room it held, and the
// screenshot and the description after it are written. The disk is a 2 MB tmpfs of a mount
// namespace of the test's own, which a movie of 2.7 MB overfills.
TEST_P(Cli, AMovieThatFillsTheDiskGivesItsRoomToTheOthers) {
  std::vector<std::string> unshare{"unshare"};
  if (::geteuid() != 0) unshare.emplace_back("--map-root-user");
  for (const char* arg : {"--mount", "--propagation", "private", "sh", "-c"}) {
    unshare.emplace_back(arg);
  }
  const std::string disk = dir.file("disk");
  std::filesystem::create_directory(disk);
  const std::string mount = "mount -t tmpfs -o size=2m none " + testing::quoted(disk);
  std::vector<std::string> probe = unshare;
  probe.push_back(mount);
  if (testing::run_command(probe) != 0) {
    GTEST_SKIP() << "no private mount namespace here (unshare --mount): no small disk to fill";
  }
  const std::string movie = disk + "/run.gif";
  const std::string shot = disk + "/shot.png";
  const std::string said = disk + "/said.json";
  // What the disk holds afterwards is read inside the namespace, where the disk is.
  std::vector<std::string> argv = unshare;
  argv.push_back(mount + " && { " + testing::quoted(GetParam().path) +
                 " --frontend headless --keys 'a ENTER*16 SPACE +455 SPACE +600' --movie-scale 8"
                 " --movie " +
                 testing::quoted(movie) + " --screenshot " + testing::quoted(shot) +
                 " --describe " + testing::quoted(said) + "; echo status $?; ls -A " +
                 testing::quoted(disk) + "; od -An -tx1 -N4 " + testing::quoted(shot) + "; cat " +
                 testing::quoted(said) + "; }");
  const testing::Finished finished = testing::run_to_end(argv);
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err, name + ": cannot write " + movie + ": No space left on device\n");
  const std::string screen = R"("screen": "status")";
  EXPECT_TRUE(finished.out.starts_with("status 1\nsaid.json\nshot.png\n 89 50 4e 47\n{"))
      << finished.out;
  EXPECT_NE(finished.out.find(screen), std::string::npos) << finished.out;
}

// A long still on the flashing warning, in a large movie: pictures come far faster than they
// are encoded, and under an address-space limit the run still ends with its movie and dump,
// as the pictures waiting for the encoder are few and the file is written as it goes.
TEST_P(Cli, ALongMovieStaysWithinAFewMegabytes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit here";
#else
  const std::string command = "ulimit -v 80000; exec '" + std::string(GetParam().path) +
                              "' --frontend headless --keys 'a ENTER*16 SPACE +455 SPACE +6000'"
                              " --movie-scale 8 --movie '" +
                              dir.file("m.gif") + "' --dump-memory '" + dir.file("d.bin") + "'";
  const testing::Finished finished = testing::run_to_end({"bash", "-c", command});
  EXPECT_EQ(finished.status, 0) << finished.err;
  EXPECT_EQ(finished.err, "");
  EXPECT_EQ(file_text(dir.file("d.bin")).size(), GetParam().memory_bytes);
  EXPECT_EQ(file_text(dir.file("m.gif")).substr(0, 6), "GIF89a");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"d.bin", "m.gif"}));
#endif
}

// The dump goes to a FIFO whose reader is slow, so the program is caught in the middle of its
// outputs; the screenshot after it exists with old content. A signal that ends the program
// then cuts the dump short, the screenshot is still written, and no temporary file is left.
TEST_P(Cli, AnEndingSignalWhileWritingLeavesNoTemporary) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const testing::TempDir folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(folder.file("shot.png")) << "old";
    // A pipe of one page, made so before the program can write: the dump does not fit, so
    // the writer waits on it. (A pipe of the usual size would take the whole dump at once.)
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
    testing::ChildProcess program({GetParam().path, "--frontend", "headless", "--keys", "a",
                                   "--dump-memory", fifo, "--screenshot", folder.file("shot.png")},
                                  {"DISPLAY", "WAYLAND_DISPLAY"});
    pollfd p{reader, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30'000), 1) << "the writer never reached the FIFO";
    program.signal(sig);
    EXPECT_EQ(program.wait_exit(std::chrono::seconds(30)), -1) << "ended by the signal";
    ::close(reader);
    EXPECT_EQ(program.messages(),
              name + ": cannot write " + fifo + ": cut short by SIG" + sigabbrev_np(sig) + "\n");
    const std::string shot = file_text(folder.file("shot.png"));
    EXPECT_TRUE(shot.starts_with("\x89PNG")) << shot.substr(0, 8);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"fifo", "shot.png"}));
  }
}

// A signal the program was started with ignored stays ignored: it neither cuts the wait for a
// slow reader short nor ends the program.
TEST_P(Cli, AnIgnoredSignalStaysIgnoredWhileWriting) {
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string command = "trap '' TERM; exec '" + std::string(GetParam().path) +
                              "' --frontend headless --keys a --dump-memory '" + fifo + "'";
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  testing::ChildProcess program({"bash", "-c", command}, {"DISPLAY", "WAYLAND_DISPLAY"});
  pollfd p{reader, POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, 30'000), 1) << "the writer never reached the FIFO";
  program.signal(SIGTERM);
  std::string read;
  for (;;) {
    char buffer[4096];
    const ssize_t n = ::read(reader, buffer, sizeof buffer);
    if (n > 0) {
      read.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EAGAIN) {
      break;
    } else {
      ::poll(&p, 1, 30'000);
    }
  }
  ::close(reader);
  EXPECT_EQ(program.wait_exit(std::chrono::seconds(30)), 0) << program.messages();
  EXPECT_EQ(read.size(), GetParam().memory_bytes);
}

INSTANTIATE_TEST_SUITE_P(Programs, Cli, ::testing::ValuesIn(kPrograms),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace panel
