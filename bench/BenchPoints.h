// The points and settings the writer benchmarks fire: a 400-wide grid 4 m apart, every elevation
// negative with a decimal part, written with the costliest settings (both texts, a band match,
// a comma stroke and a drawn minus line: 35 member calls a point). fire_ezdxf.py builds the same.
#pragma once

#include "points/AlturoNodeList.h"
#include "settings/AlturoSettings.h"

inline TAlturoNodeList MakeBenchPoints(int count) {
    TAlturoNodeList nodes;
    for (int i = 0; i < count; ++i)
        nodes.push_back(TAlturoNodeRef{{},
                                       1000 + (i / 400) * 4.0,
                                       500 + (i % 400) * 4.0,
                                       -((i % 50) + (1 + i % 97) / 100.0),
                                       {}});
    return nodes;
}

inline TAlturoSettings MakeBenchSettings(const TAlturoNodeList &nodes) {
    TAlturoSettings settings;
    settings.SetPanelDefaults();
    settings.FDecimals = 2;
    settings.FMinusStyle = msDrawnLine;
    settings.FDecimalPointStyle = dpDrawComma;
    settings.FPoints = &nodes;
    settings.FindElevationRange();
    settings.FBandCount = settings.GenerateBands(settings.FDecimals);
    settings.ApplyBandRowDefaults();
    return settings;
}
