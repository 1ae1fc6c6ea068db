#include "platform/terminal/terminal_host.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/exit_status.h"
#include "platform/run_ended.h"
#include "platform/terminal/frame_writer.h"

namespace panel {
namespace {

constexpr int kFramesPerSecond = 60;
// The drawing area's bytes in each of its rows.
constexpr WatchedBytes kArea{kAreaLeft / 8, kCellColumns* kCellWidth / 8, kCellRows* kCellHeight};

}  // namespace

TerminalHost::TerminalHost(TerminalPort& terminal, ScreenView screen, Phosphor phosphor)
    : terminal_(terminal), screen_(std::move(screen)), phosphor_(phosphor), drawn_(screen_, kArea) {
  assert(screen_.width >= kAreaLeft + kCellColumns * kCellWidth);
}

bool TerminalHost::picture_changed() {
  return !presented_ || hint_changed_ || terminal_.redraw_wanted() || drawn_.any_changed();
}

void TerminalHost::stage_changed(ProgramStage stage) {
  if (stage == stage_) return;
  stage_ = stage;
  hint_changed_ = true;
}

void TerminalHost::take_picture() {
  int done = -1;  // the last cell row worked out
  for (const int y : drawn_.take_changed()) {
    const int cell_row = y / kCellHeight;
    if (cell_row == done) continue;
    for (int column = 0; column < kCellColumns; ++column) {
      cells_[static_cast<std::size_t>(cell_row) * kCellColumns + static_cast<std::size_t>(column)] =
          cell_dots(screen_, column, cell_row);
    }
    done = cell_row;
  }
}

void TerminalHost::present() {
  const bool whole = terminal_.take_redraw() || !presented_;
  if (whole) size_ = terminal_.size();
  take_picture();
  presented_ = true;

  frame_.clear();
  if (!picture_fits(size_.columns, size_.rows)) {
    // The run goes on underneath; the picture comes back whole once the terminal is larger.
    if (whole) append_size_message(frame_, phosphor_, size_.columns, size_.rows);
  } else {
    if (whole) {
      append_clear_screen(frame_, phosphor_);
      shown_.fill(0);
    }
    const CellOrigin origin = centred_origin(size_.columns, size_.rows);
    append_cell_changes(frame_, shown_, cells_, origin);
    shown_ = cells_;
    const int below = origin.row + kCellRows;
    if ((whole || hint_changed_) && below < size_.rows) {
      append_text_line(frame_, stage_keys(stage_), size_.columns, below);
    }
  }
  hint_changed_ = false;
  if (!frame_.empty()) terminal_.write_frame(frame_);
}

HostClock::duration TerminalHost::refresh_interval() const {
  return std::chrono::duration_cast<HostClock::duration>(std::chrono::nanoseconds(1'000'000'000) /
                                                         kFramesPerSecond);
}

void TerminalHost::read_keys(TypeAhead& keys) {
  input_.clear();
  const bool connected = terminal_.read_input(input_);
  const HostClock::time_point at = now();
  decoded_.clear();
  // Bytes unfinished when their wait ran out are keys as they stand, whatever follows them.
  if (decoder_.pending() && at >= escape_deadline_) decoder_.flush(decoded_);
  if (!input_.empty()) {
    decoder_.feed(input_, decoded_);
    escape_deadline_ = at + kEscapeWait;
  }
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
}

void TerminalHost::poll_input(TypeAhead& keys) {
  read_keys(keys);
}

void TerminalHost::wait_input(HostClock::time_point deadline, TypeAhead& keys) {
  if (decoder_.pending()) deadline = std::min(deadline, escape_deadline_);
  if (deadline == HostClock::time_point::max()) {
    terminal_.wait(std::nullopt);
  } else {
    terminal_.wait(deadline - now());
  }
  read_keys(keys);
}

}  // namespace panel
