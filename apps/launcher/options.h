// The command line of both programs, read into what the run needs without touching the world:
// no file is opened here, so every mistake in it is found before the run starts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/launcher/frontend_choice.h"
#include "platform/display_choices.h"
#include "platform/key_script/key_script.h"
#include "platform/osc/osc_addresses.h"
#include "platform/writing/run_outputs.h"

namespace panel {

class CueSource;

struct DisplayOptions {
  Phosphor phosphor = Phosphor::White;  // of the monitor the picture is shown on
  Aspect aspect = Aspect::Monitor;
  int scale = 0;  // window size as a multiple of the picture; 0 fits the screen
  bool fullscreen = false;
  Present present = Present::Auto;  // how the window puts the picture on the screen
  // How much of display memory is shown: the drawing area, which is all the program ever
  // lights, unless --view whole.
  View view = View::Panel;
  // A prop screen: full screen, no pointer, the panel alone, no window keys and no hints;
  // only Ctrl+Alt+Q or closing the window ends it.
  bool kiosk = false;
  Look look = Look::Flat;  // how the window and the page show the picture: flat, or the tube's
};

// How the terminal shows the picture.
struct TerminalOptions {
  Graphics graphics = Graphics::Auto;
  std::optional<std::string> symbols;  // --symbols, chafa's selectors, read by the terminal
  // Where they were given, as a mistake in them is said: "--symbols", or the settings file's
  // "PATH:LINE: symbols".
  std::string symbols_given = "--symbols";
};

struct RunOptions {
  Frontend frontend = Frontend::Headless;
  bool frontend_given = false;  // by --frontend, rather than chosen from the session
  // Where the run goes when the frontend chosen from the session cannot start.
  std::optional<Frontend> fallback;
  KeyScript keys;                        // from --keys
  std::optional<std::string> keys_file;  // --keys-file, read just before the run
  // Headless runs start at 0; real clocks, like the BIOS, at the ticks since midnight.
  std::optional<std::uint16_t> clock_start;
  DisplayOptions display;
  TerminalOptions terminal;
  Outputs outputs;
  Recording recording;
  // --start-at: each run opens at the state after this script, as a cue brings it there.
  KeyScript start_at;
  OscOptions osc;             // show control
  CueSource* cues = nullptr;  // show control's, once the launcher has opened it
  bool demo = false;          // the built-in demo is the key script
  bool loop = false;          // the program starts again each time it exits, until the user ends it
};

enum class Request : std::uint8_t { Run, Help, Version, GraphicsInfo };

struct LaunchOptions {
  Request request = Request::Run;
  RunOptions run;
  std::vector<std::string> notices;  // said once before the run, which goes on
};

struct OptionError {
  std::string message;
  bool show_usage = false;  // the whole usage follows the message rather than a hint
};

// The settings file's text, or why it could not be read.
struct SettingsFile {
  std::string path;  // as the messages name it
  std::string text;
  std::string failure;  // empty when it was read
  // Said once, the run going on without the file: it cannot be looked for (a folder on its
  // way that this user may not search, another user's home), so there is none to read.
  std::string notice = {};
};
// Gives the settings file, or none when there is none.
using ReadSettings = std::function<std::optional<SettingsFile>()>;

// args: the command line without the program name. --help and --version win when they come
// before any mistake; an option's value is the next argument or follows '='. Without
// --frontend the run takes the frontend found around it, and its fallback. A run on a screen
// reads the settings first, unless --no-settings; a headless run never reads them.
std::variant<LaunchOptions, OptionError> parse_options(std::span<const std::string_view> args,
                                                       const FrontendChoice& found,
                                                       const ReadSettings& settings = {});

}  // namespace panel
