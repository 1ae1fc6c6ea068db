// Everything a run writes, opened in one place: what follows the run as it goes (the recording
// of its keys, the movie, the screen's events, the picture as the tube showed it for a crt
// screenshot) and what is written once it has ended (the memory dump, the screenshot, the
// description), with the movie put in place and every failure gathered for the user.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/display_choices.h"
#include "platform/exit_status.h"
#include "platform/readout/screen_reading.h"
#include "platform/run_observer.h"
#include "platform/screen_view.h"

namespace panel {

// What is written when the run has ended.
struct Outputs {
  std::optional<std::string> dump_memory;
  std::optional<std::string> screenshot;
  std::optional<std::string> movie = std::nullopt;  // made as the run goes, written at its end
  int movie_scale = 1;
  std::uint64_t movie_max_frames = kDefaultMovieFrames;  // the movie stops there; the run goes on
  std::optional<std::string> describe = std::nullopt;    // what the screen says, as JSON
  std::optional<std::string> events = std::nullopt;      // each change of it, a line as it comes
  // The screenshot as display memory holds it (flat), or as the tube showed it.
  Look screenshot_look = Look::Flat;
  ShotFraming screenshot_framing = {};  // --screenshot's, and F12's in the window
};

// The run kept as a key script, written as it goes.
struct Recording {
  std::optional<std::string> path;
  bool overwrite = false;  // --record-force
};

// A reading of the run's display memory that follows it, made only for the outputs that say
// what the screen says: a whole reading costs more than many a run it describes.
using OpenReading = std::function<std::unique_ptr<ReadingSource>()>;

// The run the outputs are made of.
struct RunToWrite {
  ScreenView memory;  // the run's display memory, all of it
  Phosphor phosphor = Phosphor::White;
  Aspect aspect = Aspect::Monitor;  // the window's, which a screenshot as the tube showed it takes
  std::uint16_t clock_start = 0;    // the recording states it
  std::string recorded_by;          // the recording's comment: the program and the frontend
  OpenReading reading;              // for --describe and --events
};

// Why outputs cannot be written as asked, before anything is opened: two of them that are one
// file, whatever their spelling, or in a terminal run (terminal_run) one that would go to the
// terminal the panel is drawn on (see goes_to_the_terminal), but the description, which waits for
// the terminal to be handed back; nothing when they can.
std::optional<std::string> outputs_refused(const Outputs& outputs, const Recording& recording,
                                           bool terminal_run);

class RunOutputs {
 public:
  RunOutputs(RunOutputs&&) noexcept;
  RunOutputs& operator=(RunOutputs&&) = delete;
  RunOutputs(const RunOutputs&) = delete;
  RunOutputs& operator=(const RunOutputs&) = delete;
  ~RunOutputs();

  // Those that follow the run, to be told of it by the stand-in that serves it.
  const RunObservers& observers() const;

  // The run has started: from here the outputs may replace what was at their paths (the
  // recording forced over a file, the events), and not before, so that a run refused on its
  // way to the screen leaves every file as it was.
  void start();
  bool started() const;

  // Once the run has ended: puts the movie in place and writes what is written at the end.
  // The signals that would end the program are held from here until this is dropped, so that
  // the outputs are in place and reported first (see EndingSignalsHeld). Each output once: a
  // second call, as the display goes away while the window closes, writes nothing again.
  // While terminal_held, a description for that terminal waits, for a call once it is handed
  // back: written on its alternate screen, it would go with it.
  void write_at_end(bool terminal_held = false);
  // For a run that never started: what the recording and the events made is taken away again,
  // and what was at their paths is left as it was.
  void discard();

  // After write_at_end: one message for each output that could not be written, in the order
  // the outputs come, then the movie's, the recording's and the events' (and a description
  // that waited for the terminal, last).
  const std::vector<std::string>& failures() const;
  // What the user is told beside the failures: the movie stopped at its most frames.
  std::vector<std::string> notices() const;

 private:
  struct Opened;
  explicit RunOutputs(std::unique_ptr<Opened> opened);
  friend std::variant<RunOutputs, std::string> open_run_outputs(const Outputs&, const Recording&,
                                                                RunToWrite);

  std::unique_ptr<Opened> opened_;
};

// Opens every output the run writes as it goes, in the order the options come (the recording,
// the movie, the events); or the first that cannot be opened, with those opened before it
// taken away again.
std::variant<RunOutputs, std::string> open_run_outputs(const Outputs& outputs,
                                                       const Recording& recording, RunToWrite run);

}  // namespace panel
