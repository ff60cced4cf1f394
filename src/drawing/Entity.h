// A text, point or line of a drawing: one plain record, whatever its kind.
#pragma once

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
    std::int8_t HorizontalAlignment = 0; // 0 left, 1 center, 2 right, 3 aligned, 4 middle, 5 fit
    std::int8_t VerticalAlignment = 0;   // 0 baseline, 1 bottom, 2 middle, 3 top
    std::int16_t Color = ColorByLayer;
    std::uint32_t Layer = 0; // index into TDrawing::Layers()
    std::uint32_t Style = 0; // index into TDrawing::Styles(); texts only
    double Height = 0;       // texts only
    double Rotation = 0;     // radians, in [0, 2 pi)
    double ObliqueAngle = 0; // radians, in [0, 2 pi)
    TPoint3 First;           // text insertion point, point position, line start
    TPoint3 Second;          // text alignment point, line end
    std::string Text;        // UTF-8; texts only

    // Left on the baseline: the only alignment that places a text by its insertion point alone.
    bool LeftBaseline() const { return HorizontalAlignment == 0 && VerticalAlignment == 0; }
};

} // namespace drawing
