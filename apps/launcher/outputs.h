#pragma once

#include <string>
#include <vector>

#include "apps/launcher/options.h"
#include "platform/screen_view.h"

namespace panel {

// Writes every output asked for. The outputs are independent: one that fails keeps none of
// the others from being written. Returns one message for each that failed.
std::vector<std::string> write_outputs(const ScreenView& view, const Outputs& outputs);

}  // namespace panel
