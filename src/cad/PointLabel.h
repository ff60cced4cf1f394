// TPointLabel describes the annotation of one point as the writer places it: the whole part,
// the decimal part, the comma stroke and the drawn minus line, with every number the writer
// sends for them. The writer makes its calls from it and the overlap finding measures it, so
// what is measured is what is drawn.
#pragma once

#include "cad/SurveyTools.h"
#include "drawing/text/TextAlignment.h"
#include "settings/AlturoSettings.h"

#include <optional>
#include <string>

// A straight mark at height 0, from Start to End.
struct TLabelStroke {
    TSurveyPoint Start;
    TSurveyPoint End;
};

struct TPointLabel {
    TSurveyPoint Point;    // the surveyed point; the decimal point stands on it
    double Rotation = 0.0; // degrees, counter-clockwise from the X axis (as set, or turned)
    double Oblique = 0.0;  // degrees
    std::string Font;      // the text style's font file, e.g. "ROMANS.SHX"

    // The whole part, right-aligned on the baseline 0.35 plotted mm before the point.
    std::string Whole;        // as sent: "12", "%%u12" (underlined) or "-12"
    bool WholeSigned = false; // a sign or underline code was put in front: sent by value
    double WholeHeight = 0.0;
    drawing::TTextAlignment WholeAlignment{drawing::THorizontalAlignment::Right};
    TSurveyPoint WholeAlignmentPoint; // elevation 0

    // The decimal part, starting at the point; none when it is zeros only.
    bool DecimalWanted = false;
    std::string Decimal;
    double DecimalHeight = 0.0;
    // Preset style #1 puts the decimal part's base on the point (left on the baseline, placed by
    // its insertion point); every other style its middle (left, middle, by its alignment point).
    drawing::TTextAlignment DecimalAlignment;

    // The value with its sign after rounding, which picks the colour band.
    double BandValue = 0.0;

    // Drawn when the style asks for marks at all (drawn minus or comma).
    bool MarksWanted = false;
    std::optional<TLabelStroke> Comma; // from the point down the comma's slant
    std::optional<TLabelStroke> Minus; // the drawn minus line
};

// The label of point `p` with the settings after their preset style was applied, turned to
// `rotation` degrees (the settings' own rotation for a label written as set). Throws
// EFireSettingsError for an elevation that cannot be formatted.
TPointLabel DescribeLabel(const TAlturoSettings &settings, const TSurveyPoint &p, double rotation);
// The same label turned to `rotation` degrees about its point: what depends on the angle (the
// whole part's alignment point, the marks) placed again, the texts kept.
void TurnLabel(TPointLabel &label, const TAlturoSettings &settings, double rotation);

// Degrees to the radians sent to the CAD program, with the annotation's own value of pi
// (TSurveyTools::Pi).
double LabelRadians(double degrees);
