// What the programs promise the shell: the exit statuses they end with and the limits of what
// they take. The launcher, the frontends, the messages and --help all read them from here.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace panel {

// clang-format off
inline constexpr std::uint8_t kExitDone          = 0;    // the program exited, or its window was closed
inline constexpr std::uint8_t kExitOutputFailed  = 1;    // an output could not be written, or memory ran out in the run
inline constexpr std::uint8_t kExitNothingRan    = 2;    // a mistake, no display, no memory: before the run
inline constexpr std::uint8_t kExitDisplayLost   = 3;    // the window's X server went away during the run
inline constexpr std::uint8_t kExitHungUp        = 129;  // as a shell reports a run ended by SIGHUP
inline constexpr std::uint8_t kExitInterrupted   = 130;  // as a shell reports a run ended by Ctrl+C
inline constexpr std::uint8_t kExitTerminated    = 143;  // as a shell reports a run ended by SIGTERM

struct ExitStatusMeaning {
  std::uint8_t status;
  std::string_view meaning;
};

// In the order --help lists them.
inline constexpr std::array<ExitStatusMeaning, 7> kExitStatuses{{
  {kExitDone,         "the program has ended (its own code), or its window was closed (or "
                      "Ctrl+Alt+Q)"},
  {kExitOutputFailed, "an output could not be written, or memory ran out during the run (the "
                      "others still are)"},
  {kExitNothingRan,   "nothing ran: a mistake on the command line, in the settings file or in "
                      "the key script, a keys file too large, two outputs that are one file, a "
                      "recording that would write over a file, no display, or no memory"},
  {kExitDisplayLost,  "the window's display went away; the outputs hold what it last showed"},
  {kExitHungUp,       "the terminal hung up, or SIGHUP; the outputs are written"},
  {kExitInterrupted,  "Ctrl+C, or SIGINT; the outputs are written"},
  {kExitTerminated,   "SIGTERM; the outputs are written"},
}};

// The signals that end a run in the window or the terminal as Ctrl+C does: the outputs are
// written, the display handed back, and the status is the one a shell reports for the
// signal. Any other signal that ends the process ends it at once, the terminal restored.
struct RunEndingSignal {
  int signal;
  std::uint8_t status;
};
inline constexpr std::array<RunEndingSignal, 3> kRunEndingSignals{{
  {SIGINT,  kExitInterrupted},
  {SIGTERM, kExitTerminated},
  {SIGHUP,  kExitHungUp},
}};

// The limits of the command line and the key script.
inline constexpr std::uint32_t kMaxScriptKeys = 1'000'000;      // keys in a script, repeats too
inline constexpr std::uint32_t kMaxPause = 4'294'967'295;       // ticks in one pause, or in a row
inline constexpr int kLargestScale = 16;                        // --scale
inline constexpr int kLargestMovieScale = 8;                    // --movie-scale
inline constexpr std::uint64_t kMostMovieFrames = 4'294'967'295;  // --movie-max-frames
// Where a movie stops unless --movie-max-frames says otherwise, so that no script (a key
// repeated a tick apart, the warning left flashing for hours) fills the disk. A whole run is
// far shorter: the demo 622 frames in panel480 (198 KB) and 565 in panel400 (197 KB),
// "a ENTER*16 SPACE +501 x y" 558 and 502 (167 KB); a flashing warning adds 4.5 frames a
// second. 10000 frames are about 4 MB at --movie-scale 1 and 56 MB at 8.
inline constexpr std::uint64_t kDefaultMovieFrames = 10'000;
// A script of kMaxScriptKeys keys each spelt as long as a key and its pause can be
// ("+4294967295 #255 ", 17 bytes) is 17 MB; four times that leaves room for comments of
// blanks and still stops /dev/zero long before memory does.
inline constexpr std::size_t kMaxKeysFileBytes = std::size_t{64} << 20;
// What one tick of pause costs a headless run, measured: the virtual clock still steps
// through every tick the program waits for.
inline constexpr std::string_view kHeadlessTickCost = "about 0.2 microseconds";
// clang-format on

}  // namespace panel
