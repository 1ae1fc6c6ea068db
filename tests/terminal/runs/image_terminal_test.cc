// The real program in real terminals that take images, on an X server of the test's own:
// xterm as a VT340 (sixel) and kitty (kitty graphics, software GL). Keys are typed into the
// terminal's window, and a screenshot of it, undone of scale and colour, is the headless
// picture of the same keys pixel for pixel; auto takes the terminal's own protocol.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/terminal/canvases/pixel_canvas.h"
#include "tests/support/eventually.h"
#include "tests/support/lit_colour.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/virtual_display.h"

namespace panel {
namespace {

using panel::testing::file_text;
using panel::testing::quoted;

using testing::DumpPicture;
using testing::kPanel400;
using testing::kPanel480;
using testing::Program;
using testing::WindowImage;

using testing::eventually;
using testing::kPatience;

// One terminal emulator as the test starts it.
struct Emulator {
  const char* name;
  ImageProtocol protocol;
  const char* graphics;  // what --graphics-info must say
  // The terminal, titled title, running the shell command.
  std::vector<std::string> (*command)(const std::string& title, const std::string& shell);
  std::vector<std::string> env;
};

std::vector<std::string> xterm_command(const std::string& title, const std::string& shell) {
  // Internal border 0, so that the text area starts at the window's corner.
  return {"xterm",
          "-ti",
          "vt340",
          "-geometry",
          "120x40",
          "-b",
          "0",
          "-title",
          title,
          "-xrm",
          "XTerm*sixelScrolling: true",
          "-e",
          "sh",
          "-c",
          shell};
}

std::vector<std::string> kitty_command(const std::string& title, const std::string& shell) {
  return {"kitty",
          "--config",
          "NONE",
          "-o",
          "shell_integration=disabled",
          "-o",
          "remember_window_size=no",
          "-o",
          "initial_window_width=1200",
          "-o",
          "initial_window_height=800",
          "-o",
          "window_padding_width=0",
          "-o",
          "placement_strategy=top-left",
          "--title",
          title,
          "sh",
          "-c",
          shell};
}

void PrintTo(const Emulator& emulator, std::ostream* os) {
  *os << emulator.name;
}

const Emulator kXterm{"xterm", ImageProtocol::Sixel, "sixel", xterm_command, {}};
const Emulator kKitty{
    "kitty", ImageProtocol::Kitty, "kitty", kitty_command, {"LIBGL_ALWAYS_SOFTWARE=1"}};

// What the terminal told the program: its cells and their pixels, from --graphics-info.
struct Told {
  std::string graphics;
  TerminalSize size;
};

Told read_info(const std::string& text) {
  Told told;
  const std::size_t g = text.find("graphics: ");
  if (g != std::string::npos) {
    told.graphics = text.substr(g + 10, text.find(',', g) - g - 10);
  }
  const std::size_t t = text.find("terminal: ");
  int columns = 0, rows = 0, cw = 0, ch = 0;
  if (t != std::string::npos &&
      std::sscanf(text.c_str() + t, "terminal: %d x %d cells of %d x %d pixels", &columns, &rows,
                  &cw, &ch) == 4) {
    told.size = {columns, rows, columns * cw, rows * ch};
  }
  return told;
}

// The region's pixels read back from a screenshot, the image's top-left corner at (left, top)
// and width × height on the screen, each at the centre of where it went; lit where the colour
// is nearer the phosphor's than black.
int differing(const WindowImage& shot, int left, int top, int width, int height,
              const DumpPicture& want, const PictureRegion& region, std::uint32_t lit) {
  if (left + width > shot.width || top + height > shot.height) return -1;
  int n = 0;
  for (int y = 0; y < region.height; ++y) {
    for (int x = 0; x < region.width; ++x) {
      const std::uint32_t c = shot.at(left + static_cast<int>((x + 0.5) * width / region.width),
                                      top + static_cast<int>((y + 0.5) * height / region.height));
      n += testing::nearer_lit(c, lit) != want.pixel(region.left + x, region.top + y);
    }
  }
  return n;
}

// The process whose parent is parent and whose name is name; 0 when there is none.
int child_of(int parent, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const int pid = std::atoi(entry.path().filename().c_str());
    if (pid <= 0) continue;
    const std::string stat = file_text(entry.path().string() + "/stat");
    const std::size_t open = stat.find('('), close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    int ppid = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 2, "%c %d", &state, &ppid) != 2) continue;
    if (ppid == parent && stat.substr(open + 1, close - open - 1) == name) return pid;
  }
  return 0;
}

void save(const WindowImage& shot, const std::string& path) {
  std::vector<std::uint8_t> rgb;
  for (const std::uint32_t p : shot.rgb) {
    rgb.push_back(static_cast<std::uint8_t>(p >> 16));
    rgb.push_back(static_cast<std::uint8_t>(p >> 8));
    rgb.push_back(static_cast<std::uint8_t>(p));
  }
  testing::write_png(path, shot.width, shot.height, PNG_FORMAT_RGB, rgb);
}

class ImageTerminals : public ::testing::TestWithParam<std::tuple<Emulator, Program>> {
 protected:
  void SetUp() override {
    const char* terminal = std::get<0>(GetParam()).name;
    if (!testing::on_path(terminal)) {
      GTEST_SKIP() << terminal << " is not installed (tools/install-deps.sh test)";
    }
    if (!display.ready()) GTEST_SKIP() << display.failure();
  }
  // What --graphics-info says in this terminal: the graphics auto takes, and the cells.
  Told told_info(const Emulator& emulator, const Program& program) {
    const std::string info_path = dir.file("info.txt");
    const std::string shell = "script -q -c " +
                              quoted(std::string(program.path) + " --graphics-info") + " " +
                              quoted(info_path);
    testing::ChildProcess info(emulator.command("panel-info", shell), env());
    EXPECT_TRUE(info.wait_exit(kPatience).has_value()) << emulator.name << " did not end";
    info_text = file_text(info_path);
    return read_info(info_text);
  }
  // The screenshot is the picture want, where geometry puts it for a terminal of size; the
  // fewest pixels that differed at best go to fewest.
  bool shows(Window window, const ImageGeometry& geometry, TerminalSize size,
             const DumpPicture& want, const PictureRegion& region, int& fewest, WindowImage& shot) {
    const int left = geometry.fit.origin.column * (size.width_px / size.columns);
    const int top = geometry.fit.origin.row * (size.height_px / size.rows);
    fewest = -1;
    return eventually(
        [&] {
          shot = display.grab(window);
          const int n =
              differing(shot, left, top, geometry.width, geometry.height, want, region, 0xFFB000);
          if (n >= 0 && (fewest < 0 || n < fewest)) fewest = n;
          return fewest == 0;
        },
        kPatience, std::chrono::milliseconds(100));
  }

  std::vector<std::string> env() const {
    std::vector<std::string> e = std::get<0>(GetParam()).env;
    e.push_back("DISPLAY=" + display.name());
    for (const char* gone : {"TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "WAYLAND_DISPLAY"})
      e.emplace_back(gone);
    return e;
  }

  testing::VirtualDisplay display;
  testing::TempDir dir;
  std::string info_text;
};

TEST_P(ImageTerminals, AutoTakesTheTerminalsImagesAndTheyAreTheHeadlessPicture) {
  const auto& [emulator, program] = GetParam();
  // What auto takes here and why, written by the program where the test can read it.
  const Told told = told_info(emulator, program);
  ASSERT_EQ(told.graphics, emulator.graphics) << info_text;
  ASSERT_GT(told.size.width_px, 0) << info_text;

  const std::string shell =
      "unset LANG LC_ALL; exec " + quoted(program.path) + " --frontend terminal --color amber";
  testing::ChildProcess terminal(emulator.command("panel-run", shell), env());
  const auto window = display.find_window("panel-run", terminal.pid(), kPatience);
  ASSERT_TRUE(window) << "no " << emulator.name << " window";
  const std::vector<std::string> typed{"b", "Return", "Return", "space", "Return"};
  std::vector<std::string> command{"xdotool", "windowfocus", "--sync", std::to_string(*window),
                                   "key",     "--delay",     "40"};
  command.insert(command.end(), typed.begin(), typed.end());
  ASSERT_EQ(testing::run_command(command, {"DISPLAY=" + display.name()}), 0);

  const DumpPicture want = testing::run_headless(program, "b ENTER ENTER SPACE ENTER").picture;
  const PictureRegion region = region_of(View::Panel, 640, program.height);
  const ImageGeometry geometry = image_geometry(emulator.protocol, region, told.size, {});
  int fewest = -1;
  WindowImage shot;
  if (!shows(*window, geometry, told.size, want, region, fewest, shot)) {
    const std::string path =
        ::testing::TempDir() + "/" + emulator.name + "-" + program.name + ".png";
    save(shot, path);
    ADD_FAILURE() << "the screenshot, kept as " << path << ", is not the picture: " << fewest
                  << " pixels differ at best; image " << geometry.width << " x " << geometry.height
                  << " in a window of " << shot.width << " x " << shot.height;
  }
}

// After more images than xterm keeps (a walk to the status screen draws one a key), the window
// unmapped and mapped again, as when it was covered, is drawn again from what the terminal
// kept of the images: the picture still.
TEST_P(ImageTerminals, TheWindowDrawnAgainShowsThePictureStill) {
  const auto& [emulator, program] = GetParam();
  const Told told = told_info(emulator, program);
  ASSERT_GT(told.size.width_px, 0) << info_text;
  const std::string keys = "a ENTER*16";
  const std::string shell = "unset LANG LC_ALL; exec " + quoted(program.path) +
                            " --frontend terminal --color amber --keys '" + keys + "'";
  testing::ChildProcess terminal(emulator.command("panel-again", shell), env());
  const auto window = display.find_window("panel-again", terminal.pid(), kPatience);
  ASSERT_TRUE(window) << "no " << emulator.name << " window";
  const DumpPicture want = testing::run_headless(program, keys).picture;
  const PictureRegion region = region_of(View::Panel, 640, program.height);
  const ImageGeometry geometry = image_geometry(emulator.protocol, region, told.size, {});
  int fewest = -1;
  WindowImage shot;
  ASSERT_TRUE(shows(*window, geometry, told.size, want, region, fewest, shot))
      << fewest << " pixels differ at best before the window was drawn again";
  const std::string id = std::to_string(*window);
  for (const char* step : {"windowunmap", "windowmap"}) {
    ASSERT_EQ(testing::run_command({"xdotool", step, "--sync", id}, {"DISPLAY=" + display.name()}),
              0);
  }
  if (!shows(*window, geometry, told.size, want, region, fewest, shot)) {
    const std::string path =
        ::testing::TempDir() + "/" + emulator.name + "-" + program.name + "-again.png";
    save(shot, path);
    ADD_FAILURE() << "drawn again, the window (kept as " << path
                  << ") is not the picture: " << fewest << " pixels differ at best";
  }
}

bool any_lit(const WindowImage& shot, std::uint32_t lit) {
  return std::find(shot.rgb.begin(), shot.rgb.end(), lit) != shot.rgb.end();
}

// Ended while firing, images going out all the time, the program leaves no image and no
// half-sent sequence behind: the shell goes on, on a screen without the phosphor.
TEST_P(ImageTerminals, EndedWhileFiringLeavesNoImageBehind) {
  const auto& [emulator, program] = GetParam();
  struct Ending {
    const char* what;
    int signal;  // 0: Ctrl+C typed
  };
  for (const Ending ending : {Ending{"Ctrl+C", 0}, Ending{"SIGTERM", SIGTERM}}) {
    const std::string done = dir.file(std::string("done-") + ending.what);
    const std::string shell = "unset LANG LC_ALL; " + quoted(program.path) +
                              " --frontend terminal --color amber --keys 'a ENTER*16 SPACE'; "
                              "echo ended > " +
                              quoted(done) + "; exec sleep 600";
    const std::string title = std::string("panel-end-") + ending.what;
    testing::ChildProcess terminal(emulator.command(title, shell), env());
    const auto window = display.find_window(title, terminal.pid(), kPatience);
    ASSERT_TRUE(window) << "no " << emulator.name << " window";
    ASSERT_TRUE(eventually([&] { return any_lit(display.grab(*window), 0xFFB000); }, kPatience,
                           std::chrono::milliseconds(100)))
        << ending.what << ": no picture";
    if (ending.signal == 0) {
      ASSERT_EQ(testing::run_command(
                    {"xdotool", "windowfocus", "--sync", std::to_string(*window), "key", "ctrl+c"},
                    {"DISPLAY=" + display.name()}),
                0);
    } else {
      const int shell_pid = child_of(terminal.pid(), "sh");
      const int run = child_of(shell_pid, program.name);
      ASSERT_GT(run, 0) << "the program's process";
      ::kill(run, ending.signal);
    }
    const bool clean = eventually(
        [&] { return std::ifstream(done).good() && !any_lit(display.grab(*window), 0xFFB000); },
        kPatience, std::chrono::milliseconds(100));
    if (!clean) {
      const std::string path = ::testing::TempDir() + "/" + emulator.name + "-" + program.name +
                               "-" + ending.what + ".png";
      save(display.grab(*window), path);
      ADD_FAILURE() << ending.what << ": the program's end left the phosphor on the screen "
                    << "(kept as " << path << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminal, ImageTerminals,
                         ::testing::Combine(::testing::Values(kXterm, kKitty),
                                            ::testing::Values(kPanel400, kPanel480)),
                         [](const auto& instance) {
                           return std::string(std::get<0>(instance.param).name) + "_" +
                                  std::get<1>(instance.param).name;
                         });

}  // namespace
}  // namespace panel
