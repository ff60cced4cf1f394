// Plane-surveying computations used to place texts and marks around an elevation point.
// Coordinates are northing and easting; directions are azimuths in degrees clockwise from north.
#pragma once

struct TSurveyPoint {
    double Northing = 0.0;
    double Easting = 0.0;
    double Elevation = 0.0;
};

class TSurveyTools {
public:
    // Pi to 15 significant digits, as every angle of the annotation is computed with it: the
    // drawings stay byte for byte as tests/batch/data/write-all holds them.
    static constexpr double Pi = 3.14159265358979;

    // Azimuth of the next traverse leg from the previous leg's azimuth and the clockwise angle
    // turned at the station; results are not reduced beyond the traverse rule.
    static double NextAzimuth(double azimuth, double angle);

    // The point reached from `from` by `distance` along `azimuth`; its elevation is 0.
    static TSurveyPoint PolarPoint(const TSurveyPoint &from, double distance, double azimuth);
};
