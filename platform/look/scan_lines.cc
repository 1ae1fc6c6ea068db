#include "platform/look/scan_lines.h"

#include <algorithm>
#include <cmath>

namespace panel {

double scan_line_depth(double rows_per_row) {
  const double shown = (rows_per_row - kScanLinesFrom) / (kScanLinesFull - kScanLinesFrom);
  return kScanLineDepth * std::clamp(shown, 0.0, 1.0);
}

double beam_gain(double within, double depth) {
  const double off = (within - 0.5) / kBeamWidth;
  const double beam = kBeamPeak * std::exp(-0.5 * off * off);
  return 1.0 - depth + depth * beam;
}

}  // namespace panel
