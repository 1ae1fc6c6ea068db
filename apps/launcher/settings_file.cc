#include "apps/launcher/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/environment.h"

namespace panel {
namespace {

// Far more than a line for every option; a settings file is typed by hand.
constexpr std::size_t kMaxSettingsBytes = std::size_t{64} << 10U;

constexpr std::string_view kBlanks = " \t\r";

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string bare(std::string_view name) {
  return std::string(name.substr(std::min(name.find_first_not_of('-'), name.size())));
}

// One line that is neither blank nor a comment.
Refusal read_line(Given& given, std::vector<const OptionRow*>& seen, std::string_view line) {
  const std::size_t equals = line.find('=');
  const std::string_view typed = trimmed(line.substr(0, equals));
  const bool has_value = equals != std::string_view::npos;
  const std::string_view value = has_value ? trimmed(line.substr(equals + 1)) : "";
  const std::string name = typed.starts_with("--") ? std::string(typed) : "--" + std::string(typed);
  const OptionRow* row = find_row(option_table(), name);
  if (row == nullptr || row->name != name) {  // the short names are for the command line
    std::string message = "unknown option " + quoted_given(typed);
    if (const auto guess = nearest_option(typed, true)) {
      message += "; did you mean '" + bare(*guess) + "'?";
    }
    return message;
  }
  const std::string shown = bare(row->name);
  if (!row->remembered) {
    return shown + " is for the command line; the settings file keeps " + remembered_names();
  }
  if (!row->repeatable && std::find(seen.begin(), seen.end(), row) != seen.end())
    return shown + " is given twice";
  seen.push_back(row);
  const bool takes_value = !row->value.empty();
  if (!takes_value && has_value) return shown + " takes no value: the name alone sets it";
  if (takes_value && !has_value) return shown + " needs a value: " + shown + " = ...";
  return row->read(given, shown, value);
}

}  // namespace

std::optional<std::string> settings_path(const char* xdg_config_home, const char* home) {
  const std::string_view kInFolder = "/mp701e/settings";
  // A relative XDG_CONFIG_HOME is to be ignored, as XDG says.
  if (xdg_config_home != nullptr && xdg_config_home[0] == '/') {
    return std::string(xdg_config_home) + std::string(kInFolder);
  }
  if (home != nullptr && home[0] == '/')
    return std::string(home) + "/.config" + std::string(kInFolder);
  return std::nullopt;
}

std::optional<SettingsFile> read_settings_file() {
  const std::optional<std::string> path =
      settings_path(std::getenv(kConfigHomeEnv.name), std::getenv(kHomeEnv.name));
  if (!path) return std::nullopt;
  SettingsFile file{*path, {}, {}};
  // Not blocking: a FIFO at the path would hold the program before it starts.
  const int fd = ::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    const int error = errno;
    // Only a file that is there is refused for what it holds back; a folder on the way that
    // cannot be searched hides whether there is one, and so there is none for this user.
    struct stat there {};
    if (error == EACCES && ::stat(path->c_str(), &there) != 0 && errno == EACCES) {
      file.notice = "no settings read: a folder on the way to " + *path + " cannot be searched (" +
                    std::strerror(EACCES) + ")";
      return file;
    }
    file.failure = std::string("cannot be read: ") + std::strerror(error);
    return file;
  }
  struct stat about {};
  if (::fstat(fd, &about) != 0 || !S_ISREG(about.st_mode)) {
    file.failure = "is not a regular file";
  } else if (static_cast<std::size_t>(about.st_size) > kMaxSettingsBytes) {
    file.failure = "is larger than " + std::to_string(kMaxSettingsBytes >> 10U) + " KiB";
  } else {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        file.failure = std::string("cannot be read: ") + std::strerror(errno);
        break;
      }
      if (got == 0) break;
      file.text.append(buffer, static_cast<std::size_t>(got));
      if (file.text.size() > kMaxSettingsBytes) {  // it grew since
        file.failure = "is larger than " + std::to_string(kMaxSettingsBytes >> 10U) + " KiB";
        break;
      }
    }
  }
  ::close(fd);
  return file;
}

Refusal read_settings(Given& given, const SettingsFile& file) {
  std::vector<const OptionRow*> seen;
  std::string_view rest = file.text;
  for (std::size_t number = 1; !rest.empty(); ++number) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = trimmed(rest.substr(0, end));
    rest.remove_prefix(std::min(rest.size(), end + 1));
    if (line.empty() || line.starts_with('#')) continue;
    given.line = file.path + ":" + std::to_string(number);
    Refusal refusal = read_line(given, seen, line);
    if (refusal) return given.line + ": " + *refusal;
  }
  given.line.clear();
  return std::nullopt;
}

}  // namespace panel
