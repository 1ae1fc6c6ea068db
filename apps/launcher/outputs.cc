#include "apps/launcher/outputs.h"

#include <new>

#include "platform/snapshot/memory_dump.h"
#include "platform/snapshot/output_file.h"
#include "platform/snapshot/png_screenshot.h"

namespace panel {
namespace {

template <typename Writer>
WriteOutcome written(Writer writer, const ScreenView& view, const std::string& path) {
  try {
    return writer(view, path);
  } catch (const std::bad_alloc&) {
    return {"cannot write " + path + ": out of memory"};
  }
}

}  // namespace

std::vector<std::string> write_outputs(const ScreenView& view, const Outputs& outputs,
                                       Phosphor phosphor) {
  std::vector<WriteOutcome> outcomes;
  outcomes.reserve(2);
  if (outputs.dump_memory) {
    outcomes.push_back(written(write_memory_dump, view, *outputs.dump_memory));
  }
  if (outputs.screenshot) {
    const auto screenshot = [phosphor](const ScreenView& shown, const std::string& path) {
      return write_png_screenshot(shown, path, phosphor);
    };
    outcomes.push_back(written(screenshot, view, *outputs.screenshot));
  }
  std::vector<std::string> failures;
  for (WriteOutcome& outcome : outcomes) {
    if (!outcome.ok()) failures.push_back(std::move(outcome.error));
  }
  return failures;
}

std::optional<std::string> outputs_overlap(const Outputs& outputs) {
  if (!outputs.dump_memory || !outputs.screenshot) return std::nullopt;
  if (!same_output(*outputs.dump_memory, *outputs.screenshot)) return std::nullopt;
  return "--dump-memory " + *outputs.dump_memory + " and --screenshot " + *outputs.screenshot +
         " are the same file";
}

}  // namespace panel
