#include "platform/snapshot/memory_dump.h"

#include <cerrno>
#include <cstring>

#include "platform/snapshot/replace_file.h"

namespace panel {

WriteOutcome write_memory_dump(const ScreenView& view, const std::string& path) {
  return replace_file(path, [&view](std::FILE* file) -> std::string {
    const std::size_t size = view.memory.size();
    if (std::fwrite(view.memory.data(), 1, size, file) != size) return std::strerror(errno);
    return {};
  });
}

}  // namespace panel
