// Output files appear whole or not at all: the content goes to a temporary file beside the
// target, which is renamed over it only once everything is written and closed.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "platform/snapshot/write_outcome.h"

namespace panel {

// Writes the content into the open stream; returns an empty string, or why it failed.
using FillFile = std::function<std::string(std::FILE*)>;

// On failure the temporary file is removed and a file already at path stays as it was.
WriteOutcome replace_file(const std::string& path, const FillFile& fill);

}  // namespace panel
