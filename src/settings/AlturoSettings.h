// TAlturoSettings holds every option of the elevation annotation and the colour bands derived
// from the loaded points. It is the plain model under the settings panel (TAlturoText), and what
// the writer reads. Fields are public and keep their historical names.
#pragma once

#include "points/AlturoDef.h"
#include "points/FormatSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

enum TMinusStyle : std::int32_t { msUnderline = 0, msMinusSign = 1, msDrawnLine = 2 };
enum TDecimalPointStyle : std::int32_t { dpNone = 0, dpDrawComma = 1 };
enum TAnnotationStyle : std::int32_t { asUserDefine = 0, asPreset1 = 1, asPreset2 = 2, asPreset3 = 3 };

struct TPaletteEntry {
    const char *Name;
    std::uint32_t Value; // 0x00BBGGRR or a special value
};
constexpr std::uint32_t clNone = 0x1FFFFFFF;
constexpr std::uint32_t clDefault = 0x20000000;
extern const std::array<TPaletteEntry, 22> ColorPalette;
// Palette entry preselected for band row k: k below 7, k + 2 up to 19, none from 20 on.
std::optional<int> DefaultPaletteEntry(int row);
// The colour of that entry, black where there is none.
std::uint32_t DefaultBandColor(int row);

struct TPresetValues {
    double RotationAngle;
    std::int32_t MinusStyle;
    std::int32_t DecimalPointStyle;
    double ObliqueAngle;
};
// The four values a preset style fixes; nothing for "User define" or an unknown code.
std::optional<TPresetValues> PresetFor(std::int32_t annotationStyle);

class TAlturoSettings {
public:
    double FHorizontalScale = 0.0;
    std::u16string FPointsLayer;
    std::u16string FTextLayer;
    std::u16string FFontName;
    double FTextHeight = 0.0;
    double FDecimalTextHeight = 0.0;
    double FRotationAngle = 0.0;
    double FObliqueAngle = 0.0;
    std::int32_t FMinusStyle = 0;
    std::int32_t FDecimals = 0;
    std::int32_t FDecimalPointStyle = 0;
    std::int32_t FSelectEvery = 0;
    std::int32_t FMultipleLayers = 0;
    std::int32_t FAnnotationStyle = 0;

    double FBandInterval = 0.0;
    double FMinElevation = 0.0;
    double FMaxElevation = 0.0;
    TColorBandList FBands;
    std::int32_t FBandCount = 0;
    const TAlturoNodeList *FPoints = nullptr; // not owned
    std::int32_t FLayout = 0;

    TFormatSettings FormatSettings; // for band names

    virtual ~TAlturoSettings() = default;

    // The values of the untouched options panel (what a read-back of it gives).
    void SetPanelDefaults();

    // Lowest and highest elevation of FPoints; an empty or missing list gives 0 and 0.
    void FindElevationRange();

    // Rebuilds FBands from the range and FBandInterval with d decimals; returns the count (at
    // most 50; zero or less means no bands). Throws EBandIntervalError, before touching any
    // band, when the interval is zero or less or not finite.
    std::int32_t GenerateBands(std::int32_t decimals);

    // Stores the preset's four values into the fields when a preset style is chosen.
    void ApplyAnnotationStyle();
};

class EBandIntervalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
