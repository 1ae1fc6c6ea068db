#include "platform/terminal/session/terminal_host.h"

#include <algorithm>
#include <utility>

#include "platform/exit_status.h"
#include "platform/run_ended.h"
#include "platform/terminal/canvases/braille_canvas.h"

namespace panel {

TerminalHost::TerminalHost(TerminalPort& terminal, const ScreenView& screen, Phosphor phosphor)
    : TerminalHost(terminal, screen, std::make_unique<BrailleCanvas>(screen, phosphor)) {}

TerminalHost::TerminalHost(TerminalPort& terminal, const ScreenView& screen,
                           std::unique_ptr<TerminalCanvas> canvas, TypedBytes early_input,
                           std::optional<AnswerReader> late_answers)
    : terminal_(terminal),
      canvas_(std::move(canvas)),
      picture_(screen, *canvas_, [this] { return now(); }),
      late_answers_(std::move(late_answers)),
      typed_(std::move(early_input)) {
  canvas_->aim(terminal_);
  canvas_->stage_changed(ProgramStage::NamingUnit);
}

void TerminalHost::stage_changed(ProgramStage stage) {
  canvas_->stage_changed(stage);
}

void TerminalHost::decode(const TypedRun& run) {
  if (decoder_.pending() && run.at >= escape_deadline_) decoder_.flush(decoded_);
  decoder_.feed(run.bytes, decoded_);
  escape_deadline_ = run.at + kEscapeWait;
}

void TerminalHost::read_keys(TypeAhead& keys) {
  if (terminal_.take_redraw()) picture_.show_whole();  // resized, or back from Ctrl+Z
  input_.clear();
  const bool connected = terminal_.read_input(input_);
  const HostClock::time_point at = now();
  if (late_answers_) {
    // Answers that come after the run started, however split and however late, are taken out
    // before the keys.
    late_answers_->feed(input_, at, typed_);
    if (late_answers_->done()) late_answers_.reset();
  } else if (!input_.empty()) {
    typed_.push_back({at, input_});
  }
  decoded_.clear();
  for (const TypedRun& run : typed_) decode(run);
  typed_.clear();
  // Bytes unfinished when their wait ran out are keys as they stand, whatever follows them.
  if (decoder_.pending() && at >= escape_deadline_) decoder_.flush(decoded_);
  for (const TerminalKey& key : decoded_) {
    switch (key.kind) {
      case TerminalKey::Kind::Code:
        keys.push(key.code);  // a full type-ahead buffer loses the key, as on the PC
        break;
      case TerminalKey::Kind::Interrupt:
        throw RunEnded{false, kExitInterrupted};
      case TerminalKey::Kind::Suspend:
        terminal_.suspend();
        break;
    }
  }
  if (!connected) throw RunEnded{false, kExitHungUp};
  if (const std::optional<std::uint8_t> status = terminal_.ended()) throw RunEnded{false, *status};
}

void TerminalHost::poll_input(TypeAhead& keys) {
  read_keys(keys);
}

void TerminalHost::wait_input(HostClock::time_point deadline, TypeAhead& keys) {
  if (decoder_.pending()) deadline = std::min(deadline, escape_deadline_);
  if (deadline == HostClock::time_point::max()) {
    if (!terminal_.has_keyboard()) {
      // A key is waited for with the script played out and no keyboard to type it: the input
      // is over, as when a headless run's script is. A signal that came first still counts.
      read_keys(keys);
      throw RunEnded{false, kExitDone};
    }
    terminal_.wait(std::nullopt);
  } else {
    terminal_.wait(deadline - now());
  }
  read_keys(keys);
}

}  // namespace panel
