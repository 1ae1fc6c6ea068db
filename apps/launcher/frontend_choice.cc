#include "apps/launcher/frontend_choice.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/environment.h"

namespace panel {

FrontendChoice choose_frontend(const HostEnvironment& found) {
  const bool terminal = found.input_is_terminal && found.output_is_terminal;
  if (found.graphical_session || found.on_virtual_console) {
    return {Frontend::Window, terminal ? std::optional(Frontend::Terminal) : std::nullopt};
  }
  return {Frontend::Terminal, std::nullopt};
}

bool is_virtual_console(std::string_view tty_name) {
  constexpr std::string_view kPrefix = "/dev/tty";
  if (!tty_name.starts_with(kPrefix)) return false;
  const std::string_view number = tty_name.substr(kPrefix.size());
  return !number.empty() &&
         std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

HostEnvironment host_environment() {
  HostEnvironment found;
  for (const EnvironmentVariable& session : {kDisplayEnv, kWaylandDisplayEnv}) {
    const char* value = std::getenv(session.name);
    if (value != nullptr && *value != '\0') found.graphical_session = true;
  }
  found.input_is_terminal = ::isatty(STDIN_FILENO) != 0;
  found.output_is_terminal = ::isatty(STDOUT_FILENO) != 0;
  if (found.input_is_terminal) {
    const char* name = ::ttyname(STDIN_FILENO);
    found.on_virtual_console = name != nullptr && is_virtual_console(name);
  }
  return found;
}

}  // namespace panel
