#include "apps/launcher/outputs.h"

#include <array>
#include <new>
#include <utility>
#include <variant>

#include "platform/writing/memory_dump.h"
#include "platform/writing/output_file.h"
#include "platform/writing/png_screenshot.h"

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
                                       Phosphor phosphor, const std::string* description,
                                       const SeenPicture* seen) {
  std::vector<WriteOutcome> outcomes;
  outcomes.reserve(3);
  if (outputs.dump_memory) {
    outcomes.push_back(written(write_memory_dump, view, *outputs.dump_memory));
  }
  if (outputs.screenshot) {
    const auto screenshot = [phosphor, seen, &outputs](const ScreenView& shown,
                                                       const std::string& path) {
      if (seen != nullptr) return write_png_rgb(seen->width(), seen->height(), seen->frame(), path);
      return write_png_screenshot(shown, path, phosphor, outputs.screenshot_framing);
    };
    outcomes.push_back(written(screenshot, view, *outputs.screenshot));
  }
  if (outputs.describe && description != nullptr) {
    const auto describe = [description](const ScreenView&, const std::string& path) {
      const std::string text = *description + "\n";
      return write_output(
          path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    };
    outcomes.push_back(written(describe, view, *outputs.describe));
  }
  std::vector<std::string> failures;
  for (WriteOutcome& outcome : outcomes) {
    if (!outcome.ok()) failures.push_back(std::move(outcome.error));
  }
  return failures;
}

std::optional<std::string> outputs_overlap(const Outputs& outputs,
                                           const std::optional<std::string>& recording) {
  struct Named {
    const char* option;
    const std::optional<std::string>& path;
  };
  const std::array<Named, 6> named{{{"--dump-memory", outputs.dump_memory},
                                    {"--screenshot", outputs.screenshot},
                                    {"--movie", outputs.movie},
                                    {"--describe", outputs.describe},
                                    {"--events", outputs.events},
                                    {"--record", recording}}};
  for (std::size_t i = 0; i < named.size(); ++i) {
    for (std::size_t j = i + 1; j < named.size(); ++j) {
      const Named& a = named[i];
      const Named& b = named[j];
      if (!a.path || !b.path || !same_output(*a.path, *b.path)) continue;
      return std::string(a.option) + " " + *a.path + " and " + b.option + " " + *b.path +
             " are the same file";
    }
  }
  return std::nullopt;
}

std::optional<std::string> write_movie(MovieRecorder& movie) {
  try {
    return movie.finish();
  } catch (const std::bad_alloc&) {
    return "cannot write the movie: out of memory";
  }
}

}  // namespace panel
