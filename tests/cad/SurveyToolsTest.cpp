/*
 * Checks the traverse rule for the next azimuth and the point a distance and azimuth lead to from
 * a start, each against a table of hand-worked cases. The PolarPoint cases fix azimuths as
 * clockwise from north and the start's elevation as dropped, and one long leg pins down which
 * value of pi the sines and cosines were taken with.
 */
#include "cad/SurveyTools.h"

#include <gtest/gtest.h>

namespace {

TEST(NextAzimuth, TraverseRule) {
    // The cases fix the rule as: add the angle to the azimuth, then take 180 off a sum of at least
    // 180 (270 + 135 = 405 gives 225), add 180 to a smaller sum (100 + 50 = 150 gives 330), and
    // take a further 360 off a sum above 540 (400 + 200 = 600 gives 60).
    const struct {
        double Azimuth, Angle, Next;
    } cases[] = {
        {270, 180, 270}, {90, 180, 90},    {270, 135, 225},
        {90, 225, 135},  {360, 180, 360}, // a sum of exactly 540 gives 360, not 0
        {100, 50, 330},  {400, 200, 60},   {90, 90, 0},
        {-30, 10, 160},  {-300, 10, -110}, // a negative sum is not reduced
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TSurveyTools::NextAzimuth(c.Azimuth, c.Angle), c.Next)
            << c.Azimuth << " + " << c.Angle;
}

TEST(PolarPoint, AzimuthsClockwiseFromNorth) {
    const TSurveyPoint from{1000.0, 500.0, 42.0};
    const struct {
        // A 2-unit leg moves only the northing at 0 and 180 and only the easting at 90 and 270, so
        // north takes the cosine of the azimuth and east the sine.
        double Azimuth, Northing, Easting;
    } cases[] = {{0, 1002, 500}, {90, 1000, 502}, {180, 998, 500}, {270, 1000, 498}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Azimuth);
        const TSurveyPoint to = TSurveyTools::PolarPoint(from, 2.0, c.Azimuth);
        EXPECT_NEAR(to.Northing, c.Northing, 1e-9);
        EXPECT_NEAR(to.Easting, c.Easting, 1e-9);
        EXPECT_EQ(to.Elevation, 0.0) << "the elevation of the start is not carried";
    }
}

TEST(PolarPoint, WestwardOffsetOfAText) {
    const TSurveyPoint from{1000.0, 500.0, 0.0};
    const TSurveyPoint to = TSurveyTools::PolarPoint(from, 0.35, 270);
    EXPECT_DOUBLE_EQ(to.Easting, 499.65);
    EXPECT_NEAR(to.Northing, 1000.0, 1e-12);
}

TEST(PolarPoint, TakesPiAsTheFixedConstant) {
    // With this pi, cos(90 degrees) is about 1.6e-15 rather than 6.1e-17: a long enough leg shows
    // which pi was used.
    const TSurveyPoint to = TSurveyTools::PolarPoint({}, 1e6, 90);
    // 1e6 × 1.6155e-15 is about 1.6e-9, and the 1e-11 tolerance rules out the 6.1e-11 that a
    // closer pi would give.
    EXPECT_NEAR(to.Northing, 1e6 * 1.6155e-15, 1e-11);
}

TEST(PolarPoint, ZeroDistanceGivesTheStartBack) {
    const TSurveyPoint from{1234.5, -678.25, 9.0};
    // A zero leg adds exactly zero, so equality is exact even at an odd azimuth.
    const TSurveyPoint to = TSurveyTools::PolarPoint(from, 0.0, 123.4);
    EXPECT_EQ(to.Northing, 1234.5);
    EXPECT_EQ(to.Easting, -678.25);
    EXPECT_EQ(to.Elevation, 0.0);
}

} // namespace
