#include "cad/SinglePrecision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A double kept as a float never moves inward: the bounds a box is kept under still hold it, on
// both sides of zero, at zero itself and at the ends of the floats' range.
TEST(SinglePrecision, RoundsOutwardToTheNearestFloat) {
    constexpr float Max = std::numeric_limits<float>::max();
    constexpr float Least = std::numeric_limits<float>::denorm_min();
    const double third = 1.0 / 3; // between the floats 0.33333331 and 0.33333334
    const struct {
        double X;
        float Below, Above;
    } cases[] = {
        {0.0, 0.0f, 0.0f},
        {-0.0, -0.0f, -0.0f},
        {1e-50, 0.0f, Least}, // rounds to zero: below is zero, above the least float
        {-1e-50, -Least, -0.0f},
        {1.5, 1.5f, 1.5f}, // a float already
        {-1.5, -1.5f, -1.5f},
        {third, 0.33333331f, 0.33333334f},
        {-third, -0.33333334f, -0.33333331f},
        {1e39, Max, Max},
        {-1e39, -Max, -Max},
        {std::numeric_limits<double>::quiet_NaN(), -Max, Max},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.X);
        const float below = FloatBelow(c.X);
        const float above = FloatAbove(c.X);
        EXPECT_EQ(below, c.Below);
        EXPECT_EQ(std::signbit(below), std::signbit(c.Below));
        EXPECT_EQ(above, c.Above);
        EXPECT_EQ(std::signbit(above), std::signbit(c.Above));
    }
}

} // namespace
