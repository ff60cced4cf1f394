// The colours of the CAD colour index, as AutoCAD-family programs show them on their model
// space: the standard table that CAD programs, DXF libraries and GIS readers share, so that a
// drawing looks here as it does there.
#pragma once

#include <cstdint>

namespace drawing {

struct TRgb {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    bool operator==(const TRgb &) const = default;
};

// The model space's background: dark, as CAD programs show it unless their users choose the
// light one.
enum class TBackground { Dark, Light };

constexpr TRgb BackgroundColor(TBackground background) {
    return background == TBackground::Light ? TRgb{255, 255, 255} : TRgb{33, 40, 48};
}

// Index 0..255 of the standard table. Colour 7 follows the background, as in CAD programs:
// white on the dark one, black on the light one. Any other index gives colour 7 too, so that an
// entity with a colour no table knows still shows.
TRgb AciColor(int index, TBackground background = TBackground::Dark);

} // namespace drawing
