// What a step of the firing costs the terminal's picture canvases (sixel, kitty, symbols) at
// the sizes tools/measure-terminal.sh measures them: the time of a draw and the bytes it writes,
// over the pictures a headless run shows while firing, replayed as the terminal host hands them
// over. For sixel also two run-length bounds, the lit colour's runs and a '-' a sixel row and
// nothing else (no header, no cursor move): of the sixel rows that changed (rows_bound), and of
// every sixel row of the picture, as an image that leaves the terminal nothing older to keep
// (frame_bound).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "display/framebuffer.h"
#include "operation/program_sequence.h"
#include "platform/headless/headless_services.h"
#include "platform/key_script/key_script.h"
#include "platform/realtime/shown_picture.h"
#include "platform/run_ended.h"
#include "platform/run_observer.h"
#include "platform/terminal/canvases/lit_picture.h"
#include "platform/terminal/canvases/pixel_canvas.h"
#include "platform/terminal/canvases/symbol_picture.h"
#include "platform/terminal/canvases/symbols_canvas.h"

namespace panel {
namespace {

using Memory = std::vector<std::uint8_t>;

// The distinct pictures from the key that starts the firing on.
class FiringPictures final : public RunObserver {
 public:
  explicit FiringPictures(const Framebuffer& fb) : fb_(fb) {}
  void key_taken(std::uint8_t code, std::uint64_t /*tick*/) override { firing_ = code == ' '; }
  void picture_at(std::uint64_t /*tick*/) override {
    if (!firing_) return;
    const auto memory = fb_.memory();
    if (!pictures.empty() && std::equal(memory.begin(), memory.end(), pictures.back().begin())) {
      return;
    }
    pictures.emplace_back(memory.begin(), memory.end());
  }
  std::vector<Memory> pictures;

 private:
  const Framebuffer& fb_;
  bool firing_ = false;
};

const std::vector<Memory>& firing_pictures() {
  static const std::vector<Memory> pictures = [] {
    auto fb = std::make_unique<Framebuffer>();
    FiringPictures log(*fb);
    HeadlessServices pc(std::get<KeyScript>(parse_key_script("a ENTER*16 SPACE +200")), 0,
                        RunObservers({&log}));
    try {
      run_program(pc, *fb);
    } catch (const RunEnded&) {
    }
    return log.pictures;
  }();
  return pictures;
}

ScreenView view_of(const Memory& memory) {
  ScreenView view{memory, kDisplay.width, kDisplay.height, {}};
  for (int y = 0; y < kDisplay.height; ++y) view.row_offsets.push_back(row_offset(y));
  return view;
}

// The lit colour's bytes of a sixel row as a plain run-length encoder writes them: a run of
// more than three alike as !N and the character, the dark end of the row left out.
std::size_t run_length_bytes(const std::vector<int>& sixels) {
  std::size_t end = sixels.size();
  while (end > 0 && sixels[end - 1] == 0) --end;
  std::size_t bytes = 0;
  for (std::size_t x = 0; x < end;) {
    std::size_t run = 1;
    while (x + run < end && sixels[x + run] == sixels[x]) ++run;
    bytes += run > 3 ? 2 + std::to_string(run).size() : run;
    x += run;
  }
  return bytes;
}

// The run-length bounds of each step, from picture k - 1 to k (the first: from the last): of
// the sixel rows that changed, and of all the picture's.
struct Bounds {
  std::size_t rows = 0;
  std::size_t frame = 0;
};
std::vector<Bounds> sixel_bounds(const std::vector<Memory>& pictures, TerminalSize size) {
  const PictureRegion region = region_of(View::Panel, kDisplay.width, kDisplay.height);
  const ImageGeometry geometry = image_geometry(ImageProtocol::Sixel, region, size, {});
  std::vector<std::vector<std::vector<int>>> sixels;  // picture, pixel row, column: its bit
  std::vector<LitPicture> lit;
  for (const Memory& memory : pictures) {
    lit.emplace_back(region, geometry.width, geometry.height).update_all(view_of(memory));
  }
  // The sixels of the six pixel rows from top.
  const auto sixel_row = [&](const LitPicture& picture, int top) {
    std::vector<int> row(static_cast<std::size_t>(geometry.width), 0);
    for (int k = 0; k < 6; ++k) {
      for (int x = 0; x < geometry.width; ++x) {
        if (picture.lit(x, top + k)) row[static_cast<std::size_t>(x)] |= 1 << k;
      }
    }
    return row;
  };
  std::vector<Bounds> bounds;
  for (std::size_t k = 0; k < lit.size(); ++k) {
    const LitPicture& now = lit[k];
    const LitPicture& before = lit[(k + lit.size() - 1) % lit.size()];
    Bounds b;
    for (int top = 0; top < geometry.height; top += 6) {
      const std::vector<int> row = sixel_row(now, top);
      const std::size_t bytes = run_length_bytes(row) + 1;
      b.frame += bytes;
      if (row != sixel_row(before, top)) b.rows += bytes;
    }
    bounds.push_back(b);
  }
  return bounds;
}

// A terminal of one size that counts the bytes of the frames written to it.
class CountingTerminal final : public TerminalPort {
 public:
  explicit CountingTerminal(TerminalSize size) : size_(size) {}
  TerminalSize size() const override { return size_; }
  void write_frame(std::string_view bytes) override { written += bytes.size(); }
  bool read_input(std::string& /*bytes*/) override { return true; }
  void wait(std::optional<HostClock::duration> /*timeout*/) override {}
  bool take_redraw() override { return false; }
  void suspend() override {}

  std::size_t written = 0;

 private:
  TerminalSize size_;
};

enum class Kind { Sixel, Kitty, Symbols };

std::unique_ptr<TerminalCanvas> canvas_of(Kind kind, const ScreenView& view) {
  switch (kind) {
    case Kind::Sixel:
      return std::make_unique<PixelCanvas>(ImageProtocol::Sixel, view, View::Panel,
                                           Phosphor::Amber);
    case Kind::Kitty:
      return std::make_unique<PixelCanvas>(ImageProtocol::Kitty, view, View::Panel,
                                           Phosphor::Amber);
    case Kind::Symbols:
      return std::make_unique<SymbolsCanvas>(view, View::Panel, Phosphor::Amber,
                                             std::string(kDefaultSymbols));
  }
  return nullptr;
}

// One firing step after another, the pictures over and over: the first drawn whole, outside
// the timing, as the host draws it on entering the terminal.
void BM_FiringStep(benchmark::State& state, Kind kind, TerminalSize size) {
  const std::vector<Memory>& pictures = firing_pictures();
  Memory memory = pictures.front();
  const ScreenView view = view_of(memory);
  const std::unique_ptr<TerminalCanvas> canvas = canvas_of(kind, view);
  ShownPicture shown(view, canvas->watched());
  CountingTerminal terminal(size);
  canvas->aim(terminal);
  const std::vector<int> first = shown.take_changed();
  canvas->draw({first, true});
  state.counters["first_bytes"] = static_cast<double>(terminal.written);

  std::size_t next = 1 % pictures.size();
  terminal.written = 0;
  std::size_t steps = 0;
  for (auto _ : state) {
    std::copy(pictures[next].begin(), pictures[next].end(), memory.begin());
    next = (next + 1) % pictures.size();
    const std::vector<int> rows = shown.take_changed();
    canvas->draw({rows});
    ++steps;
  }
  state.counters["bytes_a_step"] =
      static_cast<double>(terminal.written) / static_cast<double>(steps);
  state.counters["pictures"] = static_cast<double>(pictures.size());
  if (kind == Kind::Sixel) {
    Bounds total;
    for (const Bounds& b : sixel_bounds(pictures, size)) {
      total.rows += b.rows;
      total.frame += b.frame;
    }
    const auto steps_of = static_cast<double>(pictures.size());
    state.counters["rows_bound"] = static_cast<double>(total.rows) / steps_of;
    state.counters["frame_bound"] = static_cast<double>(total.frame) / steps_of;
  }
}

struct Terminal {
  const char* name;
  Kind kind;
  CellPixels cell;  // as xterm -ti vt340, kitty and tmux told them
};

// clang-format off
constexpr Terminal kTerminals[] = {
  {"sixel",   Kind::Sixel,   {6, 13}},
  {"kitty",   Kind::Kitty,   {9, 18}},
  {"symbols", Kind::Symbols, {0, 0}},
};
constexpr TerminalSize kSizes[] = {{80, 24, 0, 0}, {120, 40, 0, 0}, {300, 80, 0, 0}};
// clang-format on

[[maybe_unused]] const bool kRegistered = [] {
  for (const Terminal& t : kTerminals) {
    for (TerminalSize size : kSizes) {
      size.width_px = size.columns * t.cell.width;
      size.height_px = size.rows * t.cell.height;
      const std::string name = std::string("BM_FiringStep/") + t.name + "/" +
                               std::to_string(size.columns) + "x" + std::to_string(size.rows);
      benchmark::RegisterBenchmark(name.c_str(), BM_FiringStep, t.kind, size)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace
}  // namespace panel

BENCHMARK_MAIN();
