/*
 * Passes the view's memory to write_output unchanged and returns its outcome.
 */
#include "platform/writing/memory_dump.h"

#include "platform/writing/output_file.h"

namespace panel {

WriteOutcome write_memory_dump(const ScreenView& view, const std::string& path) {
  return write_output(path, view.memory);
}

}  // namespace panel
