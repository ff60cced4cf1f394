#include "cad/SurveyTools.h"

#include <cmath>

double TSurveyTools::NextAzimuth(double azimuth, double angle) {
    const double sum = azimuth + angle;
    if (sum < 180.0)
        return sum + 180.0;
    if (sum <= 540.0)
        return sum - 180.0;
    return sum - 540.0;
}

TSurveyPoint TSurveyTools::PolarPoint(const TSurveyPoint &from, double distance, double azimuth) {
    // Pi over 180 first, then the angle: in this order the texts land on the bits that
    // tests/batch/data/write-all holds.
    const double radians = azimuth * (Pi / 180.0);
    TSurveyPoint to;
    to.Northing = from.Northing + distance * std::cos(radians);
    to.Easting = from.Easting + distance * std::sin(radians);
    to.Elevation = 0.0;
    return to;
}
