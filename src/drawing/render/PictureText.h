// How a CAD program lays out one single-line text: the point it hangs on, which part of the text
// sits there, how far the baseline lies from that point, and the runs of the string once its
// control codes (%%u underline, %%d degree, %%p plus-minus, %%c diameter, %%% percent) are read.
// The window and the SVG writer both draw from this, so they show the same picture.
#pragma once

#include "drawing/Drawing.h"

#include <string>
#include <string_view>
#include <vector>

namespace drawing {

enum class TTextAnchor { Start, Middle, End };

struct TTextRun {
    std::string Text; // UTF-8, control codes resolved
    bool Underline = false;
    bool operator==(const TTextRun &) const = default;
};

struct TPictureText {
    double X = 0; // the point the text hangs on, drawing units
    double Y = 0;
    double Height = 0;   // of a capital letter, drawing units
    double Rotation = 0; // radians, counter-clockwise
    double Oblique = 0;  // radians, letters lean right for a positive angle
    TTextAnchor Anchor = TTextAnchor::Start;
    // How far the baseline lies above the hanging point, along the text's up direction.
    double BaselineOffset = 0;
    // Above zero the text is stretched or squeezed to this length (aligned and fit texts).
    double FitLength = 0;
    std::vector<TTextRun> Runs;
};

// The em size of the font that gives capitals of `height`, as CAD programs size outline fonts.
inline constexpr double EmPerCapHeight = 1.37;
// A rough advance of one character in capital heights, for extents only.
inline constexpr double AdvancePerCapHeight = 0.9;

TPictureText PlaceText(const TEntity &text);

std::vector<TTextRun> DecodeText(std::string_view text);

// The number of characters (code points) of the runs, for estimating widths.
std::size_t CharacterCount(const std::vector<TTextRun> &runs);

} // namespace drawing
