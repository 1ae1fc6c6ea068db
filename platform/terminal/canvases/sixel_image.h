// One image in sixel, as this program sends it: the lit colour's pixels over black, each row
// of six pixels run-length encoded with its dark end left out. What no sixel draws is black
// (colour 0, P2 = 0), so the image paints the whole of its rectangle and needs the dark pixels
// never written.
#pragma once

#include <string>

#include "platform/phosphor.h"
#include "platform/terminal/canvases/lit_picture.h"

namespace panel {

// The image, from the cursor: DCS, the size, the colours, the rows, ST; its height a whole
// number of sixel rows, six pixels each.
void append_sixel_image(std::string& out, const BitRows& image, Rgb lit);

}  // namespace panel
