/*
 * Pins the screen-metric helpers with worked numbers: the scale factor against the reference
 * screen, dpi scaling of integers with halves rounded away from zero, pixel sizes with halves
 * rounded to even, and the band row pitch, which moves in steps of the factor.
 */
#include "widgets/ScreenMetrics.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenScaleFactor, ComparesShortAndLongSidesWithTheReferenceScreen) {
    struct Case {
        int Width, Height;
        double Factor;
    };
    // The factor is the smaller of long side over 1366 and short side over 768: 1920x1080 gives
    // 1920/1366 = 1.40556, under 1080/768 = 1.40625, and 1024x768 gives 1024/1366 = 0.74963, under
    // 768/768 = 1.
    const Case cases[] =
        {
            {1366, 768, 1.0},      {768, 1366, 1.0},      {1920, 1080, 1.40556},
            {2560, 1440, 1.87408}, {3840, 2160, 2.81113}, {1024, 768, 0.74963},
            {1280, 1024, 0.93704}, // a square-ish screen is limited by its long side
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height);
        EXPECT_NEAR(ScreenScaleFactor(c.Width, c.Height), c.Factor, 1e-5);
    }
}

TEST(ScaleDpiValue, RoundsHalvesAwayFromZero) {
    struct Case {
        int Value, Screen, Reference, Scaled;
    };
    // 5 * 144 / 96 is 7.5 and becomes 8, -7.5 becomes -8, 7 * 72 / 96 = 5.25 becomes 5, and a
    // reference of zero leaves the value unchanged.
    const Case cases[] = {
        {5, 144, 96, 8},     {25, 144, 96, 38}, {-5, 144, 96, -8}, {561, 96, 96, 561},
        {212, 120, 96, 265}, {7, 72, 96, 5},    {42, 144, 0, 42},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " at " << c.Screen);
        EXPECT_EQ(ScaleDpiValue(c.Value, c.Screen, c.Reference), c.Scaled);
    }
    // The product is taken in 64 bits: 30000000 * 144 does not fit in 32.
    EXPECT_EQ(ScaleDpiValue(30000000, 144, 96), 45000000);
}

TEST(PixelSizes, RoundHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(52.5), 52);
    EXPECT_EQ(RoundHalfEven(53.5), 54);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(27.6), 28);

    // The point grid at 1.5: columns, header row and data rows.
    const int reference[] = {80, 90, 90, 70, 120, 35, 20};
    // Only 35 * 1.5 = 52.5 falls on a half, and it goes to the even 52.
    const int scaled[] = {120, 135, 135, 105, 180, 52, 30};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ScaledPixels(reference[i], 1.5), scaled[i]) << reference[i];
}

TEST(BandRowPitch, StepsOfTheScaleFactor) {
    const struct {
        double Factor;
        int Pitch;
    } cases[] = {{0.75, 23}, {1.0, 23}, {1.2, 28}, {1.5, 28},  {1.6, 32},
                 {2.0, 32},  {2.5, 37}, {3.0, 41}, {3.01, 46}, {3.5, 46}};
    // The pairs sit on both sides of each step: 1.5 and 2.0 still give the lower pitch, and 3.01
    // already gives the next one.
    for (const auto &c : cases)
        EXPECT_EQ(BandRowPitch(c.Factor), c.Pitch) << c.Factor;
}

} // namespace
