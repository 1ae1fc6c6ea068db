#include <array>

#include "platform/modules/module_loader.h"
#include "platform/osc/osc_codec.h"

namespace panel {
namespace {

// clang-format off
constexpr std::array<NeededLibrary, 1> kNeeded{{
  {"liblo.so.7", "liblo", "liblo7"},
}};
// clang-format on

}  // namespace

OscCodecOpening open_osc_codec() {
  const OpenedModule opened = open_module(kOscModuleFile, kOpenOscSymbol, "show control", kNeeded);
  if (opened.entry == nullptr) return {nullptr, opened.failure};
  OscCodecOpening opening;
  reinterpret_cast<OpenOscEntry>(opened.entry)(&opening);
  return opening;
}

}  // namespace panel
