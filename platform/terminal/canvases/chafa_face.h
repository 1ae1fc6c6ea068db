// The face of libchafa's work for the terminal (matching cells to symbols), which lives in a
// module of its own (panel_chafa.so) so that a run that shows no symbols maps neither libchafa
// nor glib. The module has one C entry point; both sides are built together, so C++ types may
// cross it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/phosphor.h"

namespace panel {

// Cells' pixels to libchafa's symbols, two colours: lit and black.
class ShapeMatcher {
 public:
  virtual ~ShapeMatcher() = default;
  // rgba: count cells of 8 × 8 pixels side by side in one row; their characters go to out.
  virtual void match(std::span<const std::uint8_t> rgba, int count, std::span<char32_t> out) = 0;
};

struct ChafaFace {
  // Why chafa's own selectors cannot be read; nothing when they can.
  std::optional<std::string> (*selectors_problem)(std::string_view selectors);
  // selectors must be readable.
  std::unique_ptr<ShapeMatcher> (*shape_matcher)(std::string_view selectors, Rgb lit);
};

// libchafa's work, or why it cannot be had (the module or libchafa missing, in plain words).
// Opened once, on the first call.
const ChafaFace* chafa_face(std::string& failure);
// The work linked into the program itself, as the tests have it: no module is opened then.
void use_chafa_in_process(const ChafaFace* face);

// The file name of the module and of its entry point; the _v suffix changes with the types.
inline constexpr const char* kChafaModuleFile = "panel_chafa.so";
inline constexpr const char* kOpenChafaSymbol = "panel_chafa_face_v2";
using ChafaFaceEntry = const ChafaFace* (*)();

}  // namespace panel

extern "C" const panel::ChafaFace* panel_chafa_face_v2();
