#include "apps/launcher/outputs.h"

#include "platform/snapshot/memory_dump.h"
#include "platform/snapshot/png_screenshot.h"

namespace panel {

std::vector<std::string> write_outputs(const ScreenView& view, const Outputs& outputs) {
  std::vector<WriteOutcome> outcomes;
  if (outputs.dump_memory) outcomes.push_back(write_memory_dump(view, *outputs.dump_memory));
  if (outputs.screenshot) outcomes.push_back(write_png_screenshot(view, *outputs.screenshot));
  std::vector<std::string> failures;
  for (WriteOutcome& outcome : outcomes) {
    if (!outcome.ok()) failures.push_back(std::move(outcome.error));
  }
  return failures;
}

}  // namespace panel
