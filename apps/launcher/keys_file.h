#pragma once

#include <string>
#include <variant>

#include "platform/key_script/key_script.h"

namespace panel {

// The key script held in a file, newlines counting as blanks; or what kept it from being
// read, naming the file. Reading stops past kMaxKeysFileBytes, so /dev/zero is refused too.
std::variant<KeyScript, std::string> read_keys_file(const std::string& path);

}  // namespace panel
