#include "screens/critical_warning.h"

#include <array>
#include <cstddef>

#include "display/line.h"
#include "figures/stroke_font.h"

namespace panel {
namespace {

constexpr std::int16_t kBoxLeft = 88, kBoxRight = 207, kBoxTop = 129, kBoxBottom = 168;
constexpr std::int16_t kBandThickness = 8;

constexpr std::int16_t kWordXs[] = {100, 112, 126, 136, 150, 160, 172, 184};
constexpr TextRun kWord{GlyphSet::LargeCaps, "CRITICAL", 141, kWordXs};

// One entry per word access of the flash: eight full words and the single byte 26 of each row.
struct FlashAccess {
  std::uint16_t offset;
  std::uint16_t pattern;
};
constexpr int kWordsPerRow = (kFlashLastByte - kFlashFirstByte) / 2 + 1;
constexpr int kFlashAccesses = (kFlashBottom - kFlashTop + 1) * kWordsPerRow;

constexpr std::array<FlashAccess, kFlashAccesses> flash_accesses() {
  std::array<FlashAccess, kFlashAccesses> list{};
  std::size_t i = 0;
  for (int y = kFlashTop; y <= kFlashBottom; ++y) {
    for (int byte = kFlashFirstByte; byte <= kFlashLastByte; byte += 2) {
      // The low half of a word is the byte at the lower address: 0x00FF flips byte 26 alone.
      const std::uint16_t pattern = byte == kFlashLastByte ? 0x00FF : 0xFFFF;
      list[i++] = {static_cast<std::uint16_t>(row_offset(y) + byte), pattern};
    }
  }
  return list;
}
constexpr auto kFlashList = flash_accesses();
static_assert(kFlashAccesses == 504);

}  // namespace

const TextRun& critical_word() {
  return kWord;
}

void draw_critical_frame(Framebuffer& fb) {
  for (std::int16_t y = kBoxTop; y < kBoxTop + kBandThickness; ++y) {
    draw_line(fb, kBoxLeft, y, kBoxRight, y, RasterOp::Set);
  }
  for (auto y = static_cast<std::int16_t>(kBoxBottom - kBandThickness + 1); y <= kBoxBottom; ++y) {
    draw_line(fb, kBoxLeft, y, kBoxRight, y, RasterOp::Set);
  }
  constexpr auto kSideTop = static_cast<std::int16_t>(kBoxTop + kBandThickness);
  constexpr auto kSideBottom = static_cast<std::int16_t>(kBoxBottom - kBandThickness);
  for (std::int16_t x = kBoxLeft; x < kBoxLeft + kBandThickness; ++x) {
    draw_line(fb, x, kSideTop, x, kSideBottom, RasterOp::Set);
  }
  for (auto x = static_cast<std::int16_t>(kBoxRight - kBandThickness + 1); x <= kBoxRight; ++x) {
    draw_line(fb, x, kSideTop, x, kSideBottom, RasterOp::Set);
  }
}

void draw_critical_text(Framebuffer& fb) {
  draw_text_run(fb, kWord);
}

// A fixed list of word accesses at offsets worked out when the program was built: no address
// arithmetic and no per-pixel work while the warning flashes.
void flash_critical(Framebuffer& fb) {
  for (const FlashAccess& access : kFlashList) {
    fb.write_word(access.offset,
                  static_cast<std::uint16_t>(fb.read_word(access.offset) ^ access.pattern));
  }
}

std::uint16_t read_critical_state_word(const Framebuffer& fb) {
  return fb.read_word(map_linear_offset(pixel_word(192, kFlashBottom).offset));
}

}  // namespace panel
