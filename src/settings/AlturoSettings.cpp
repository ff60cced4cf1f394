#include "settings/AlturoSettings.h"

#include "base/Utf16.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t MaxBandCount = 50;

// The fractional part as the band rules see it: the value minus its truncation toward zero.
double FractionalPart(double value) {
    return value - std::trunc(value);
}

// Truncates toward zero into the band count's range; a count that is not a number is no count.
std::int32_t TruncatedCount(double count) {
    if (std::isnan(count))
        return 0;
    const double capped = std::clamp(
        std::trunc(count), double{std::numeric_limits<std::int32_t>::min()}, double{MaxBandCount});
    return static_cast<std::int32_t>(capped);
}

} // namespace

std::optional<TPresetValues> PresetFor(std::int32_t annotationStyle) {
    switch (annotationStyle) {
    case asPreset1:
        return TPresetValues{0.0, msDrawnLine, dpDrawComma, 15.0};
    case asPreset2:
        return TPresetValues{0.0, msUnderline, dpNone, 15.0};
    case asPreset3:
        return TPresetValues{15.0, msUnderline, dpNone, 0.0};
    default:
        return std::nullopt;
    }
}

double PlottedToDrawing(double millimetres, double horizontalScale) {
    return millimetres * (horizontalScale / 1000.0);
}

std::string BandLayerName(std::string_view fromText, std::string_view toText) {
    std::string name = "Elevation ";
    name.append(fromText).append(" to ").append(toText).append(" m.");
    return name;
}

std::u16string WideText(std::string_view utf8) {
    return base::Utf8ToUtf16(utf8);
}

std::u16string LayerNameFromText(std::string_view typed, std::u16string_view fallback) {
    const std::string_view name = TrimControl(typed);
    return name.empty() ? std::u16string(fallback) : WideText(name);
}

void TAlturoSettings::SetPanelDefaults() {
    const auto index = DefaultIndex;
    FHorizontalScale = DefaultHorizontalScale;
    FPointsLayer = DefaultPointsLayer;
    FTextLayer = DefaultTextLayer;
    FMultipleLayers = index(TSettingId::TextLayer);
    FFontName = WideText(FontNameItems[index(TSettingId::FontName)]);
    FTextHeight = PlottedToDrawing(DefaultTextHeightMm, FHorizontalScale);
    FDecimalTextHeight = PlottedToDrawing(DefaultDecimalHeightMm, FHorizontalScale);
    FRotationAngle = SettingRow(TSettingId::RotationAngle).Default;
    FObliqueAngle = SettingRow(TSettingId::ObliqueAngle).Default;
    FMinusStyle = index(TSettingId::MinusStyle);
    FDecimalPointStyle = index(TSettingId::DecimalPointStyle);
    FDecimals = index(TSettingId::Decimals) + 1; // the item "1 - Tenths" is one decimal
    FAnnotationStyle = index(TSettingId::AnnotationStyle);
    FSelectEvery = index(TSettingId::SelectEvery);
    FOverlappingLabels = index(TSettingId::OverlappingLabels);
    FOverlapClearance = SettingRow(TSettingId::OverlapClearance).Default;
    FBandInterval = DefaultBandInterval;
}

void TAlturoSettings::FindElevationRange() {
    if (FPoints == nullptr || FPoints->empty()) {
        FMinElevation = 0.0;
        FMaxElevation = 0.0;
        return;
    }
    const auto [lowest, highest] = std::ranges::minmax(*FPoints, {}, &TAlturoNodeRef::Elevation);
    FMinElevation = lowest.Elevation;
    FMaxElevation = highest.Elevation;
}

namespace {

double LastDecimalUnit(std::int32_t decimals) {
    return 1.0 / std::pow(10.0, decimals);
}

} // namespace

void TAlturoSettings::CheckBandInterval(std::int32_t decimals) const {
    // Dividing by such an interval once trapped; the bands the user has stay as they are.
    if (!(FBandInterval > 0.0) || !std::isfinite(FBandInterval))
        throw EBandIntervalError("Color band interval can not be zero or less than zero.");
    const double unit = LastDecimalUnit(decimals);
    if (FBandInterval < unit)
        throw EBandIntervalError("Color band interval can not be less than " +
                                 FormatFixed(unit, decimals, FormatSettings) +
                                 ", the unit of the last decimal.");
}

namespace {

// An elevation as written with `decimals` decimals, as its band compares it; not a number
// where it has no such text.
double WrittenValue(double elevation, std::int32_t decimals) {
    const auto written = WriteElevation(elevation, decimals);
    return written ? written->Value : std::numeric_limits<double>::quiet_NaN();
}

// The automatic bands lie on a grid of the interval from `start`: band k runs from
// start + k × I to start + (k + 1) × I, less one unit of the last decimal at the end away from
// zero, so that neighbours do not share a written value (zero excepted).
struct TBandGrid {
    double Start;
    double Interval;
    double Unit;
    std::int32_t Decimals;

    // Each bound from the start, so that no rounding error accumulates along the bands.
    double Lower(std::int32_t k) const {
        const double a = Start + k * Interval;
        return a < 0.0 ? a + Unit : a;
    }
    double Upper(std::int32_t k) const {
        const double b = Start + (k + 1) * Interval;
        return b > 0.0 ? b - Unit : b;
    }
    // A bound as the band rows show it, and as an elevation written with the same decimals
    // compares with it.
    double Shown(double bound) const { return WrittenValue(bound, Decimals); }
};

struct TBandSpan {
    std::int32_t First; // grid index of the first band
    std::int32_t Count;
};

// The bands from the range's rule, widened band by band until the lowest and the highest
// elevation as written fall in one: the rule alone misses a highest elevation on a multiple
// of the interval, a lowest on a negative multiple, and a range of one such elevation. The
// bands the rule makes stay, and the limit holds.
TBandSpan CoveringSpan(const TBandGrid &grid, std::int32_t count, double lowest, double highest) {
    TBandSpan span{0, count};
    if (!std::isfinite(lowest) || !std::isfinite(highest) || lowest > highest ||
        count >= MaxBandCount)
        return span;
    if (count <= 0) // one elevation on the grid: the band that holds it, below it when negative
        span = {grid.Shown(grid.Lower(0)) <= lowest ? 0 : -1, 1};
    while (span.Count < MaxBandCount && grid.Shown(grid.Lower(span.First)) > lowest) {
        --span.First;
        ++span.Count;
    }
    while (span.Count < MaxBandCount &&
           grid.Shown(grid.Upper(span.First + span.Count - 1)) < highest)
        ++span.Count;
    return span;
}

} // namespace

std::optional<TWrittenElevation> WriteElevation(double elevation, std::int32_t decimals) {
    // The widest fixed text of a double: 309 whole digits, the point, the decimals.
    std::string text(static_cast<std::size_t>(std::max(decimals, 0)) + 320, '\0');
    const auto [end, ec] = std::to_chars(text.data(), text.data() + text.size(),
                                         std::fabs(elevation), std::chars_format::fixed, decimals);
    if (ec != std::errc{})
        return std::nullopt;
    text.resize(static_cast<std::size_t>(end - text.data()));
    double rounded = std::numeric_limits<double>::quiet_NaN(); // "inf" and "nan" match no band
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    const double sign = elevation > 0 ? 1.0 : (elevation < 0 ? -1.0 : 0.0);
    return TWrittenElevation{std::move(text), rounded * sign};
}

std::int32_t TAlturoSettings::GenerateBands(std::int32_t decimals) {
    CheckBandInterval(decimals);
    const double interval = FBandInterval;

    double start = std::floor(FMinElevation / interval) * interval;
    if (FractionalPart(FMinElevation) < 0.0)
        start -= interval;
    double end = std::ceil(FMaxElevation / interval) * interval;
    if (FractionalPart(FMaxElevation) > 0.0)
        end += interval;
    const std::int32_t ruled = TruncatedCount((end - start) / interval);

    const TBandGrid grid{start, interval, LastDecimalUnit(decimals), decimals};
    const bool noPoints = FPoints == nullptr || FPoints->empty();
    const TBandSpan span = noPoints
                               ? TBandSpan{0, ruled}
                               : CoveringSpan(grid, ruled, WrittenValue(FMinElevation, decimals),
                                              WrittenValue(FMaxElevation, decimals));

    FBands.clear();
    for (std::int32_t k = span.First; k < span.First + span.Count; ++k) {
        TColorBand band;
        band.FromElevation = grid.Lower(k);
        band.ToElevation = grid.Upper(k);
        band.LayerName =
            WideText(BandLayerName(FormatFixed(band.FromElevation, decimals, FormatSettings),
                                   FormatFixed(band.ToElevation, decimals, FormatSettings)));
        FBands.push_back(std::move(band));
    }
    return span.Count;
}

void TAlturoSettings::ApplyBandRowDefaults() {
    for (std::size_t k = 0; k < FBands.size(); ++k) {
        FBands[k].Color = DefaultBandColor(static_cast<int>(k));
        for (double *bound : {&FBands[k].FromElevation, &FBands[k].ToElevation})
            if (const auto shown = WriteElevation(*bound, FDecimals))
                *bound = shown->Value;
        if (FMultipleLayers == 0)
            FBands[k].LayerName = FTextLayer;
    }
}

void TAlturoSettings::ApplyAnnotationStyle() {
    const auto preset = PresetFor(FAnnotationStyle);
    if (!preset)
        return;
    FRotationAngle = preset->RotationAngle;
    FMinusStyle = preset->MinusStyle;
    FDecimalPointStyle = preset->DecimalPointStyle;
    FObliqueAngle = preset->ObliqueAngle;
}
