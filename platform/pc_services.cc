#include "platform/pc_services.h"

namespace panel {

void wait_ticks(PcServices& pc, std::uint16_t n) {
  const std::uint16_t start = pc.tick_count();
  while (static_cast<std::uint16_t>(pc.tick_count() - start) < n) pc.await_next_tick();
}

}  // namespace panel
