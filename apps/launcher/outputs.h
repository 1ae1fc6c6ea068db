#pragma once

#include <optional>
#include <string>
#include <vector>

#include "apps/launcher/options.h"
#include "platform/look/seen_picture.h"
#include "platform/movie/movie_recorder.h"
#include "platform/phosphor.h"
#include "platform/screen_view.h"

namespace panel {

// Writes every output asked for; the caller holds the signals that would end the program (see
// EndingSignalsHeld) until the last is in place and reported. The outputs are independent: one that
// fails keeps none of the others from being written. Returns one message for each that failed.
// The screenshot shows the lit pixels in the phosphor's colour; the description is the reading
// as JSON, which the caller read from the same memory.
// With seen, the screenshot is the picture as the tube showed it.
std::vector<std::string> write_outputs(const ScreenView& view, const Outputs& outputs,
                                       Phosphor phosphor = Phosphor::White,
                                       const std::string* description = nullptr,
                                       const SeenPicture* seen = nullptr);

// The refusal of two outputs that are one file, whatever their spelling; nothing when they are
// apart.
// recording: the --record file, which must be apart from the outputs too.
std::optional<std::string> outputs_overlap(const Outputs& outputs,
                                           const std::optional<std::string>& recording = {});

// Puts in place the movie that movie made of the run, which has ended; nothing when it is in
// place, else why not.
std::optional<std::string> write_movie(MovieRecorder& movie);

}  // namespace panel
