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
constexpr int kAreaRows = kCellRows * kCellHeight;

}  // namespace

TerminalHost::TerminalHost(TerminalSession& session, ScreenView screen, Phosphor phosphor)
    : session_(session),
      screen_(std::move(screen)),
      phosphor_(phosphor),
      drawn_(kRowBytes * kAreaRows) {
  assert(screen_.width >= kAreaLeft + kCellColumns * kCellWidth && screen_.height >= kAreaRows);
}

std::span<const std::uint8_t> TerminalHost::area_row(int y) const {
  return screen_.memory.subspan(screen_.row_offsets[static_cast<std::size_t>(y)] + kFirstByte,
                                kRowBytes);
}

bool TerminalHost::picture_changed() {
  if (!presented_ || session_.redraw_wanted()) return true;
  for (int y = 0; y < kAreaRows; ++y) {
    const std::span<const std::uint8_t> row = area_row(y);
    if (!std::equal(row.begin(), row.end(), drawn_.begin() + y * std::ptrdiff_t{kRowBytes})) {
      return true;
    }
  }
  return false;
}

void TerminalHost::take_picture(bool whole) {
  for (int cell_row = 0; cell_row < kCellRows; ++cell_row) {
    bool changed = whole;
    for (int y = cell_row * kCellHeight; y < (cell_row + 1) * kCellHeight; ++y) {
      const std::span<const std::uint8_t> row = area_row(y);
      const auto copy = drawn_.begin() + y * std::ptrdiff_t{kRowBytes};
      if (!std::equal(row.begin(), row.end(), copy)) {
        std::copy(row.begin(), row.end(), copy);
        changed = true;
      }
    }
    if (!changed) continue;
    for (int column = 0; column < kCellColumns; ++column) {
      cells_[static_cast<std::size_t>(cell_row * kCellColumns + column)] =
          cell_dots(screen_, column, cell_row);
    }
  }
}

void TerminalHost::present() {
  const bool whole = session_.take_redraw() || !presented_;
  if (whole) size_ = session_.size();
  take_picture(whole);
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
    append_cell_changes(frame_, shown_, cells_, centred_origin(size_.columns, size_.rows));
    shown_ = cells_;
  }
  if (!frame_.empty()) session_.write_frame(frame_);
}

HostClock::duration TerminalHost::refresh_interval() const {
  return std::chrono::duration_cast<HostClock::duration>(std::chrono::nanoseconds(1'000'000'000) /
                                                         kFramesPerSecond);
}

void TerminalHost::read_keys(TypeAhead& keys) {
  input_.clear();
  const bool connected = session_.read_input(input_);
  decoded_.clear();
  if (!input_.empty()) {
    decoder_.feed(input_, decoded_);
    escape_deadline_ = HostClock::now() + kEscapeWait;
  } else if (decoder_.pending() && HostClock::now() >= escape_deadline_) {
    decoder_.flush(decoded_);
  }
  for (const TerminalKey& key : decoded_) {
    switch (key.kind) {
      case TerminalKey::Kind::Code:
        keys.push(key.code);  // a full type-ahead buffer loses the key, as on the PC
        break;
      case TerminalKey::Kind::Interrupt:
        throw RunEnded{false, kExitInterrupted};
      case TerminalKey::Kind::Suspend:
        session_.suspend();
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
  session_.wait(deadline);
  read_keys(keys);
}

}  // namespace panel
