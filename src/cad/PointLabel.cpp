#include "cad/PointLabel.h"

#include "base/Utf16.h"
#include "cad/FireSettingsError.h"

#include <cmath>
#include <string_view>

namespace {

// Offsets in plotted millimetres; multiplied by the drawing units per millimetre.
constexpr double WholePartGap = 0.35;    // between the whole part's end and the point
constexpr double CommaLength = 0.5;      // the comma stroke, and half the drawn minus line
constexpr double MinusLineDrop = 0.2;    // from the comma's foot down to the minus line
constexpr double ShortMinusFactor = 1.5; // the minus line without a decimal part is 0.75 mm
// 180 plus the angle whose tangent is 8/15: the comma stroke's slant below the baseline.
constexpr double CommaAzimuth = 208.0725;

// Azimuths along the text baseline for a text rotated r degrees counter-clockwise from X.
double Backward(double r) {
    return TSurveyTools::NextAzimuth(270, 180 - r);
}
double Forward(double r) {
    return TSurveyTools::NextAzimuth(90, 180 - r);
}
double Down(double r) {
    return 180 - r;
}

// The elevation as written: its absolute value with a full stop whatever the locale, split at
// the point, and the rounded value with the elevation's sign that picks the colour band.
struct TElevationText {
    std::string Whole;
    std::string Decimal;
    bool DecimalWanted = false;
    double BandValue = 0.0;
};

TElevationText FormatElevation(double elevation, int decimals) {
    const auto written = WriteElevation(elevation, decimals);
    if (!written)
        throw EFireSettingsError("The elevation " + std::to_string(elevation) +
                                 " cannot be written with " + std::to_string(decimals) +
                                 " decimals.");
    const std::string_view text = written->Text;
    const std::size_t dot = text.find('.');

    TElevationText result;
    result.Whole = text.substr(0, dot);
    if (dot != std::string_view::npos)
        result.Decimal = text.substr(dot + 1);
    result.DecimalWanted = result.Decimal.find_first_not_of('0') != std::string::npos;
    result.BandValue = written->Value;
    return result;
}

// The comma stroke and the drawn minus line, each where the style and the value ask for it.
void AddMarks(TPointLabel &label, const TAlturoSettings &s, double scale) {
    const TSurveyPoint &p = label.Point;
    const double r = label.Rotation;
    const double half = CommaLength * scale;

    const TSurveyPoint p1 = TSurveyTools::PolarPoint(p, half, CommaAzimuth - r);
    const TSurveyPoint p2 = TSurveyTools::PolarPoint(p1, MinusLineDrop * scale, Down(r));
    TSurveyPoint c;
    TSurveyPoint d;
    if (label.DecimalWanted) {
        c = TSurveyTools::PolarPoint(p2, half, Backward(r));
        d = TSurveyTools::PolarPoint(p2, half, Forward(r));
    } else {
        c.Northing = (p.Northing + p1.Northing) / 2;
        c.Easting = (p.Easting + p1.Easting) / 2;
        d = TSurveyTools::PolarPoint(c, ShortMinusFactor * half, Backward(r));
    }

    if (label.DecimalWanted && s.FDecimalPointStyle == dpDrawComma)
        label.Comma = TLabelStroke{{p.Northing, p.Easting, 0.0}, p1};
    if (p.Elevation < 0 && s.FMinusStyle == msDrawnLine)
        label.Minus = TLabelStroke{c, d};
}

} // namespace

double LabelRadians(double degrees) {
    return degrees * TSurveyTools::Pi / 180;
}

TPointLabel DescribeLabel(const TAlturoSettings &s, const TSurveyPoint &p, double rotation) {
    TElevationText text = FormatElevation(p.Elevation, s.FDecimals);
    const bool negative = p.Elevation < 0; // before rounding: -0.004 is still negative

    TPointLabel label;
    label.Point = p;
    label.Oblique = s.FObliqueAngle;
    label.Font = base::Utf16ToUtf8(s.FFontName) + ".SHX";

    // AutoCAD's underline code, or a minus sign, before the whole part of a negative value.
    const char *sign = "";
    if (negative && s.FMinusStyle == msUnderline)
        sign = "%%u";
    else if (negative && s.FMinusStyle == msMinusSign)
        sign = "-";
    label.Whole = sign;
    label.Whole += text.Whole;
    label.WholeSigned = *sign != '\0';
    label.WholeHeight = s.FTextHeight;

    label.DecimalWanted = text.DecimalWanted;
    label.Decimal = std::move(text.Decimal);
    label.DecimalHeight = s.FDecimalTextHeight;
    label.DecimalAlignment.Vertical = s.FAnnotationStyle == asPreset1
                                          ? drawing::TVerticalAlignment::Baseline
                                          : drawing::TVerticalAlignment::Middle;
    label.BandValue = text.BandValue;

    label.MarksWanted = s.FMinusStyle == msDrawnLine || s.FDecimalPointStyle == dpDrawComma;
    TurnLabel(label, s, rotation);
    return label;
}

void TurnLabel(TPointLabel &label, const TAlturoSettings &s, double rotation) {
    const double scale = s.FHorizontalScale / 1000;
    label.Rotation = rotation;
    label.WholeAlignmentPoint =
        TSurveyTools::PolarPoint(label.Point, WholePartGap * scale, Backward(rotation));
    label.Comma.reset();
    label.Minus.reset();
    if (label.MarksWanted)
        AddMarks(label, s, scale);
}
