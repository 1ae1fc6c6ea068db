// A reading as JSON: the object --describe writes, and the parts of it that --events names. The
// bands are named in the screen's own words, which the caller takes from the screens' tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/readout/screen_reading.h"

namespace panel {

const char* screen_name(ScreenShown screen);
const char* warning_name(WarningShown warning);

// text as a JSON string, quotes and backslashes escaped.
std::string json_string(std::string_view text);

// The fields that name a band of group g (from 0): "group" from 1 and "heading", the group's
// heading as the screen shows it; for an option band (option from 0 top down; kNoOption for
// the heading band) "option" from 1 between them and "choice", the option's text, after.
std::string band_fields(const ScreenWords& words, std::size_t g, int option);

// One JSON object on one line, without its newline. Every reading has "screen", "unit" and
// "unreadable"; the set-up screen adds its bands, the status screen its counters, bars and
// warning.
std::string reading_json(const ScreenReading& reading, const ScreenWords& words);

}  // namespace panel
