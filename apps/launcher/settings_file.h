// The settings file: the options a user keeps for every run on a screen, one a line, as
// `color = amber` or `fullscreen`, read before the command line, which overrides them.
#pragma once

#include <optional>
#include <string>

#include "apps/launcher/option_table.h"
#include "apps/launcher/options.h"

namespace panel {

// $XDG_CONFIG_HOME/mp701e/settings, or ~/.config/mp701e/settings where XDG_CONFIG_HOME is not
// an absolute path; none without a home either. Either may be null, as getenv gives them.
std::optional<std::string> settings_path(const char* xdg_config_home, const char* home);

// The file at the path the environment gives, or none when there is no file. A file that is
// there but cannot be read, is no regular file or is too large, says so in failure; one
// behind a folder that cannot be searched is none, and the notice says so.
std::optional<SettingsFile> read_settings_file();

// The file's lines read into given: blanks around a name and a value are dropped, a line that
// starts with # is a comment. The first mistake is refused as "PATH:LINE: why".
Refusal read_settings(Given& given, const SettingsFile& file);

}  // namespace panel
