// The boxed CRITICAL warning and its flash. The flash is its own inverse and nothing records
// which state shows: one word of display memory, the state word, tells.
#pragma once

#include <cstdint>

#include "display/framebuffer.h"
#include "figures/stroke_font.h"

namespace panel {

// The flash rectangle x 80 to 215, y 121 to 176: bytes 10 to 26 of each of its rows.
inline constexpr int kFlashTop = 121;
inline constexpr int kFlashBottom = 176;
inline constexpr int kFlashFirstByte = 10;
inline constexpr int kFlashLastByte = 26;

// The state word: pixels x 192 to 207 of row 176, all off when normal, all on when inverted.
inline constexpr std::uint16_t kStateWordInverted = 0xFFFF;

// The word in the box.
const TextRun& critical_word();

void draw_critical_frame(Framebuffer& fb);
void draw_critical_text(Framebuffer& fb);
void flash_critical(Framebuffer& fb);
std::uint16_t read_critical_state_word(const Framebuffer& fb);

}  // namespace panel
