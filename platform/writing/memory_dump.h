#pragma once

#include <string>

#include "platform/screen_view.h"
#include "platform/writing/write_outcome.h"

namespace panel {

// The display memory byte for byte, from offset 0, in the variant's own layout.
WriteOutcome write_memory_dump(const ScreenView& view, const std::string& path);

}  // namespace panel
