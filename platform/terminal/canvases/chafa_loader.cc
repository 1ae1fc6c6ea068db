// libchafa's work from its module (panel_chafa.so), opened the first time a canvas needs it.
#include <array>

#include "platform/modules/module_loader.h"
#include "platform/terminal/canvases/chafa_face.h"

namespace panel {
namespace {

// clang-format off
constexpr std::array<NeededLibrary, 2> kNeeded{{
  {"libchafa.so.0",    "libchafa", "libchafa0"},
  {"libglib-2.0.so.0", "GLib",     "libglib2.0-0"},
}};
// clang-format on

struct Opened {
  const ChafaFace* face = nullptr;
  std::string failure;
};

Opened open_chafa() {
  const OpenedModule opened =
      open_module(kChafaModuleFile, kOpenChafaSymbol, "the symbols canvas", kNeeded);
  if (opened.entry == nullptr) return {nullptr, opened.failure};
  return {reinterpret_cast<ChafaFaceEntry>(opened.entry)(), {}};
}

const ChafaFace* g_in_process = nullptr;

}  // namespace

void use_chafa_in_process(const ChafaFace* face) {
  g_in_process = face;
}

const ChafaFace* chafa_face(std::string& failure) {
  failure.clear();
  if (g_in_process != nullptr) return g_in_process;
  static const Opened opened = open_chafa();
  failure = opened.failure;
  return opened.face;
}

}  // namespace panel
