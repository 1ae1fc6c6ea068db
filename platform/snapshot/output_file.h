// The one way an output of the run reaches its target, whatever the target is:
//   - a regular file, or none yet: replaced whole. The bytes go to a temporary file beside it,
//     which is renamed over it once written and closed; an earlier file keeps its mode and,
//     where the rights allow, its owner. A second hard link to it keeps the old content.
//   - a symbolic link: followed, and the file it leads to is replaced as above.
//   - "-" or /dev/stdout: standard output, written where it stands.
//   - a character device, a FIFO, a socket: written in place, as it is. Such a write can wait
//     for ever (a FIFO nobody reads), so it gives up when a signal that ends the program is
//     held (see EndingSignalsHeld), and says it was cut short.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/snapshot/write_outcome.h"

namespace panel {

WriteOutcome write_output(const std::string& path, std::span<const std::uint8_t> bytes);

// Whether two output paths end at one file: the same device and inode, or, for a file not
// there yet, the same place once links and the folders on the way are resolved.
bool same_output(const std::string& a, const std::string& b);

}  // namespace panel
