// The run shown and typed on in a terminal: display memory as braille cells, centred, only
// the changed cells written each frame; the keyboard's bytes decoded into the PC's codes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/phosphor.h"
#include "platform/realtime/realtime_host.h"
#include "platform/screen_view.h"
#include "platform/terminal/braille_cells.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_session.h"

namespace panel {

// How long a lone ESC waits for the rest of a sequence before it counts as the Escape key.
inline constexpr HostClock::duration kEscapeWait = std::chrono::milliseconds(50);

class TerminalHost final : public RealtimeHost {
 public:
  // screen: display memory, read at every frame; it must cover the drawing area.
  TerminalHost(TerminalSession& session, ScreenView screen, Phosphor phosphor);

  bool picture_changed() override;
  void present() override;
  HostClock::duration refresh_interval() const override;
  void poll_input(TypeAhead& keys) override;
  void wait_input(HostClock::time_point deadline, TypeAhead& keys) override;

 private:
  static constexpr std::size_t kRowBytes = kCellColumns * kCellWidth / 8;
  static constexpr std::size_t kFirstByte = kAreaLeft / 8;

  std::span<const std::uint8_t> area_row(int y) const;
  // Takes the rows that changed since the last frame into drawn_ and their cells into cells_.
  void take_picture(bool whole);
  void read_keys(TypeAhead& keys);

  TerminalSession& session_;
  ScreenView screen_;
  Phosphor phosphor_;
  KeyDecoder decoder_;
  HostClock::time_point escape_deadline_{};

  bool presented_ = false;
  // The drawing area's bytes as the last frame took them, row after row.
  std::vector<std::uint8_t> drawn_;
  CellGrid cells_{};  // what the terminal should show
  CellGrid shown_{};  // what it shows
  TerminalSize size_{};
  std::string frame_;
  std::string input_;
  std::vector<TerminalKey> decoded_;
};

}  // namespace panel
