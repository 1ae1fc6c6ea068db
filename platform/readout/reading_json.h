// A reading as JSON: the object --describe writes, and the parts of it that --events names.
#pragma once

#include <string>

#include "platform/readout/screen_reading.h"

namespace panel {

const char* screen_name(ScreenShown screen);
const char* warning_name(WarningShown warning);

// One JSON object on one line, without its newline.
std::string reading_json(const ScreenReading& reading);

}  // namespace panel
