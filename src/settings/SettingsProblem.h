// The checks that keep a drawing from being started with settings or points it cannot be made
// with: found before the CAD program is touched, so nothing is half drawn. One implementation for
// the window and alturo-batch; each words the problem with its own name for the setting.
#pragma once

#include "points/AlturoNodeList.h"
#include "settings/AlturoSettings.h"
#include "settings/SettingsTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The largest coordinate, height or angle a drawing is given. Sums and products of a few such
// numbers (extents, text boxes, a view's centre, a picture's scale) then stay finite.
inline constexpr double MaxDrawingNumber = 1e99;

struct TSettingsProblem {
    TSettingId Setting;
    std::string Value;    // as the user gives it: a height in plotted mm, a name in quotes
    std::string Rule;     // what it must be, e.g. "must be more than 0" (SettingsTable's rule)
    std::size_t Band = 0; // the band, for TSettingId::BandLayer
};

enum class TSettingsScope {
    Everything,
    Numbers, // what a preset style can change between points: no names
};

// The first setting the writer cannot draw with, in the order of the options panel: scale,
// heights, angles, every N-th, decimals, minus style, overlap clearance, then font and layers
// (the text layer in single-layer mode, every band's layer in multiple-layers mode). A preset
// style's four values are checked in place of the panel's. Heights are reported in plotted
// millimetres.
std::optional<TSettingsProblem>
FindSettingsProblem(const TAlturoSettings &settings,
                    TSettingsScope scope = TSettingsScope::Everything);

// Why a drawing cannot hold a name given as UTF-8, as FindSettingsProblem words it; also a text
// that is no UTF-8, which a name held as UTF-16 can no longer show.
std::optional<TSettingsProblem> FindNameProblem(TSettingId setting, std::string_view utf8);

struct TPointProblem {
    std::size_t Index;      // in the point list
    std::string PointNo;    // from the file; empty in layouts without point numbers
    std::string Coordinate; // "northing", "easting" or "elevation"
    double Value;
};

// The first point that is written (every `selectEvery`-th) whose coordinates lie beyond
// ±MaxDrawingNumber.
std::optional<TPointProblem> FindPointProblem(const TAlturoNodeList &points,
                                              std::int32_t selectEvery);

// "Point No. P7 cannot be drawn: its easting 1.7e+308 lies beyond ±1e+99." (the running number
// as the grid shows it where the file has no point numbers).
std::string DescribePointProblem(const TPointProblem &problem);

// A number in a message: up to six significant digits, with the regional decimal separator.
std::string MessageNumber(double value, const TFormatSettings &format = {});
