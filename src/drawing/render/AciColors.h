// The colours of the CAD colour index, as a CAD program shows them on its dark model space.
#pragma once

#include <cstdint>

namespace drawing {

struct TRgb {
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;
    bool operator==(const TRgb &) const = default;
};

// Index 1..255; 7 is white, as it shows on the dark background. Any other index gives white too,
// so that an entity with a colour no palette knows still shows.
TRgb AciColor(int index);

// The background that colour 7 is drawn against.
inline constexpr TRgb ModelSpaceBackground{33, 40, 48};

} // namespace drawing
