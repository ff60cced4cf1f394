// The glyphs of the Hershey Simplex Roman font, the stroke font that the CAD programs' ROMANS
// shape font was made from.
#pragma once

#include <array>
#include <string_view>

namespace drawing {

// One glyph a character: the printable ASCII characters from U+0020 to U+007E in order, then
// the degree sign (U+00B0). Each is a glyph in James Hurt's format without its number and
// vertex count: its left and right edges, then the pen's vertices, every coordinate a letter
// whose distance from 'R' is the value (y grows downwards, the baseline is at 9, a capital's
// top at -12), " R" lifting the pen.
extern const std::array<std::string_view, 96> HersheySimplexGlyphs;

} // namespace drawing
