// The run in progress on the page, or the last one, as both builds of the module keep it: the
// flat one, and the one with the tube's look (web_tube.cc), which starts the tube anew with
// each run.
#pragma once

#include <memory>
#include <optional>

#include "apps/web/replay_log.h"
#include "display/framebuffer.h"

namespace panel {

struct PageRun {
  std::unique_ptr<Framebuffer> fb = std::make_unique<Framebuffer>();
  std::optional<ReplayLog> log;
  // Called with each new run's memory, before the run draws; none in the flat build.
  void (*started)() = nullptr;
};

PageRun& page_run();

}  // namespace panel
