// The beam's track: each display row is drawn as a line brightest along its middle, with a
// darker gap before the next. Seen only where a display row spans enough screen rows; below
// that the gaps would only beat against the screen's own rows.
#pragma once

namespace panel {

// Screen rows per display row from which the gaps start to show, and where they are full.
inline constexpr double kScanLinesFrom = 2.0;
inline constexpr double kScanLinesFull = 3.0;
// How much of the light the gaps take at full depth, and the beam's width, in display rows
// (the standard deviation of its gaussian profile across the line).
inline constexpr double kScanLineDepth = 0.85;
inline constexpr double kBeamWidth = 0.2;
// The beam's peak, above the flat light, so that a line's light stays close to the flat one's.
inline constexpr double kBeamPeak = 1.5;

// The depth of the gaps when a display row spans rows_per_row screen rows: 0 to kScanLineDepth.
double scan_line_depth(double rows_per_row);

// What the beam gives at within (0 the top of its display row, 1 the bottom), at depth: 1
// everywhere at depth 0.
double beam_gain(double within, double depth);

}  // namespace panel
