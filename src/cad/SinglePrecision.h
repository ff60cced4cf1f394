// Doubles kept as floats where memory counts more than the last digits: rounded outward (a lower
// bound down, an upper bound up), so that a box kept so never shrinks, and within the floats'
// range, so that nothing far out becomes infinite.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

// The largest float at or below `x`.
inline float FloatBelow(double x) {
    constexpr float Max = std::numeric_limits<float>::max();
    if (!(x > -Max))
        return -Max;
    if (x >= Max)
        return Max;
    const auto f = static_cast<float>(x);
    if (f <= x)
        return f;
    // The next float down: one step of the bits' magnitude, away from zero below it.
    if (f == 0)
        return -std::numeric_limits<float>::denorm_min();
    const auto bits = std::bit_cast<std::uint32_t>(f);
    return std::bit_cast<float>(f > 0 ? bits - 1 : bits + 1);
}

// The smallest float at or above `x`.
inline float FloatAbove(double x) {
    return -FloatBelow(-x);
}

// The nearest float, within the floats' range.
inline float FloatNearest(double x) {
    constexpr double Max = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(x, -Max, Max));
}
