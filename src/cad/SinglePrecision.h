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
    // The next float down: a positive float one step less in magnitude, a negative one a step
    // more, and below both zeros the least negative float. Worked out without a branch: whether
    // a double rounds up or down is a coin's toss, which a branch would guess wrong half the
    // time, at each side of a million boxes.
    const auto bits = std::bit_cast<std::uint32_t>(f);
    const std::uint32_t negative = bits >> 31;
    const std::uint32_t lessOne = bits - 1 + 2 * negative;
    const auto belowZero = std::bit_cast<std::uint32_t>(-std::numeric_limits<float>::denorm_min());
    const std::uint32_t down = bits == 0 ? belowZero : lessOne;
    const std::uint32_t roundedUp = 0u - static_cast<std::uint32_t>(!(f <= x));
    return std::bit_cast<float>((bits & ~roundedUp) | (down & roundedUp));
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
