// Any command line: the bytes after the first are the arguments, split at NUL; the first
// byte's low bit says whether a graphical session is there, and its next bit that the first
// of the arguments is the settings file's text instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "apps/launcher/options.h"
#include "fuzz/finding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool graphical = (data[0] & 1) != 0;
  const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string_view> args;
  for (std::size_t at = 0; !line.empty() && at <= line.size();) {
    const std::size_t end = std::min(line.find('\0', at), line.size());
    args.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  const panel::FrontendChoice found =
      graphical ? panel::FrontendChoice{panel::Frontend::Window, panel::Frontend::Terminal}
                : panel::FrontendChoice{panel::Frontend::Terminal, std::nullopt};
  std::optional<panel::SettingsFile> settings;
  if ((data[0] & 2) != 0 && !args.empty()) {
    settings = panel::SettingsFile{"settings", std::string(args.front()), {}};
    args.erase(args.begin());
  }
  const auto parsed = panel::parse_options(args, found, [&settings] { return settings; });
  if (const auto* error = std::get_if<panel::OptionError>(&parsed)) {
    if (error->message.empty()) fuzz::report("a refusal without a message");
  }
  return 0;
}
