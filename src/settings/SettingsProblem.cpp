#include "settings/SettingsProblem.h"

#include "base/PrintableText.h"
#include "base/SymbolName.h"
#include "base/Utf16.h"

#include <charconv>
#include <cmath>

namespace {

constexpr double MaxObliqueAngle = 85.0; // degrees either way, as CAD programs allow
// The smallest scale denominator: below it a plotted millimetre would be no length in the drawing
// (or one too small to compute with), and every text height 0.
constexpr double MinHorizontalScale = 1.0 / MaxDrawingNumber;
// The rules that SettingsTable words are the ones checked here.
static_assert(MaxDrawingNumber == 1e99 && SettingRow(TSettingId::RotationAngle).Rule ==
                                              "must lie between -1e+99 and 1e+99 degrees");
static_assert(MaxObliqueAngle == 85.0 &&
              SettingRow(TSettingId::ObliqueAngle).Rule == "must lie between -85 and 85 degrees");
static_assert(SettingRow(TSettingId::OverlapClearance).Rule == "must be 0 or more");

TSettingsProblem Problem(TSettingId setting, std::string value, std::string rule) {
    return TSettingsProblem{setting, std::move(value), std::move(rule)};
}

// A value that breaks the setting's own rule (SettingsTable).
TSettingsProblem Problem(TSettingId setting, std::string value) {
    return Problem(setting, std::move(value), std::string(SettingRow(setting).Rule));
}

std::string Quoted(std::string_view text) {
    return "\"" + base::PrintableText(text) + "\"";
}

std::optional<TSettingsProblem> CheckName(TSettingId setting, const std::u16string &name) {
    return FindNameProblem(setting, base::Utf16ToUtf8(name));
}

// A length in plotted millimetres that would be longer in the drawing than a drawing number may
// be at the scale.
TSettingsProblem TooLongInDrawing(TSettingId setting, double millimetres,
                                  const TAlturoSettings &s) {
    const double perMillimetre = s.FHorizontalScale / 1000.0;
    return Problem(setting, MessageNumber(millimetres, s.FormatSettings),
                   "must be at most " +
                       MessageNumber(MaxDrawingNumber / perMillimetre, s.FormatSettings) +
                       " mm at 1 : " + MessageNumber(s.FHorizontalScale, s.FormatSettings));
}

// A text height in plotted millimetres: more than 0, and no higher in the drawing than a drawing
// number may be.
std::optional<TSettingsProblem> CheckHeight(TSettingId setting, double drawingUnits,
                                            const TAlturoSettings &s) {
    if (drawingUnits > 0.0 && drawingUnits <= MaxDrawingNumber)
        return std::nullopt; // checked before every point: nothing formatted on the way
    const double millimetres = drawingUnits / (s.FHorizontalScale / 1000.0);
    if (!(drawingUnits > 0.0))
        return Problem(setting, MessageNumber(millimetres, s.FormatSettings));
    return TooLongInDrawing(setting, millimetres, s);
}

// The overlap clearance in plotted millimetres: 0 or more, and finite in the drawing, where the
// labels' boxes are grown by it.
std::optional<TSettingsProblem> CheckClearance(const TAlturoSettings &s) {
    const double millimetres = s.FOverlapClearance;
    if (millimetres >= 0.0 && PlottedToDrawing(millimetres, s.FHorizontalScale) <= MaxDrawingNumber)
        return std::nullopt;
    if (!(millimetres >= 0.0))
        return Problem(TSettingId::OverlapClearance, MessageNumber(millimetres, s.FormatSettings));
    return TooLongInDrawing(TSettingId::OverlapClearance, millimetres, s);
}

std::optional<TSettingsProblem> CheckNumbers(const TAlturoSettings &s) {
    const TFormatSettings &format = s.FormatSettings;
    if (!(s.FHorizontalScale > 0.0))
        return Problem(TSettingId::HorizontalScale, MessageNumber(s.FHorizontalScale, format));
    if (!(s.FHorizontalScale <= MaxDrawingNumber))
        return Problem(TSettingId::HorizontalScale, MessageNumber(s.FHorizontalScale, format),
                       "must be at most " + MessageNumber(MaxDrawingNumber, format));
    if (!(s.FHorizontalScale >= MinHorizontalScale))
        return Problem(TSettingId::HorizontalScale, MessageNumber(s.FHorizontalScale, format),
                       "must be at least " + MessageNumber(MinHorizontalScale, format));
    if (auto problem = CheckHeight(TSettingId::TextHeight, s.FTextHeight, s))
        return problem;
    if (auto problem = CheckHeight(TSettingId::DecimalTextHeight, s.FDecimalTextHeight, s))
        return problem;

    // A preset style writes its own angles and minus style in place of the panel's.
    const auto preset = PresetFor(s.FAnnotationStyle);
    const double rotation = preset ? preset->RotationAngle : s.FRotationAngle;
    const double oblique = preset ? preset->ObliqueAngle : s.FObliqueAngle;
    const std::int32_t minusStyle = preset ? preset->MinusStyle : s.FMinusStyle;
    if (!(std::fabs(rotation) <= MaxDrawingNumber))
        return Problem(TSettingId::RotationAngle, MessageNumber(rotation, format));
    if (!(std::fabs(oblique) <= MaxObliqueAngle))
        return Problem(TSettingId::ObliqueAngle, MessageNumber(oblique, format));

    if (s.FSelectEvery < 1)
        return Problem(TSettingId::SelectEvery, std::to_string(s.FSelectEvery));
    if (s.FDecimals < 1 || s.FDecimals > 3)
        return Problem(TSettingId::Decimals, std::to_string(s.FDecimals));
    if (minusStyle < msUnderline || minusStyle > msDrawnLine)
        return Problem(TSettingId::MinusStyle, "code " + std::to_string(minusStyle));
    return CheckClearance(s);
}

std::optional<TSettingsProblem> CheckNames(const TAlturoSettings &s) {
    if (auto problem = CheckName(TSettingId::FontName, s.FFontName))
        return problem;
    if (s.FMultipleLayers == 0) {
        if (auto problem = CheckName(TSettingId::TextLayer, s.FTextLayer))
            return problem;
    } else {
        // The writer makes a layer for every band it holds, not only those it will use.
        for (std::size_t k = 0; k < s.FBands.size(); ++k)
            if (auto problem = CheckName(TSettingId::BandLayer, s.FBands[k].LayerName)) {
                problem->Band = k;
                return problem;
            }
    }
    return CheckName(TSettingId::PointsLayer, s.FPointsLayer);
}

} // namespace

std::string MessageNumber(double value, const TFormatSettings &format) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    std::string text(buffer, ec == std::errc{} ? end : buffer);
    if (const std::size_t point = text.find('.');
        point != std::string::npos && !format.DecimalSeparator.empty())
        text.replace(point, 1, format.DecimalSeparator);
    return text;
}

std::optional<TSettingsProblem> FindNameProblem(TSettingId setting, std::string_view utf8) {
    if (const auto problem = base::SymbolNameProblem(utf8))
        return Problem(setting, Quoted(utf8),
                       std::string(SettingRow(setting).Rule) + " (" + *problem + ")");
    return std::nullopt;
}

std::optional<TSettingsProblem> FindSettingsProblem(const TAlturoSettings &settings,
                                                    TSettingsScope scope) {
    auto problem = CheckNumbers(settings);
    // Names are checked after the numbers: a name is only looked at once the run could start.
    if (!problem && scope == TSettingsScope::Everything)
        problem = CheckNames(settings);
    return problem;
}

std::optional<TPointProblem> FindPointProblem(const TAlturoNodeList &points,
                                              std::int32_t selectEvery) {
    const std::size_t step = selectEvery < 1 ? 1 : static_cast<std::size_t>(selectEvery);
    for (std::size_t i = 0; i < points.size(); i += step) {
        const TAlturoNodeRef point = points[i];
        for (const auto &[name, value] : {std::pair{"northing", point.Northing},
                                          {"easting", point.Easting},
                                          {"elevation", point.Elevation}})
            if (!(std::fabs(value) <= MaxDrawingNumber))
                return TPointProblem{i, std::string(point.PointNo), name, value};
    }
    return std::nullopt;
}

std::string DescribePointProblem(const TPointProblem &problem) {
    const std::string point = problem.PointNo.empty() ? std::to_string(problem.Index + 1)
                                                      : base::PrintableText(problem.PointNo);
    return "Point No. " + point + " cannot be drawn: its " + problem.Coordinate + " " +
           MessageNumber(problem.Value) + " lies beyond ±" + MessageNumber(MaxDrawingNumber) + ".";
}
