/*
 * Opens the outputs of a run, lets them follow it, and finishes them with their failures gathered.
 * outputs_refused compares the paths before anything is opened; open_run_outputs then opens the
 * recording, movie and events and lists them as observers. start comes once the run is under way,
 * and write_at_end after it; discard is for a run that never started. write_at_end may be called
 * again, to write a description that had to wait for the terminal. The state they share sits in
 * one Opened record on the heap, so moving a RunOutputs leaves the observers' addresses as they
 * were.
 */
#include "platform/writing/run_outputs.h"

#include <array>
#include <csignal>
#include <new>
#include <utility>

#include "platform/key_script/key_recorder.h"
#include "platform/look/seen_picture.h"
#include "platform/movie/movie_loader.h"
#include "platform/movie/movie_recorder.h"
#include "platform/phosphor.h"
#include "platform/readout/reading_json.h"
#include "platform/writing/ending_signals_held.h"
#include "platform/writing/memory_dump.h"
#include "platform/writing/output_file.h"
#include "platform/writing/png_screenshot.h"
#include "platform/writing/screen_events.h"

namespace panel {
namespace {

// Runs one writer and turns a failed allocation into an ordinary outcome; let through, the
// exception would skip the outputs still to come. Other exceptions pass on.
template <typename Writer>
WriteOutcome written(Writer writer, const ScreenView& view, const std::string& path) {
  try {
    return writer(view, path);
  } catch (const std::bad_alloc&) {
    return {"cannot write " + path + ": out of memory"};
  }
}

// The outputs of the end, each apart: one that fails keeps none of the others from being
// written. With seen, the screenshot is the picture as the tube showed it; the description is
// the reading as JSON.
std::vector<std::string> write_outputs(const ScreenView& view, const Outputs& outputs,
                                       Phosphor phosphor, const std::string* description,
                                       const SeenPicture* seen) {
  std::vector<WriteOutcome> outcomes;
  outcomes.reserve(3);
  if (outputs.dump_memory) {
    outcomes.push_back(written(write_memory_dump, view, *outputs.dump_memory));
  }
  if (outputs.screenshot) {
    const auto screenshot = [phosphor, seen, &outputs](const ScreenView& shown,
                                                       const std::string& path) {
      if (seen != nullptr) {
        // The view and the framing are left aside here: SeenPicture was given the framing's view
        // when the outputs were opened.
        const SeenFrame frame = seen->frame();
        return write_png_rgb(frame.width, frame.height, frame.argb, path);
      }
      return write_png_screenshot(shown, path, phosphor, outputs.screenshot_framing);
    };
    outcomes.push_back(written(screenshot, view, *outputs.screenshot));
  }
  if (outputs.describe && description != nullptr) {
    const auto describe = [description](const ScreenView&, const std::string& path) {
      // Kept in a named local because the span only points into it, and the bytes must last until
      // write_output returns.
      const std::string text = *description + "\n";
      return write_output(
          path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    outcomes.push_back(written(describe, view, *outputs.describe));
  }
  std::vector<std::string> failures;
  for (WriteOutcome& outcome : outcomes) {
    if (!outcome.ok()) failures.push_back(std::move(outcome.error));
  }
  return failures;
}

// The reading as JSON, made only for a description: a whole reading costs more than the run it
// describes.
std::string description_of(const OpenReading& open) {
  const std::unique_ptr<ReadingSource> reading = open();
  return reading_json(reading->reading_now(), reading->words());
}

// Gives a message when the movie failed and nothing when it went well. Running out of memory
// becomes such a message too, so that write_at_end goes on to the other outputs.
std::optional<std::string> write_movie(MovieRecorder& movie) {
  try {
    return movie.finish();
  } catch (const std::bad_alloc&) {
    return "cannot write the movie: out of memory";
  }
}

}  // namespace

// Looks first for two paths that are one file, then, in a terminal run only, for a path that leads
// to the terminal. The first clash found is the one told.
std::optional<std::string> outputs_refused(const Outputs& outputs, const Recording& recording,
                                           bool terminal_run) {
  struct Named {
    const char* option;
    // A reference into the caller's outputs or recording, which outlive this table.
    const std::optional<std::string>& path;
    // In a terminal run, what it would do to the terminal the panel is drawn on: nothing
    // when it may go there (the description, written once the terminal is handed back).
    const char* on_the_terminal;
  };
  constexpr const char* kBinary = "is binary";
  constexpr const char* kDuringTheRun = "is written during the run, among the picture";
  const std::array<Named, 6> named{{{"--dump-memory", outputs.dump_memory, kBinary},
                                    {"--screenshot", outputs.screenshot, kBinary},
                                    {"--movie", outputs.movie, kBinary},
                                    {"--describe", outputs.describe, nullptr},
                                    {"--events", outputs.events, kDuringTheRun},
                                    {"--record", recording.path, kDuringTheRun}}};
  // Starting j after i compares each pair once and no output with itself. With out.bin given to
  // both, the message reads "--screenshot out.bin and --movie out.bin are the same file".
  for (std::size_t i = 0; i < named.size(); ++i) {
    for (std::size_t j = i + 1; j < named.size(); ++j) {
      const Named& a = named[i];
      const Named& b = named[j];
      if (!a.path || !b.path || !same_output(*a.path, *b.path)) continue;
      return std::string(a.option) + " " + *a.path + " and " + b.option + " " + *b.path +
             " are the same file";
    }
  }
  if (!terminal_run) return std::nullopt;
  for (const Named& output : named) {
    if (!output.path || output.on_the_terminal == nullptr || !goes_to_the_terminal(*output.path)) {
      continue;
    }
    return std::string(output.option) + " " + *output.path + " " + output.on_the_terminal +
           ", and goes to the terminal that draws the panel; name a file or a FIFO";
  }
  return std::nullopt;
}

// What a RunOutputs owns. The requests are kept here as the record's own, since write_at_end needs
// them long after opening. Members are destroyed in reverse order, so held goes first, and
// observers goes before the recorder, movie, events and seen picture that it points to: keep it
// declared after them.
struct RunOutputs::Opened {
  Opened(const Outputs& asked, RunToWrite of) : outputs(asked), run(std::move(of)) {}

  Outputs outputs;
  RunToWrite run;
  std::unique_ptr<KeyRecorder> recorder;
  std::unique_ptr<MovieRecorder> movie;
  std::unique_ptr<ScreenEvents> events;
  std::unique_ptr<SeenPicture> seen;
  RunObservers observers;
  bool started = false;
  // A description for the terminal the run draws on, until it is handed back.
  bool description_waits = false;
  std::vector<std::string> failures;
  // From the end of the run until the outputs are in place and reported; last, so that it
  // lets the signals in before the outputs are dropped.
  std::optional<EndingSignalsHeld> held;

  // Also fit for a record only partly opened: an output not reached yet is null and is passed
  // over.
  void discard() const {
    if (recorder) recorder->discard();
    if (events) events->discard();
  }
};

// These are defined below Opened because unique_ptr needs the complete type to delete it, and the
// header only declares it.
RunOutputs::RunOutputs(std::unique_ptr<Opened> opened) : opened_(std::move(opened)) {}
RunOutputs::RunOutputs(RunOutputs&&) noexcept = default;
RunOutputs::~RunOutputs() = default;

std::variant<RunOutputs, std::string> open_run_outputs(const Outputs& outputs,
                                                       const Recording& recording, RunToWrite run) {
  auto opened = std::make_unique<RunOutputs::Opened>(outputs, std::move(run));
  // run has been moved from by now, so everything below reads the record's copy through this
  // reference.
  const RunToWrite& of = opened->run;
  if (recording.path) {
    auto made =
        KeyRecorder::create(*recording.path, recording.overwrite, of.recorded_by, of.clock_start);
    // Nothing was opened before the recording, so there is nothing to discard here, unlike in the
    // failures below.
    if (auto* error = std::get_if<std::string>(&made)) return std::move(*error);
    opened->recorder = std::move(std::get<std::unique_ptr<KeyRecorder>>(made));
  }
  if (outputs.movie) {
    const MovieRequest request{*outputs.movie, outputs.movie_scale, lit_color(of.phosphor),
                               outputs.movie_max_frames};
    auto made = MovieRecorder::create(of.memory, request, open_movie_encoder);
    if (auto* error = std::get_if<std::string>(&made)) {
      opened->discard();
      return std::move(*error);
    }
    opened->movie = std::move(std::get<std::unique_ptr<MovieRecorder>>(made));
  }
  if (outputs.events) {
    auto stream = OutputStream::open(*outputs.events);
    if (auto* reason = std::get_if<std::string>(&stream)) {
      opened->discard();
      return "cannot write " + *outputs.events + ": " + *reason;
    }
    // A reader that goes away is a failed write, reported at the end, not the end of the run.
    std::signal(SIGPIPE, SIG_IGN);
    opened->events =
        std::make_unique<ScreenEvents>(of.reading(), std::move(std::get<OutputStream>(stream)));
  }
  // Made only for a crt screenshot. For any other, seen stays null, which write_outputs takes as
  // the sign to draw from display memory.
  if (outputs.screenshot && outputs.screenshot_look == Look::Crt) {
    opened->seen = std::make_unique<SeenPicture>(of.memory, of.phosphor, of.aspect,
                                                 outputs.screenshot_framing.view);
  }
  std::vector<RunObserver*> watching;
  // The casts give the list one element type, and outputs not asked for are null and left out. The
  // pointers are not owning: the record's unique_ptrs keep the objects alive.
  for (RunObserver* observer : {static_cast<RunObserver*>(opened->recorder.get()),
                                static_cast<RunObserver*>(opened->movie.get()),
                                static_cast<RunObserver*>(opened->events.get()),
                                static_cast<RunObserver*>(opened->seen.get())}) {
    if (observer != nullptr) watching.push_back(observer);
  }
  opened->observers = RunObservers(std::move(watching));
  return RunOutputs(std::move(opened));
}

const RunObservers& RunOutputs::observers() const {
  return opened_->observers;
}

void RunOutputs::start() {
  Opened& o = *opened_;
  // A repeated call does nothing, so the recorder and the events are started only once and lines
  // already written are not emptied away.
  if (o.started) return;
  o.started = true;
  if (o.recorder) o.recorder->start();
  if (o.events) o.events->start();
}

bool RunOutputs::started() const {
  return opened_->started;
}

// Has two stages, and a call runs at most one of them. With a description for the terminal,
// write_at_end(true) writes all the rest and marks it as waiting; write_at_end(false) then writes
// it, and a third call finds nothing to do.
void RunOutputs::write_at_end(bool terminal_held) {
  Opened& o = *opened_;
  // held is also the mark that this stage has run. It is filled before the first write, so that
  // the movie too is put in place with the signals held.
  if (!o.held) {
    o.held.emplace();
    // The movie first: one that failed gives back the room it held on the disk before the
    // others are written.
    std::optional<std::string> movie_failed;
    if (o.movie) movie_failed = write_movie(*o.movie);
    // A copy, so that the description can be taken out of this round while o.outputs keeps its
    // path for the later call.
    Outputs now = o.outputs;
    o.description_waits = terminal_held && now.describe && goes_to_the_terminal(*now.describe);
    if (o.description_waits) now.describe.reset();
    std::optional<std::string> description;
    if (now.describe) description = description_of(o.run.reading);
    // This assigns the list rather than adding to it, so the movie's failure, though known
    // earlier, is kept aside and added afterwards.
    o.failures = write_outputs(o.run.memory, now, o.run.phosphor,
                               description ? &*description : nullptr, o.seen.get());
    if (movie_failed) o.failures.push_back(*movie_failed);
    if (o.recorder && !o.recorder->failure().empty()) o.failures.push_back(o.recorder->failure());
    if (o.events && !o.events->failure().empty()) o.failures.push_back(o.events->failure());
  }
  if (o.description_waits && !terminal_held) {
    o.description_waits = false;
    // Only the description is set, so write_outputs passes over the dump and the screenshot, which
    // are already written. Its failures are added behind those of the first stage.
    Outputs later;
    later.describe = o.outputs.describe;
    const std::string description = description_of(o.run.reading);
    for (std::string& failure :
         write_outputs(o.run.memory, later, o.run.phosphor, &description, nullptr)) {
      o.failures.push_back(std::move(failure));
    }
  }
}

void RunOutputs::discard() {
  opened_->discard();
}

const std::vector<std::string>& RunOutputs::failures() const {
  return opened_->failures;
}

std::vector<std::string> RunOutputs::notices() const {
  if (opened_->movie && !opened_->movie->notice().empty()) return {opened_->movie->notice()};
  return {};
}

}  // namespace panel
