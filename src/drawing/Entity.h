// A text, point or line of a drawing: one plain record, whatever its kind.
#pragma once

#include "drawing/text/TextAlignment.h"

#include <cstdint>
#include <string>

namespace drawing {

struct TPoint3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
    bool operator==(const TPoint3 &) const = default;
};

enum class TEntityKind : std::uint8_t { Text, Point, Line };

// Colour index 256 takes the layer's colour, 0 the block's; 1..255 are the CAD palette.
constexpr std::int16_t ColorByLayer = 256;

struct TEntity {
    TEntityKind Kind = TEntityKind::Text;
    THorizontalAlignment HorizontalAlignment = THorizontalAlignment::Left;
    TVerticalAlignment VerticalAlignment = TVerticalAlignment::Baseline;
    std::int16_t Color = ColorByLayer;
    std::uint32_t Layer = 0; // index into TDrawing::Layers()
    std::uint32_t Style = 0; // index into TDrawing::Styles(); texts only
    double Height = 0;       // texts only
    double Rotation = 0;     // radians, in [0, 2 pi)
    double ObliqueAngle = 0; // radians, in [0, 2 pi)
    TPoint3 First;           // text insertion point, point position, line start
    TPoint3 Second;          // text alignment point, line end
    std::string Text;        // UTF-8; texts only

    bool LeftBaseline() const {
        return drawing::LeftBaseline(HorizontalAlignment, VerticalAlignment);
    }
};

} // namespace drawing
