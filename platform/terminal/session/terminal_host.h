// The run shown and typed on in a terminal: display memory through one canvas (braille cells,
// libchafa's symbols, an image), only what changed written each frame; the keyboard's bytes
// decoded into the PC's codes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/phosphor.h"
#include "platform/realtime/realtime_host.h"
#include "platform/screen_view.h"
#include "platform/terminal/canvases/terminal_canvas.h"
#include "platform/terminal/input/key_decoder.h"
#include "platform/terminal/input/terminal_queries.h"
#include "platform/terminal/session/terminal_port.h"

namespace panel {

// How long a lone ESC waits for the rest of a sequence before it counts as the Escape key.
inline constexpr HostClock::duration kEscapeWait = std::chrono::milliseconds(50);

class TerminalHost : public RealtimeHost {
 public:
  // screen: display memory, read at every frame; it covers the drawing area. In braille.
  TerminalHost(TerminalPort& terminal, const ScreenView& screen, Phosphor phosphor);
  // early_input: bytes the keyboard sent before the run, such as while the terminal was asked
  // what it can show; late_answers: where its answers may still come, what tells them from keys.
  TerminalHost(TerminalPort& terminal, const ScreenView& screen,
               std::unique_ptr<TerminalCanvas> canvas, TypedBytes early_input = {},
               std::optional<AnswerReader> late_answers = std::nullopt);

  PictureLoop& picture() override { return picture_; }
  void poll_input(TypeAhead& keys) override;
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override;
  HostClock::time_point now() const override { return HostClock::now(); }
  // The keys of the stage go on the line below the picture, where the terminal has one.
  void stage_changed(ProgramStage stage) override;
  std::function<void()> waker() override { return terminal_.waker(); }

 private:
  void read_keys(TypeAhead& keys);
  // Bytes that came at `at` into keys; a sequence left unfinished by the bytes before them
  // whose wait had run out by then is a key as it stands.
  void decode(const TypedRun& run);

  TerminalPort& terminal_;
  std::unique_ptr<TerminalCanvas> canvas_;
  PictureLoop picture_;
  KeyDecoder decoder_;
  HostClock::time_point escape_deadline_{};

  std::optional<AnswerReader> late_answers_;
  std::string input_;
  TypedBytes typed_;  // the bytes before the run until the first read, then each read's
  std::vector<TerminalKey> decoded_;
};

}  // namespace panel
