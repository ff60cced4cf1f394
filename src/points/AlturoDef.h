// The small records the rest of Alturo passes around: one surveyed point, one colour band, and
// the error the line parser raises for a line with too few fields. The point list is in
// AlturoNodeList.h.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One surveyed point as read from a point file. Strings are UTF-8.
struct TAlturoNode {
    std::string PointNo;     // trimmed; empty for the layouts without a point-number column
    double Northing = 0.0;   // grid Y, metres
    double Easting = 0.0;    // grid X, metres
    double Elevation = 0.0;  // metres
    std::string Description; // trimmed; empty when the line has none
};

// One point of a point list (TAlturoNodeList), read in place: the texts are views into the
// list and stay valid as long as the list holds its points.
struct TAlturoNodeRef {
    std::string_view PointNo;
    double Northing = 0.0;
    double Easting = 0.0;
    double Elevation = 0.0;
    std::string_view Description;
};

// One elevation band; both bounds are inclusive.
struct TColorBand {
    std::uint32_t Color = 0; // 0x00BBGGRR, or one of the palette's special values
    double FromElevation = 0.0;
    double ToElevation = 0.0;
    std::u16string LayerName; // passed unchanged to the CAD program
};

using TColorBandList = std::vector<TColorBand>;

// Raised by ParseLine for a line with fewer fields than its layout needs.
class ECSVExceptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
