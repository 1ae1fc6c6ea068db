// The real window on an X server of the test's own, typed on from outside with real key events
// (xdotool): what it shows, undone of scale and colour, must be the headless picture of the
// same keys; and every way out ends the program with its status.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "apps/launcher/strip_font.h"
#include "platform/frame/help_strip.h"
#include "platform/realtime/type_ahead.h"
#include "platform/window/window_title.h"
#include "tests/support/child_process.h"
#include "tests/support/eventually.h"
#include "tests/support/png_reader.h"
#include "tests/support/png_writer.h"
#include "tests/support/program_runner.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_files.h"
#include "tests/support/virtual_display.h"
#include "tests/support/window_picture.h"

namespace panel {
namespace {

using std::chrono::seconds;
using testing::ChildProcess;
using testing::differing_pixels;
using testing::distance;
using testing::DumpPicture;
using testing::Frame;
using testing::Program;
using testing::VirtualDisplay;
using testing::WindowImage;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kGreen = 0x33FF33;
constexpr std::uint32_t kAmber = 0xFFB000;
using testing::eventually;
using testing::kPatience;

struct Scene {
  const Program* program;
  std::vector<std::string> options;
  std::string script;              // for the headless reference
  std::vector<std::string> typed;  // the same keys as X key names
  std::uint32_t phosphor;
  bool whole_scale;  // every window pixel is exactly one picture pixel's colour
};

std::vector<std::string> keys_as_typed(const std::string& first, int returns) {
  std::vector<std::string> keys{first};
  keys.insert(keys.end(), static_cast<std::size_t>(returns), "Return");
  return keys;
}

// The first n keys as typed (X key names), as a key script spells them.
std::string script_of(const std::vector<std::string>& typed, std::size_t n) {
  std::string script;
  for (std::size_t i = 0; i < n && i < typed.size(); ++i) {
    if (!script.empty()) script += ' ';
    script += typed[i] == "Return" ? "ENTER" : typed[i] == "space" ? "SPACE" : typed[i];
  }
  return script;
}

const char* const kWalk = "c ENTER SPACE SPACE ENTER ENTER ENTER ENTER SPACE SPACE SPACE";
const std::vector<std::string> kWalkTyped{"c",      "Return", "space", "space", "Return", "Return",
                                          "Return", "Return", "space", "space", "space"};

// clang-format off
// All of display memory, as --view whole shows it.
const Scene kScenes[] = {
  // The set-up screen after a walk, pixel for pixel, white.
  {&testing::kPanel480, {"--view", "whole", "--scale", "1"}, kWalk, kWalkTyped, kWhite, true},
  // The status screen before firing, doubled, amber, square pixels.
  {&testing::kPanel400, {"--view", "whole", "--scale", "2", "--aspect", "square", "--color", "amber"},
   "b ENTER*16", keys_as_typed("b", 16), kAmber, true},
  // 640 x 400 on a 4:3 monitor: tall pixels by sharp bilinear.
  {&testing::kPanel400, {"--view", "whole", "--scale", "2", "--color", "green"}, kWalk, kWalkTyped,
   kGreen, false},
  {&testing::kPanel480, {"--view", "whole", "--scale", "2", "--color", "green"},
   "d ENTER*16", keys_as_typed("d", 16), kGreen, true},
};
// clang-format on

class WindowRun : public ::testing::Test {
 public:
  void SetUp() override { ASSERT_TRUE(display.ready()) << display.failure(); }

  // A failed test says what was there: every program it started, the servers, the windows,
  // and a picture of the whole screen beside the test's other failure pictures.
  void TearDown() override {
    if (!HasFailure()) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string said;
    for (const auto& program : programs_)
      said += program.first + ": " + program.second->account() + "\n";
    ADD_FAILURE() << "what was there when the test failed:\n"
                  << said << display.servers_account() << "\nwindows:\n"
                  << display.window_tree() << "the screen: "
                  << display.save_screen(::testing::TempDir() + test->test_suite_name() + "." +
                                         test->name() + ".screen.png");
  }

  // The program runs until the test is over, so that a failure can still say what it did.
  ChildProcess& start(const Program& program, std::vector<std::string> options,
                      const std::string& folder = ".") {
    options.insert(options.begin(), program.path);
    programs_.emplace_back(program.name,
                           std::make_unique<ChildProcess>(options, program_environment(), folder));
    return *programs_.back().second;
  }

  // The session's display. Under the address sanitizer, leak checks are off for the program:
  // SDL unloads the X libraries it opened at its exit, so what they keep for good is reported
  // with no module to tell it from ours.
  std::vector<std::string> program_environment() const {
    std::vector<std::string> env{"DISPLAY=" + display.name()};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    return env;
  }

  Window window_of(const Program& program, const ChildProcess& process) {
    const auto window = display.find_window(program.name, process.pid(), kPatience);
    EXPECT_TRUE(window) << "no window of " << program.name << " appeared";
    return window.value_or(0);
  }

  // Real key presses from outside the program, into the window that has the focus; no more
  // than the type-ahead holds, as the program may take none of them before the last comes.
  void type(Window window, const std::vector<std::string>& keys) {
    ASSERT_LE(keys.size(), TypeAhead::kCapacity) << "more keys than the type-ahead holds";
    std::vector<std::string> command{"xdotool", "windowfocus", "--sync", std::to_string(window),
                                     "key",     "--delay",     "30"};
    command.insert(command.end(), keys.begin(), keys.end());
    ASSERT_EQ(testing::run_command(command, {"DISPLAY=" + display.name()}), 0);
  }

  // Keys beyond what the type-ahead holds, typed a part at a time: a program slowed by a busy
  // machine may take none of a part before its last key comes, and a full buffer loses the
  // key. Each further part goes once shown(n) holds: the window shows the first n keys taken.
  void type_in_parts(Window window, const std::vector<std::string>& keys,
                     const std::function<bool(std::size_t)>& shown) {
    for (std::size_t from = 0; from < keys.size(); from += TypeAhead::kCapacity) {
      if (from > 0) {
        ASSERT_TRUE(shown(from)) << "the first " << from << " keys were not taken";
      }
      const std::size_t to = std::min(keys.size(), from + TypeAhead::kCapacity);
      type(window, {keys.begin() + static_cast<std::ptrdiff_t>(from),
                    keys.begin() + static_cast<std::ptrdiff_t>(to)});
    }
  }
  // A scene's keys, part after part as the window shows the headless picture of each.
  void type_scene(Window window, const Scene& scene) {
    type_in_parts(window, scene.typed, [&](std::size_t n) {
      const DumpPicture part =
          testing::run_headless(*scene.program, script_of(scene.typed, n)).picture;
      return settle_on(window, part, scene.phosphor, scene.whole_scale) == 0;
    });
  }

  // Looks until the window shows the picture, or the patience runs out; the last count.
  int settle_on(Window window, const DumpPicture& want, std::uint32_t phosphor, bool whole,
                Frame frame = {}) {
    int differing = -1;
    eventually(
        [&] {
          differing = differing_pixels(display.grab(window), want, phosphor, whole, frame);
          return differing == 0;
        },
        kPatience, std::chrono::milliseconds(100));
    return differing;
  }

  std::string title(Window window) {
    const testing::Finished got = testing::run_to_end(
        {"xdotool", "getwindowname", std::to_string(window)}, {"DISPLAY=" + display.name()});
    std::string name = got.out;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }
  // Looks until the title ends with end, or the patience runs out; the last title.
  std::string title_ending(Window window, const std::string& end) {
    std::string now;
    eventually([&] { return (now = title(window)).ends_with(end); }, kPatience,
               std::chrono::milliseconds(100));
    return now;
  }

  VirtualDisplay display;

 private:
  std::vector<std::pair<std::string, std::unique_ptr<ChildProcess>>> programs_;
};

TEST_F(WindowRun, ShowsTheHeadlessPictureOfTheSameKeys) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(std::string(scene.program->name) + " " + scene.script);
    const DumpPicture want = testing::run_headless(*scene.program, scene.script).picture;
    ChildProcess& program = start(*scene.program, scene.options);
    const Window window = window_of(*scene.program, program);
    ASSERT_NE(window, 0u) << program.messages();
    type_scene(window, scene);
    EXPECT_EQ(settle_on(window, want, scene.phosphor, scene.whole_scale), 0);
    display.ask_to_close(window);
    EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
  }
}

TEST_F(WindowRun, EveryWayOutEndsTheProgramWithItsStatus) {
  struct Way {
    const char* name;
    void (*end)(WindowRun&, Window, ChildProcess&);
    int status;
  };
  // clang-format off
  const Way ways[] = {
    {"closing the window", [](WindowRun& t, Window w, ChildProcess&) { t.display.ask_to_close(w); }, 0},
    {"Ctrl+C in the window", [](WindowRun& t, Window w, ChildProcess&) { t.type(w, {"ctrl+c"}); }, 130},
    {"Ctrl+C in the shell", [](WindowRun&, Window, ChildProcess& p) { p.signal(SIGINT); }, 130},
    {"SIGTERM",            [](WindowRun&, Window, ChildProcess& p) { p.signal(SIGTERM); }, 143},
    {"SIGHUP",             [](WindowRun&, Window, ChildProcess& p) { p.signal(SIGHUP); }, 129},
  };
  // clang-format on
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const testing::TempDir out;
    const std::string dump = out.file("memory.bin");
    // Without --frontend, a graphical session gets the window.
    ChildProcess& program = start(testing::kPanel480, {"--dump-memory", dump});
    const Window window = window_of(testing::kPanel480, program);
    ASSERT_NE(window, 0u) << program.messages();
    type(window, {"a", "Return"});
    way.end(*this, window, program);
    EXPECT_EQ(program.wait_exit(kPatience), way.status) << program.messages();
    EXPECT_EQ(testing::file_text(dump).size(), testing::kPanel480.dump_bytes) << "no outputs";
  }
}

// F12 saves what the window shows: its view in its aspect, as --screenshot-view and
// --screenshot-aspect frame the headless screenshot of the same keys, whatever they say here.
TEST_F(WindowRun, F12SavesTheScreenAndNeverReachesTheProgram) {
  const testing::TempDir folder;
  ChildProcess& program = start(testing::kPanel400,
                                {"--view", "whole", "--scale", "1", "--screenshot-view", "panel",
                                 "--screenshot-aspect", "square"},
                                folder.file(""));
  const Window window = window_of(testing::kPanel400, program);
  ASSERT_NE(window, 0u) << program.messages();
  const DumpPicture want = testing::run_headless(testing::kPanel400, kWalk).picture;
  std::vector<std::string> keys = kWalkTyped;
  keys.insert(keys.begin() + 3, "F12");  // in the middle of the walk: the walk goes on unharmed
  type(window, keys);
  EXPECT_EQ(settle_on(window, want, kWhite, false), 0);
  type(window, {"F12"});
  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();

  // Named by the second; a second one within the same second is not written over the first.
  const std::vector<std::string> saved = folder.entries();
  ASSERT_EQ(saved.size(), 2u);
  for (const std::string& name : saved) EXPECT_EQ(name.rfind("panel400-", 0), 0u) << name;
  const std::string later = saved[0].ends_with("-2.png") ? saved[0] : saved[1];
  const testing::GrayImage shot = testing::read_gray_png(folder.file(later));
  ASSERT_TRUE(shot.read) << shot.error;
  const testing::TempDir headless;
  testing::run_headless(testing::kPanel400, kWalk,
                        {"--screenshot", headless.file("shot.png"), "--screenshot-view", "whole",
                         "--screenshot-aspect", "4:3"});
  const testing::GrayImage seen = testing::read_gray_png(headless.file("shot.png"));
  ASSERT_TRUE(seen.read) << seen.error;
  EXPECT_EQ(shot.width, 640);
  EXPECT_EQ(shot.height, 480) << "the 4:3 frame of the window, not display memory's 400 rows";
  EXPECT_EQ(shot.pixels, seen.pixels) << later;
}

// F11 fills the screen (1920 x 1200) with the 4:3 frame between black bars, above the help
// strip's 64 rows, and gives the window back; the picture holds through both.
TEST_F(WindowRun, F11TogglesFullScreenAndThePictureHolds) {
  ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
  ChildProcess& program =
      start(testing::kPanel480, {"--view", "whole", "--scale", "1", "--color", "green"});
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u) << program.messages();
  const DumpPicture want = testing::run_headless(testing::kPanel480, kWalk).picture;
  type(window, kWalkTyped);
  EXPECT_EQ(settle_on(window, want, kGreen, true), 0);

  type(window, {"F11"});
  EXPECT_EQ(settle_on(window, want, kGreen, false, {202, 0, 1515, 1136}), 0);
  EXPECT_EQ(display.grab(window).width, 1920);
  type(window, {"F11"});
  EXPECT_EQ(settle_on(window, want, kGreen, true), 0);
  EXPECT_EQ(display.grab(window).width, 640);
  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
}

// A key script plays on the real clock, then the keyboard takes over.
TEST_F(WindowRun, AKeyScriptPlaysThenTheKeyboardTakesOver) {
  ChildProcess& program =
      start(testing::kPanel400, {"--keys", "c +3 ENTER SPACE", "--view", "whole", "--scale", "1"});
  const Window window = window_of(testing::kPanel400, program);
  ASSERT_NE(window, 0u);
  const DumpPicture scripted = testing::run_headless(testing::kPanel400, "c ENTER SPACE").picture;
  ASSERT_EQ(settle_on(window, scripted, kWhite, false), 0);
  type(window, {"space", "Return"});
  const DumpPicture typed =
      testing::run_headless(testing::kPanel400, "c ENTER SPACE SPACE ENTER").picture;
  EXPECT_EQ(settle_on(window, typed, kWhite, false), 0);
  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0);
}

// The X server dies under the window: the program says so, writes what the window showed,
// and ends with its own status.
TEST_F(WindowRun, ALostDisplayEndsWithItsStatusAndWritesWhatWasShown) {
  const testing::TempDir folder;
  const std::string dump = folder.file("memory.bin");
  ChildProcess& program =
      start(testing::kPanel480, {"--view", "whole", "--scale", "1", "--dump-memory", dump});
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u);
  const DumpPicture want = testing::run_headless(testing::kPanel480, kWalk).picture;
  type(window, kWalkTyped);
  ASSERT_EQ(settle_on(window, want, kWhite, true), 0);

  display.kill_server();
  EXPECT_EQ(program.wait_exit(kPatience), 3) << program.messages();
  EXPECT_EQ(program.messages(),
            "panel480: the display went away: its X server closed the connection\n");
  std::ifstream in(dump, std::ios::binary);
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
  EXPECT_EQ(written, want.memory());
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"memory.bin"});
}

TEST(WindowWithoutDisplay, SaysSoInsteadOfOpeningAWindowNowhere) {
  const testing::TempDir folder;
  for (const char* display : {"DISPLAY=:4093", "DISPLAY"}) {
    SCOPED_TRACE(display);
    std::vector<std::string> env{display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    }
    ChildProcess program({PANEL480_PATH, "--frontend", "window"}, env);
    EXPECT_EQ(program.wait_exit(kPatience), 2);
    const std::string said = program.messages();
    EXPECT_EQ(said.rfind("panel480: no display is available", 0), 0u) << said;
    EXPECT_NE(said.find("--frontend headless"), std::string::npos) << said;
  }
}

class WindowHints : public WindowRun {};

// The first hint says how to begin and goes at the first key; F1 shows the keys of the moment
// and follows the run into the firing; none of it touches the picture.
TEST_F(WindowHints, TheTitleTellsTheKeysAndThePictureStaysThePrograms) {
  ChildProcess& program = start(testing::kPanel480, {"--view", "whole", "--scale", "1"});
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u) << program.messages();
  const std::string first = "a, b, c or d names the unit; F1 shows the keys";
  EXPECT_TRUE(title_ending(window, first).ends_with(first)) << title(window);
  type(window, {"b"});
  EXPECT_TRUE(title_ending(window, "MP 701-E").ends_with("MP 701-E")) << title(window);

  const std::string keys = "; F11 full screen, F12 screenshot, Ctrl+Alt+Q quits, F1 hides this";
  const std::string walking = "Enter takes a heading or an option, Space shows the next option";
  type(window, {"F1"});
  EXPECT_TRUE(title_ending(window, walking + keys).ends_with(walking + keys)) << title(window);
  const std::vector<std::string> walk = keys_as_typed("b", 16);
  type_in_parts(window, {walk.begin() + 1, walk.end()}, [&](std::size_t n) {
    const DumpPicture part =
        testing::run_headless(testing::kPanel480, script_of(walk, 1 + n)).picture;
    return settle_on(window, part, kWhite, true) == 0;
  });
  const std::string firing = "Space starts and stops firing";
  EXPECT_TRUE(title_ending(window, firing + keys).ends_with(firing + keys)) << title(window);
  type(window, {"F1"});
  EXPECT_TRUE(title_ending(window, "MP 701-E").ends_with("MP 701-E")) << title(window);

  const DumpPicture want = testing::run_headless(testing::kPanel480, "b ENTER*16").picture;
  EXPECT_EQ(settle_on(window, want, kWhite, true), 0);
  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
}

// Both present paths keep the window's promises; each run says which one it drew with.
const char* const kPresentPaths[] = {"gpu", "surface"};

std::vector<std::string> with_present(std::vector<std::string> options, const char* path) {
  options.insert(options.end(), {"--present", path});
  return options;
}

std::vector<std::string> saying_present(std::vector<std::string> env) {
  env.push_back("PANEL_SAY_PRESENT=1");
  return env;
}

// The drawing area alone (x 64 to 575, rows 0 to 255) read back in frame, black around it
// down to the help strip's rows.
int differing_in_drawing_area(const WindowImage& image, const DumpPicture& want,
                              std::uint32_t phosphor, Frame frame) {
  if (image.width < frame.x + frame.width || image.height < frame.y + frame.height) return -1;
  for (int y = 0; y < frame.y + frame.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool inside =
          x >= frame.x && x < frame.x + frame.width && y >= frame.y && y < frame.y + frame.height;
      if (!inside && image.at(x, y) != 0) return -1;
    }
  }
  int differing = 0;
  for (int y = 0; y < 256; ++y) {
    const int wy = frame.y + (2 * y + 1) * frame.height / (2 * 256);
    for (int x = 0; x < 512; ++x) {
      const int wx = frame.x + (2 * x + 1) * frame.width / (2 * 512);
      const std::uint32_t c = image.at(wx, wy);
      differing += (distance(c, phosphor) < distance(c, 0)) != want.pixel(64 + x, y);
    }
  }
  return differing;
}

class WindowPaths : public WindowRun {
 public:
  std::unique_ptr<ChildProcess> start_on(const char* path, const Program& program,
                                         const std::vector<std::string>& options,
                                         const std::vector<std::string>& env = {}) {
    std::vector<std::string> argv = with_present(options, path);
    argv.insert(argv.begin(), program.path);
    std::vector<std::string> environment = saying_present(program_environment());
    environment.insert(environment.end(), env.begin(), env.end());
    return std::make_unique<ChildProcess>(argv, environment);
  }

  int settle_on_area(Window window, const DumpPicture& want, std::uint32_t phosphor, Frame frame) {
    int differing = -1;
    eventually(
        [&] {
          differing = differing_in_drawing_area(display.grab(window), want, phosphor, frame);
          return differing == 0;
        },
        kPatience, std::chrono::milliseconds(100));
    return differing;
  }
};

// The help strip under the picture, read back at the middle of each of its pixels: the
// window's lines in the strip's lettering, scaled as the picture is.
class WindowStrip : public WindowPaths {
 public:
  static int differing_in_strip(const WindowImage& image, const std::array<std::string, 2>& lines,
                                Rect at, int scale, int picture_width) {
    static const StripFont font = strip_font();
    const StripBitmap want = strip_bitmap(font, lines, picture_width);
    if (image.width < at.x + at.w || image.height < at.y + at.h) return -1;
    int differing = 0;
    for (int y = 0; y < want.height; ++y) {
      for (int x = 0; x < want.width; ++x) {
        const std::uint32_t c =
            image.at(at.x + x * scale + scale / 2, at.y + y * scale + scale / 2);
        differing += (distance(c, kWhite) < distance(c, 0)) != want.at(x, y);
      }
    }
    return differing;
  }

  // The strip's pixels that are lit: none when it is all black.
  static int lit_in_strip(const WindowImage& image, Rect at) {
    if (image.width < at.x + at.w || image.height < at.y + at.h) return 0;
    int lit = 0;
    for (int y = at.y; y < at.y + at.h; ++y) {
      for (int x = at.x; x < at.x + at.w; ++x) lit += distance(image.at(x, y), kWhite) < 0x180;
    }
    return lit;
  }

  // With PANEL_STRIP_PICTURES=DIR, what the window shows now, as DIR/strip-NAME.png.
  void keep_picture(Window window, const std::string& name) {
    const char* dir = std::getenv("PANEL_STRIP_PICTURES");
    if (dir == nullptr) return;
    const WindowImage image = display.grab(window);
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t c : image.rgb) {
      bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c >> 16),
                                 static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    }
    const std::string path = std::string(dir) + "/strip-" + name + ".png";
    EXPECT_TRUE(testing::write_png(path, image.width, image.height, PNG_FORMAT_RGB, bytes)) << path;
  }

  // Looks until the strip shows the lines, or the patience runs out; the last count.
  int settle_on_strip(Window window, const std::array<std::string, 2>& lines, Rect at, int scale,
                      int picture_width, std::chrono::milliseconds patience = kPatience) {
    int differing = -1;
    eventually(
        [&] {
          differing = differing_in_strip(display.grab(window), lines, at, scale, picture_width);
          return differing == 0;
        },
        patience, std::chrono::milliseconds(100));
    return differing;
  }
};

// In full screen the strip lies in the letterbox under the panel: the stage's keys before the
// first key and after it, F1's keys of the stage and how to quit, F12's sign naming the file as
// it is on disk, which goes again. None of it touches the picture's pixels or display memory.
// F12 takes the window's view, whatever --screenshot-view says.
TEST_F(WindowStrip, F1AndF12ShowInTheStripUnderThePanelInFullScreen) {
  ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
  const testing::TempDir folder;
  const std::string dump = folder.file("memory.bin");
  ChildProcess& program =
      start(testing::kPanel480,
            {"--fullscreen", "--dump-memory", dump, "--screenshot-view", "whole"}, folder.file(""));
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u) << program.messages();
  // 1920 x 1200: the panel 1920 x 960 at rows 120 to 1079, the strip's 512 x 32 pixels at
  // 3 x 3 centred in the 120 rows below.
  const Rect strip{192, 1092, 1536, 96};
  const Frame panel{0, 120, 1920, 960};
  EXPECT_EQ(settle_on_strip(window, strip_lines({true, false, ProgramStage::NamingUnit}, ""), strip,
                            3, 512),
            0);
  const DumpPicture want = testing::run_headless(testing::kPanel480, kWalk).picture;
  type(window, kWalkTyped);
  EXPECT_EQ(settle_on_area(window, want, kWhite, panel), 0);
  const auto hint = strip_lines({false, false, ProgramStage::Walking}, "");
  EXPECT_EQ(settle_on_strip(window, hint, strip, 3, 512), 0);

  const auto keys = strip_lines({false, true, ProgramStage::Walking}, "");
  type(window, {"F1"});
  EXPECT_EQ(settle_on_strip(window, keys, strip, 3, 512), 0);
  EXPECT_NE(keys[1].find("CTRL+ALT+Q QUITS"), std::string::npos);
  EXPECT_EQ(differing_in_drawing_area(display.grab(window), want, kWhite, panel), 0);

  type(window, {"F12"});
  // The dump comes at the end; the PNG's temporary (a dot file) may be seen before its rename.
  std::vector<std::string> saved;
  eventually([&] {
    saved = folder.entries();
    std::erase_if(saved, [](const std::string& name) { return name.starts_with('.'); });
    return !saved.empty();
  });
  ASSERT_EQ(saved.size(), 1u);
  const std::string shot = saved[0];
  ASSERT_TRUE(shot.starts_with("panel480-")) << shot;
  const std::array<std::string, 2> sign{keys[0], "SAVED " + shot};
  EXPECT_EQ(settle_on_strip(window, sign, strip, 3, 512), 0) << shot;
  keep_picture(window, "saved");
  EXPECT_EQ(settle_on_strip(window, keys, strip, 3, 512), 0) << "the sign stays";
  // The window's view: the drawing area alone.
  const testing::GrayImage image = testing::read_gray_png(folder.file(shot));
  ASSERT_TRUE(image.read) << image.error;
  ASSERT_EQ(image.width, 512);
  ASSERT_EQ(image.height, 256);
  int differing = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 512; ++x) differing += (image.at(x, y) != 0) != want.pixel(64 + x, y);
  }
  EXPECT_EQ(differing, 0);
  type(window, {"F1"});
  EXPECT_EQ(settle_on_strip(window, hint, strip, 3, 512), 0);
  EXPECT_EQ(differing_in_drawing_area(display.grab(window), want, kWhite, panel), 0);

  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
  std::ifstream in(dump, std::ios::binary);
  const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
  EXPECT_EQ(written, want.memory());
}

// Through a script's run to the last round, the first hint follows the stage: in the cool-down
// it says that the Temp bar cools before a key is read, and then names the two keys that end the
// run, in the strip and in the title. panel480's cool-down lasts some twelve seconds.
TEST_F(WindowStrip, TheHintOfTheEndSaysTheCoolDownAndThenTheEndKeys) {
  ChildProcess& program = start(testing::kPanel480, {"--scale", "1", "--keys", "a ENTER*16 SPACE"});
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u) << program.messages();
  // The panel 512 x 256 at 4:3, the strip's 32 rows under it.
  const Rect strip{0, 256, 512, 32};
  EXPECT_EQ(
      settle_on_strip(window, strip_lines({true, false, ProgramStage::Firing}, ""), strip, 1, 512),
      0);
  // 500 rounds at one a tick, about 28 s.
  const auto cooling = strip_lines({true, false, ProgramStage::Cooling}, "");
  EXPECT_EQ(cooling[0], "THE TEMP BAR COOLS DOWN BEFORE ANY KEY IS READ");
  EXPECT_EQ(settle_on_strip(window, cooling, strip, 1, 512, std::chrono::seconds(90)), 0);
  const std::string cools = "the Temp bar cools down before any key is read; F1 shows the keys";
  EXPECT_TRUE(title_ending(window, cools).ends_with(cools)) << title(window);
  const auto ending = strip_lines({true, false, ProgramStage::Ending}, "");
  EXPECT_EQ(ending[0], "ANY TWO KEYS END THE RUN");
  EXPECT_EQ(settle_on_strip(window, ending, strip, 1, 512, std::chrono::seconds(30)), 0);
  const std::string hint = "any two keys end the run; F1 shows the keys";
  EXPECT_TRUE(title_ending(window, hint).ends_with(hint)) << title(window);
  type(window, {"x", "y"});
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
}

// Typed from the first key to the last, in the window and in full screen, the strip always
// shows the keys of the stage: naming the unit, after a through the walk, after F11 and back,
// firing, the cool-down and the end, never all black. PANEL_STRIP_PICTURES=DIR keeps the
// window at each stage there (and F12's sign, from the test above).
TEST_F(WindowStrip, NeverGoesBlankThroughATypedRun) {
  ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
  ChildProcess& program = start(testing::kPanel480, {"--scale", "1"});
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u) << program.messages();
  // The panel 512 x 256 at 4:3, the strip's 32 rows under it; in full screen the strip at 3 x 3
  // in the letterbox under the panel's 1920 x 960.
  const Rect windowed{0, 256, 512, 32};
  const Rect full{192, 1092, 1536, 96};
  const Frame area{0, 0, 512, 256};
  const auto shows = [&](const char* when, ProgramStage stage, Rect at, int scale,
                         std::chrono::milliseconds patience = kPatience) {
    const auto lines = strip_lines({false, false, stage}, "");
    EXPECT_EQ(settle_on_strip(window, lines, at, scale, 512, patience), 0) << when;
    EXPECT_GT(lit_in_strip(display.grab(window), at), 0) << when;
  };
  shows("before the first key", ProgramStage::NamingUnit, windowed, 1);
  keep_picture(window, "naming");
  type(window, {"a"});
  shows("after a", ProgramStage::Walking, windowed, 1);
  type(window, {"F11"});
  shows("in full screen", ProgramStage::Walking, full, 3);
  EXPECT_EQ(display.grab(window).width, 1920);
  type(window, {"F11"});
  shows("back from full screen", ProgramStage::Walking, windowed, 1);

  const std::vector<std::string> walk = keys_as_typed("a", 16);
  type_in_parts(window, {walk.begin() + 1, walk.end()}, [&](std::size_t n) {
    const DumpPicture part =
        testing::run_headless(testing::kPanel480, script_of(walk, 1 + n)).picture;
    const bool taken = settle_on_area(window, part, kWhite, area) == 0;
    shows("in the walk", ProgramStage::Walking, windowed, 1);
    keep_picture(window, "walk");
    return taken;
  });
  const DumpPicture status = testing::run_headless(testing::kPanel480, "a ENTER*16").picture;
  EXPECT_EQ(settle_on_area(window, status, kWhite, area), 0);
  // The status screen looks at the keyboard for Space without waiting, as the firing does.
  shows("at the status screen", ProgramStage::Firing, windowed, 1);

  type(window, {"space"});
  shows("firing", ProgramStage::Firing, windowed, 1);
  keep_picture(window, "firing");
  // 500 rounds at one a tick, about 28 s, then the Temp bar cools row by row for some twelve.
  shows("cooling", ProgramStage::Cooling, windowed, 1, std::chrono::seconds(90));
  keep_picture(window, "cooling");
  // The headless run waits long enough for the last round and the cool-down.
  const DumpPicture end =
      testing::run_headless(testing::kPanel480, "a ENTER*16 SPACE +2000").picture;
  EXPECT_EQ(settle_on_area(window, end, kWhite, area), 0);
  shows("at the end", ProgramStage::Ending, windowed, 1);
  keep_picture(window, "ending");
  type(window, {"x", "y"});
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
}

// The demo drops what is typed: its strip and its title ask for none of the program's keys,
// and say how to see the window's own.
TEST_F(WindowStrip, ADemoAsksForNoneOfTheProgramsKeys) {
  ChildProcess& program = start(testing::kPanel400, {"--scale", "1", "--demo"});
  const Window window = window_of(testing::kPanel400, program);
  ASSERT_NE(window, 0u) << program.messages();
  const Rect strip{0, 307, 512, 32};
  const auto lines = strip_lines({true, false, ProgramStage::NamingUnit, true}, "");
  EXPECT_EQ(lines[0], "THE DEMO PLAYS BY ITSELF");
  EXPECT_EQ(settle_on_strip(window, lines, strip, 1, 512), 0);
  const std::string hint = "the demo plays by itself; F1 shows the keys";
  EXPECT_TRUE(title_ending(window, hint).ends_with(hint)) << title(window);
  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
}

TEST_F(WindowPaths, EachPathShowsTheHeadlessPictureOfTheSameKeys) {
  for (const char* path : kPresentPaths) {
    for (const Scene& scene : kScenes) {
      SCOPED_TRACE(std::string(path) + " " + scene.program->name + " " + scene.script);
      const DumpPicture want = testing::run_headless(*scene.program, scene.script).picture;
      const auto program = start_on(path, *scene.program, scene.options);
      const Window window = window_of(*scene.program, *program);
      ASSERT_NE(window, 0u) << program->messages();
      type_scene(window, scene);
      EXPECT_EQ(settle_on(window, want, scene.phosphor, scene.whole_scale), 0);
      display.ask_to_close(window);
      EXPECT_EQ(program->wait_exit(kPatience), 0) << program->messages();
      EXPECT_NE(program->messages().find(std::string("presenting through the ") + path),
                std::string::npos)
          << program->messages();
    }
  }
}

// Alt+Enter is full screen like F11 and never reaches the program; Ctrl+Enter is the PC's
// 10, which the walk does not take for ENTER. The default view, the drawing area, fills the
// window and the full screen alike.
TEST_F(WindowPaths, AltEnterIsFullScreenAndCtrlEnterIsNoEnter) {
  ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
  const DumpPicture want = testing::run_headless(testing::kPanel480, kWalk).picture;
  for (const char* path : kPresentPaths) {
    SCOPED_TRACE(path);
    const auto program = start_on(path, testing::kPanel480, {"--scale", "1", "--color", "green"});
    const Window window = window_of(testing::kPanel480, *program);
    ASSERT_NE(window, 0u) << program->messages();
    std::vector<std::string> keys = kWalkTyped;
    keys.insert(keys.begin() + 2, "ctrl+Return");
    type(window, keys);
    const Frame windowed{0, 0, 512, 256};
    EXPECT_EQ(settle_on_area(window, want, kGreen, windowed), 0);
    EXPECT_EQ(display.grab(window).width, 512);
    type(window, {"alt+Return"});
    EXPECT_EQ(settle_on_area(window, want, kGreen, {0, 120, 1920, 960}), 0);
    EXPECT_EQ(display.grab(window).width, 1920);
    type(window, {"alt+Return"});
    EXPECT_EQ(settle_on_area(window, want, kGreen, windowed), 0);
    EXPECT_EQ(display.grab(window).width, 512);
    display.ask_to_close(window);
    EXPECT_EQ(program->wait_exit(kPatience), 0) << program->messages();
  }
}

// Full screen, by default: the drawing area alone, in its shape on a 4:3 monitor, as large as
// the 1920 x 1200 screen allows.
TEST_F(WindowPaths, TheDefaultViewFillsTheScreenWithTheDrawingArea) {
  ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
  struct Case {
    const Program* program;
    // 512 x 256 on panel480 (2:1), the help strip in the letterbox below; 512 x 307 of
    // panel400's taller rows, moved up to leave the strip its 96 rows.
    Frame frame;
  };
  const Case cases[] = {{&testing::kPanel480, {0, 120, 1920, 960}},
                        {&testing::kPanel400, {39, 0, 1841, 1104}}};
  for (const char* path : kPresentPaths) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(path) + " " + c.program->name);
      const DumpPicture want = testing::run_headless(*c.program, kWalk).picture;
      const auto program = start_on(path, *c.program, {"--fullscreen"});
      const Window window = window_of(*c.program, *program);
      ASSERT_NE(window, 0u) << program->messages();
      type(window, kWalkTyped);
      EXPECT_EQ(settle_on_area(window, want, kWhite, c.frame), 0);
      display.ask_to_close(window);
      EXPECT_EQ(program->wait_exit(kPatience), 0) << program->messages();
    }
  }
}

// Full screen and the kiosk take the whole screen (1920 x 1200) under a window manager and
// with none, as when xinit starts the program alone on a prop's screen: the window is the
// screen's size with the drawing area across it, and F11 gives the window back and takes the
// screen again (a kiosk has no F11).
class WindowFullScreen : public WindowPaths {
 public:
  void fills_the_screen() {
    struct Case {
      std::vector<std::string> options;
      bool toggles;
    };
    const Case cases[] = {{{"--fullscreen", "--scale", "1"}, true}, {{"--kiosk"}, false}};
    const DumpPicture want = testing::run_headless(testing::kPanel480, kWalk).picture;
    const Frame full{0, 120, 1920, 960};
    const Frame windowed{0, 0, 512, 256};
    for (const char* path : kPresentPaths) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(path) + " " + c.options[0]);
        const auto program = start_on(path, testing::kPanel480, c.options);
        const Window window = window_of(testing::kPanel480, *program);
        ASSERT_NE(window, 0u) << program->messages();
        EXPECT_TRUE(sized(window, 1920, 1200));
        type(window, kWalkTyped);
        EXPECT_EQ(settle_on_area(window, want, kWhite, full), 0);
        if (c.toggles) {
          type(window, {"F11"});
          EXPECT_TRUE(sized(window, 512, 256 + kStripRows));
          EXPECT_EQ(settle_on_area(window, want, kWhite, windowed), 0);
          type(window, {"F11"});
          EXPECT_TRUE(sized(window, 1920, 1200));
          EXPECT_EQ(settle_on_area(window, want, kWhite, full), 0);
        }
        display.ask_to_close(window);
        EXPECT_EQ(program->wait_exit(kPatience), 0) << program->messages();
      }
    }
  }

  // Looks until the window is width x height, or the patience runs out.
  ::testing::AssertionResult sized(Window window, int width, int height) {
    WindowImage seen;
    eventually(
        [&] {
          seen = display.grab(window);
          return seen.width == width && seen.height == height;
        },
        kPatience, std::chrono::milliseconds(100));
    if (seen.width == width && seen.height == height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window is " << seen.width << " x " << seen.height
                                         << ", not " << width << " x " << height;
  }
};

TEST_F(WindowFullScreen, FillsTheScreenWithNoWindowManager) {
  fills_the_screen();
}

TEST_F(WindowFullScreen, FillsTheScreenUnderAWindowManager) {
  ASSERT_TRUE(display.start_window_manager()) << "openbox did not start";
  fills_the_screen();
}

// What the settings file keeps is the window's: its colour and its size here.
TEST_F(WindowPaths, TheSettingsFileColoursTheWindow) {
  const testing::TempDir config;
  std::filesystem::create_directories(config.file("mp701e"));
  std::ofstream(config.file("mp701e/settings")) << "color = amber\nscale = 1\n";
  std::vector<std::string> env = program_environment();
  env.push_back("XDG_CONFIG_HOME=" + config.file(""));
  const DumpPicture want = testing::run_headless(testing::kPanel480, kWalk).picture;
  ChildProcess program({testing::kPanel480.path}, env);
  const Window window = window_of(testing::kPanel480, program);
  ASSERT_NE(window, 0u) << program.messages();
  type(window, kWalkTyped);
  EXPECT_EQ(settle_on_area(window, want, kAmber, {0, 0, 512, 256}), 0);
  EXPECT_EQ(display.grab(window).width, 512);
  display.ask_to_close(window);
  EXPECT_EQ(program.wait_exit(kPatience), 0) << program.messages();
}

// The title in UTF-8 for window managers that read _NET_WM_NAME, in ASCII for the others;
// a --scale larger than the screen opens the largest window that fits and says so.
TEST_F(WindowPaths, TheWindowIsNamedInUtf8AndFitsTheScreen) {
  for (const char* path : kPresentPaths) {
    SCOPED_TRACE(path);
    const auto program = start_on(path, testing::kPanel480, {"--view", "whole", "--scale", "3"});
    const Window window = window_of(testing::kPanel480, *program);
    ASSERT_NE(window, 0u) << program->messages();
    const testing::Finished names =
        testing::run_to_end({"xprop", "-id", std::to_string(window), "_NET_WM_NAME", "WM_NAME"},
                            {"DISPLAY=" + display.name()});
    EXPECT_EQ(names.out,
              "_NET_WM_NAME(UTF8_STRING) = \"panel480 \xE2\x80\x94 MP 701-E \xE2\x80\x94 a, b, c "
              "or d names the unit; F1 shows the keys\"\n"
              "WM_NAME(STRING) = \"panel480 - MP 701-E - a, b, c or d names the unit; F1 shows "
              "the keys\"\n");
    const WindowImage image = display.grab(window);
    EXPECT_EQ(image.width, 1280);
    EXPECT_EQ(image.height, 960 + 2 * kStripRows);
    display.ask_to_close(window);
    EXPECT_EQ(program->wait_exit(kPatience), 0) << program->messages();
    EXPECT_EQ(program->messages(),
              "panel480: --scale 3 makes a 1920 x 1536 window, which does not fit the screen's "
              "1920 x 1200; using --scale 2\npanel480: presenting through the " +
                  std::string(path) + "\n");
  }
}

// The tube's look on each path, panel400's drawing area at three screen pixels a picture pixel
// (square, 1536 x 768, the help strip below), on the real clock: lit strokes glow into the
// dark pixels beside them, each display row's edges are darker than its middle, and when the
// status screen replaces the set-up screen its old strokes leave a green trail where nothing
// new is lit, which then fades to black.
TEST_F(WindowPaths, TheTubesLookGlowsShowsScanLinesAndLeavesATrail) {
  const DumpPicture before = testing::run_headless(testing::kPanel400, "b ENTER*15").picture;
  const DumpPicture after = testing::run_headless(testing::kPanel400, "b ENTER*16").picture;
  const auto lit_near = [](const DumpPicture& picture, int x, int y, int reach) {
    return picture.count(std::max(0, x - reach), std::max(0, y - reach), std::min(639, x + reach),
                         std::min(399, y + reach)) > 0;
  };
  // Old strokes farther from any new lit pixel than the glow reaches.
  std::vector<std::pair<int, int>> trail;
  for (int y = 0; y < 256; ++y) {
    for (int x = 64; x < 576; ++x) {
      if (before.pixel(x, y) && !lit_near(after, x, y, 5)) trail.emplace_back(x, y);
    }
  }
  ASSERT_GT(trail.size(), 100u);
  for (const char* path : kPresentPaths) {
    SCOPED_TRACE(path);
    const auto program =
        start_on(path, testing::kPanel400,
                 {"--scale", "3", "--aspect", "square", "--color", "green", "--look", "crt"});
    const Window window = window_of(testing::kPanel400, *program);
    ASSERT_NE(window, 0u) << program->messages();
    // The drawing area at 3 x 3, the help strip below it.
    const auto at = [](const WindowImage& image, int x, int y) {
      return image.at(3 * (x - 64) + 1, 3 * y + 1);
    };
    // A picture settled: every lit picture pixel in full green at its middle.
    WindowImage image;
    int unlike = -1;
    const auto settle_on_green = [&](const DumpPicture& want) {
      eventually(
          [&] {
            image = display.grab(window);
            unlike = 0;
            for (int y = 0; y < 256 && image.width == 1536; ++y) {
              for (int x = 64; x < 576; ++x) {
                unlike += want.pixel(x, y) != (at(image, x, y) == kGreen);
              }
            }
            if (image.width != 1536) unlike = -1;
            return unlike == 0;
          },
          kPatience, std::chrono::milliseconds(0));
    };
    // At most 15 typed keys wait for the program, as on the PC: the Returns go once the unit
    // key is taken, or a start slowed by a busy machine drops the last of them.
    type(window, {"b"});
    settle_on_green(testing::run_headless(testing::kPanel400, "b").picture);
    ASSERT_EQ(unlike, 0);
    type(window, std::vector<std::string>(15, "Return"));
    // The set-up screen of the walk, settled.
    settle_on_green(before);
    ASSERT_EQ(unlike, 0);
    // Glow: dark picture pixels beside a lit one are partly lit, never as bright as a stroke.
    int glowing = 0;
    int beside = 0;
    int darker_edges = 0;
    int lit_middles = 0;
    for (int y = 1; y < 255; ++y) {
      for (int x = 65; x < 575; ++x) {
        const std::uint32_t middle = at(image, x, y);
        if (before.pixel(x, y)) {
          ++lit_middles;
          const std::uint32_t edge = image.at(3 * (x - 64) + 1, 3 * y);  // the row's top screen row
          darker_edges += (edge >> 8 & 0xFF) < (middle >> 8 & 0xFF);
        } else if (before.pixel(x - 1, y) || before.pixel(x + 1, y)) {
          ++beside;
          glowing += middle != 0 && (middle >> 8 & 0xFF) < 0xFF;
        }
      }
    }
    EXPECT_GT(beside, 1000);
    EXPECT_EQ(glowing, beside);
    EXPECT_EQ(darker_edges, lit_middles);
    // Persistence: the last ENTER clears the set-up screen; its trail shows, then fades.
    type(window, {"Return"});
    bool trace_seen = false;
    bool faded = false;
    // Watched without a pause between grabs: the trail shows only for a moment.
    eventually(
        [&] {
          image = display.grab(window);
          int dim = 0;
          int dark = 0;
          for (const auto& [x, y] : trail) {
            const std::uint32_t c = at(image, x, y);
            dim += c != 0 && (c >> 8 & 0xFF) < 0xF0;
            dark += c == 0;
          }
          trace_seen = trace_seen || dim == static_cast<int>(trail.size());
          faded = trace_seen && dark == static_cast<int>(trail.size());
          return faded;
        },
        kPatience, std::chrono::milliseconds(0));
    EXPECT_TRUE(trace_seen);
    EXPECT_TRUE(faded);
    display.ask_to_close(window);
    EXPECT_EQ(program->wait_exit(kPatience), 0) << program->messages();
    EXPECT_NE(program->messages().find(std::string("presenting through the ") + path),
              std::string::npos)
        << program->messages();
  }
}

TEST(WindowWithoutDisplay, NamesTheDisplayThatCannotBeReached) {
  std::vector<std::string> env{"DISPLAY=:4093", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
  if (const char* asan = std::getenv("ASAN_OPTIONS")) {
    env.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
  }
  ChildProcess program({PANEL480_PATH, "--frontend", "window"}, env);
  EXPECT_EQ(program.wait_exit(kPatience), 2);
  EXPECT_NE(program.messages().find("the X display :4093 (DISPLAY) does not exist: no X server "
                                    "runs there; "),
            std::string::npos)
      << program.messages();
}

}  // namespace
}  // namespace panel
