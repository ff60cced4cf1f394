// How a single-line text hangs on its points, in the codes CAD programs give it: the values of
// their automation's alignment properties and of a TEXT entity's group codes 72 and 73. Whoever
// writes a text, draws it or measures it takes its alignment in these types, so that a code
// means the same everywhere.
#pragma once

#include <cstdint>

namespace drawing {

enum class THorizontalAlignment : std::int8_t { Left, Center, Right, Aligned, Middle, Fit };
enum class TVerticalAlignment : std::int8_t { Baseline, Bottom, Middle, Top };

constexpr int Code(THorizontalAlignment alignment) {
    return static_cast<int>(alignment);
}
constexpr int Code(TVerticalAlignment alignment) {
    return static_cast<int>(alignment);
}

struct TTextAlignment {
    THorizontalAlignment Horizontal = THorizontalAlignment::Left;
    TVerticalAlignment Vertical = TVerticalAlignment::Baseline;
    bool operator==(const TTextAlignment &) const = default;
};

// Left on the baseline: the only alignment that places a text by its insertion point alone.
constexpr bool LeftBaseline(THorizontalAlignment horizontal, TVerticalAlignment vertical) {
    return horizontal == THorizontalAlignment::Left && vertical == TVerticalAlignment::Baseline;
}
constexpr bool LeftBaseline(const TTextAlignment &alignment) {
    return LeftBaseline(alignment.Horizontal, alignment.Vertical);
}

// Aligned and fit texts are stretched from the insertion point to the alignment point: their
// size and direction come from the two points.
constexpr bool StretchedBetweenPoints(THorizontalAlignment horizontal) {
    return horizontal == THorizontalAlignment::Aligned || horizontal == THorizontalAlignment::Fit;
}

// Left, center and right texts hang by a vertical alignment as well; aligned, middle and fit
// texts have none of their own.
constexpr bool TakesVerticalAlignment(THorizontalAlignment horizontal) {
    return horizontal == THorizontalAlignment::Left || horizontal == THorizontalAlignment::Center ||
           horizontal == THorizontalAlignment::Right;
}

} // namespace drawing
