// Display memory read back into what the screen says, from the screens' own tables: each part
// either matches one of the figures that can stand there exactly, or is unreadable. A reading
// drawn again with the core's drawing gives the same memory.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "display/framebuffer.h"
#include "platform/readout/screen_reading.h"

namespace panel {

// Reads the whole of display memory.
ScreenReading read_screen(const Framebuffer& fb);

// Draws the screen that reading describes into fb, which must be new (all dark): false, with
// nothing drawn, when the screen is unknown or a part of it unreadable.
bool draw_reading(Framebuffer& fb, const ScreenReading& reading);

// The words the screens carry, from their text runs.
ScreenWords screen_words();

// Follows one framebuffer as the run draws into it, reading again only the parts that the
// changed rows touch.
class ScreenReader {
 public:
  explicit ScreenReader(const Framebuffer& fb);

  // Compares the rows with those last read and reads again what changed; nothing is read
  // while nothing changed. Returns true when the reading changed.
  bool look();
  const ScreenReading& reading() const { return reading_; }
  // The rows the last look found changed, top first.
  const std::vector<int>& changed_rows() const { return changed_; }

 private:
  void read_rows(std::span<const int> rows);
  void assemble();

  const Framebuffer& fb_;
  std::vector<std::uint8_t> last_rows_;  // rows 0 to height - 1, 80 bytes each
  std::vector<int> changed_;
  std::vector<std::uint8_t> row_misses_;  // per row: a bit for each screen it does not match
  int missing_rows_[3] = {};              // rows that miss the blank, set-up, status screen
  bool outside_rows_lit_ = false;         // a byte between the interleaved banks is not 0
  std::vector<int> part_shows_;           // per part, what it shows, or -1
  std::vector<bool> part_stale_;          // per part, rows of it changed since it was read
  ScreenReading reading_;
};

}  // namespace panel
