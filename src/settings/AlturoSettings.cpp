#include "settings/AlturoSettings.h"

#include "base/Utf16.h"

#include <algorithm>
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
    FHorizontalScale = DefaultHorizontalScale;
    FPointsLayer = DefaultPointsLayer;
    FTextLayer = DefaultTextLayer;
    FMultipleLayers = 1;
    FFontName = u"ROMANS";
    FTextHeight = PlottedToDrawing(DefaultTextHeightMm, FHorizontalScale);
    FDecimalTextHeight = PlottedToDrawing(DefaultDecimalHeightMm, FHorizontalScale);
    FRotationAngle = 45.0;
    FObliqueAngle = 0.0;
    FMinusStyle = msUnderline;
    FDecimalPointStyle = dpNone;
    FDecimals = 1;
    FAnnotationStyle = asUserDefine;
    FSelectEvery = 1;
    FOverlappingLabels = olWriteAll;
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

std::int32_t TAlturoSettings::GenerateBands(std::int32_t decimals) {
    CheckBandInterval(decimals);
    const double interval = FBandInterval;
    const double unit = LastDecimalUnit(decimals);

    double start = std::floor(FMinElevation / interval) * interval;
    if (FractionalPart(FMinElevation) < 0.0)
        start -= interval;
    double end = std::ceil(FMaxElevation / interval) * interval;
    if (FractionalPart(FMaxElevation) > 0.0)
        end += interval;
    const std::int32_t count = TruncatedCount((end - start) / interval);

    FBands.clear();
    for (std::int32_t k = 0; k < count; ++k) {
        // Each bound from the start, so that no rounding error accumulates along the bands.
        const double a = start + k * interval;
        const double b = start + (k + 1) * interval;
        TColorBand band;
        band.FromElevation = a < 0.0 ? a + unit : a;
        band.ToElevation = b > 0.0 ? b - unit : b;
        band.LayerName =
            WideText(BandLayerName(FormatFixed(band.FromElevation, decimals, FormatSettings),
                                   FormatFixed(band.ToElevation, decimals, FormatSettings)));
        FBands.push_back(std::move(band));
    }
    return count;
}

void TAlturoSettings::ApplyBandRowDefaults() {
    for (std::size_t k = 0; k < FBands.size(); ++k) {
        FBands[k].Color = DefaultBandColor(static_cast<int>(k));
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
