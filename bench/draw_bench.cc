// Cost of the rasteriser per plotted pixel, and of drawing the whole font once, for the
// variant this binary is built for.
#include <benchmark/benchmark.h>

#include "display/line.h"
#include "figures/stroke_font.h"

namespace panel {
namespace {

// Lines spread over the drawing area so the interleaved map sees every bank.
struct LineCase {
  std::int16_t x1, y1, x2, y2;
};
constexpr LineCase kShallow[] = {{64, 0, 575, 255}, {64, 255, 575, 0}, {64, 100, 575, 140}};
constexpr LineCase kSteep[] = {{64, 0, 191, 255}, {575, 0, 448, 255}, {300, 0, 320, 255}};

int pixels_of(const LineCase& c) {
  const int dx = c.x2 > c.x1 ? c.x2 - c.x1 : c.x1 - c.x2;
  const int dy = c.y2 > c.y1 ? c.y2 - c.y1 : c.y1 - c.y2;
  return (dx > dy ? dx : dy) + 1;
}

template <const auto& Cases>
void BM_DrawLine(benchmark::State& state) {
  const auto op = static_cast<RasterOp>(state.range(0));
  Framebuffer fb;
  std::int64_t pixels = 0;
  for (auto _ : state) {
    for (const LineCase& c : Cases) {
      draw_line(fb, c.x1, c.y1, c.x2, c.y2, op);
      pixels += pixels_of(c);
    }
    benchmark::DoNotOptimize(fb.memory().data());
  }
  state.SetItemsProcessed(pixels);
  state.SetLabel(kDisplay.name);
}

void BM_DrawEveryGlyph(benchmark::State& state) {
  Framebuffer fb;
  for (auto _ : state) {
    std::int16_t x = 64;
    for (const StrokeGlyph& glyph : all_glyphs()) {
      draw_glyph(fb, glyph, x, 100);
      x = static_cast<std::int16_t>(x == 556 ? 64 : x + 4);
    }
    benchmark::DoNotOptimize(fb.memory().data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all_glyphs().size()));
  state.SetLabel(kDisplay.name);
}

constexpr auto kClear = static_cast<int>(RasterOp::Clear);
constexpr auto kSet = static_cast<int>(RasterOp::Set);
constexpr auto kInvert = static_cast<int>(RasterOp::Invert);

BENCHMARK_TEMPLATE(BM_DrawLine, kShallow)->ArgName("op")->Arg(kClear)->Arg(kSet)->Arg(kInvert);
BENCHMARK_TEMPLATE(BM_DrawLine, kSteep)->ArgName("op")->Arg(kClear)->Arg(kSet)->Arg(kInvert);
BENCHMARK(BM_DrawEveryGlyph);

}  // namespace
}  // namespace panel

BENCHMARK_MAIN();
