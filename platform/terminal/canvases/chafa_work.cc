// libchafa's work for the terminal, behind its face: what the module (and the tests, in
// process) give the symbols canvas.
#include <chafa.h>

#include <string>
#include <utility>

#include "platform/terminal/canvases/chafa_face.h"

namespace panel {
namespace {

// The red byte ends up highest: {255, 176, 0} gives 0xFFB000.
std::uint32_t packed(Rgb c) {
  return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

// Two colours only, the phosphor's and black, nothing smoothed or dithered: the shapes carry
// the picture, and no edge turns into a palette.
ChafaCanvasConfig* two_colour_config(Rgb lit) {
  // The caller owns the reference returned and has to unref it.
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_FGBG);
  chafa_canvas_config_set_fg_color(config, packed(lit));
  chafa_canvas_config_set_bg_color(config, 0);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  return config;
}

// Tries the selectors on a map of its own, thrown away afterwards, so a bad text is found before a
// matcher is built from it.
std::optional<std::string> selectors_problem(std::string_view selectors) {
  ChafaSymbolMap* map = chafa_symbol_map_new();
  GError* error = nullptr;
  // The C call needs a terminated string, which a string_view does not promise.
  const std::string text(selectors);
  std::optional<std::string> problem;
  if (!chafa_symbol_map_apply_selectors(map, text.c_str(), &error)) {
    // The message is copied here, since g_error_free below takes the original with it.
    problem = error != nullptr ? error->message : "unreadable";
  }
  if (error != nullptr) g_error_free(error);
  chafa_symbol_map_unref(map);
  return problem;
}

class ChafaShapeMatcher final : public ShapeMatcher {
 public:
  ChafaShapeMatcher(std::string_view selectors, Rgb lit) : config_(two_colour_config(lit)) {
    const std::string text(selectors);
    // No error is asked for: the text has to be one that selectors_problem accepted.
    chafa_symbol_map_apply_selectors(map_, text.c_str(), nullptr);
    chafa_canvas_config_set_symbol_map(config_, map_);
    chafa_canvas_config_set_work_factor(config_, 1.0F);
  }
  ~ChafaShapeMatcher() override {
    chafa_canvas_config_unref(config_);
    chafa_symbol_map_unref(map_);
  }
  // A copy would unref the same map and config a second time.
  ChafaShapeMatcher(const ChafaShapeMatcher&) = delete;
  ChafaShapeMatcher& operator=(const ChafaShapeMatcher&) = delete;

  void match(std::span<const std::uint8_t> rgba, int count, std::span<char32_t> out) override {
    // The geometry has to be set before the canvas is made, because a canvas keeps its own copy of
    // the config.
    chafa_canvas_config_set_geometry(config_, count, 1);
    ChafaCanvas* canvas = chafa_canvas_new(config_);
    // A cell takes 8 × 8 × 4 = 256 bytes, so rgba must hold count * 256. With count 256 the row is
    // 2048 pixels wide and its stride 8192 bytes.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), count * 8, 8,
                                 count * 8 * 4);
    for (int k = 0; k < count; ++k) {
      out[static_cast<std::size_t>(k)] = chafa_canvas_get_char_at(canvas, k, 0);
    }
    chafa_canvas_unref(canvas);
  }

 private:
  ChafaSymbolMap* map_ = chafa_symbol_map_new();
  ChafaCanvasConfig* config_;
};

std::unique_ptr<ShapeMatcher> shape_matcher(std::string_view selectors, Rgb lit) {
  return std::make_unique<ChafaShapeMatcher>(selectors, lit);
}

// Lives as long as the module or program does, so the pointer handed out needs no release.
constexpr ChafaFace kChafaWork{selectors_problem, shape_matcher};

}  // namespace
}  // namespace panel

extern "C" const panel::ChafaFace* panel_chafa_face_v2() {
  return &panel::kChafaWork;
}
