// What the user sets on the options page, as plain values: the choice lists as the index of
// their item, the numbers in their own units. The defaults are the panel's designed ones; the
// panel shows a set of options (at start, and on File > "Reset options") and gives back the one
// it shows, for the settings store.
#pragma once

#include "settings/AlturoSettings.h"

#include <string>

struct TPanelOptions {
    double HorizontalScale = DefaultHorizontalScale;
    int TextLayer = 1; // "Multiple layers"
    std::string PointsLayer = "Points";
    int FontName = 1; // "ROMANS"
    double TextHeight = DefaultTextHeightMm;
    double DecimalHeight = DefaultDecimalHeightMm;
    double RotationAngle = 45;
    double ObliqueAngle = 0;
    int MinusStyle = msUnderline;
    int Decimals = 0; // "1 - Tenths"
    int DecimalPoint = dpNone;
    int SelectEvery = 1;
    int AnnotationStyle = asUserDefine;
    int OverlappingLabels = olWriteAll;
    bool AutomaticBands = true;
    double BandInterval = DefaultBandInterval;
};
