// TAlturoSettings holds every option of the elevation annotation and the colour bands derived
// from the loaded points. It is the plain model under the settings panel (TAlturoText), and what
// the writer reads. Fields are public, named as the panel's read-back and the writer know them.
#pragma once

#include "points/AlturoNodeList.h"
#include "points/FormatSettings.h"
#include "points/PointLayout.h"
#include "settings/ColorPalette.h"
#include "settings/SettingsTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

enum TMinusStyle : std::int32_t { msUnderline = 0, msMinusSign = 1, msDrawnLine = 2 };
enum TDecimalPointStyle : std::int32_t { dpNone = 0, dpDrawComma = 1 };
enum TAnnotationStyle : std::int32_t {
    asUserDefine = 0,
    asPreset1 = 1,
    asPreset2 = 2,
    asPreset3 = 3
};
// What the writer does with a label that would collide with one already written.
enum TOverlappingLabels : std::int32_t { olWriteAll = 0, olTurnToFit = 1, olLeaveOut = 2 };

// Item texts of the panel's choice lists; a setting's code is the index of its item (the
// decimals code is the index + 1).
inline constexpr std::array<const char *, 4> AnnotationStyleItems = {
    "User define", "Preset style #1", "Preset style #2", "Preset style #3"};
inline constexpr std::array<const char *, 2> TextLayerItems = {"Single layer", "Multiple layers"};
inline constexpr std::array<const char *, 2> FontNameItems = {"ISOCT", "ROMANS"};
inline constexpr std::array<const char *, 2> MinusStyleItems = {"Underline", "Minus sign"};
inline constexpr std::array<const char *, 3> DecimalsItems = {"1 - Tenths", "2 - Hundredths",
                                                              "3 - Thousandths"};
inline constexpr std::array<const char *, 2> DecimalPointItems = {"None", "Draw comma"};
inline constexpr std::array<const char *, 3> OverlappingLabelsItems = {"Write all", "Turn to fit",
                                                                       "Leave out"};

// What the panel falls back to when an edit is left blank.
inline constexpr double DefaultHorizontalScale = SettingRow(TSettingId::HorizontalScale).Default;
inline constexpr double DefaultTextHeightMm = SettingRow(TSettingId::TextHeight).Default;
inline constexpr double DefaultDecimalHeightMm = SettingRow(TSettingId::DecimalTextHeight).Default;
inline constexpr double DefaultBandInterval = SettingRow(TSettingId::BandInterval).Default;
inline constexpr std::u16string_view DefaultPointsLayer =
    SettingRow(TSettingId::PointsLayer).DefaultName;
// The one layer of the single-layer mode; not a setting of its own.
inline constexpr char16_t DefaultTextLayer[] = u"AlturoText";

struct TPresetValues {
    double RotationAngle;
    std::int32_t MinusStyle;
    std::int32_t DecimalPointStyle;
    double ObliqueAngle;
};
// The four values a preset style fixes; nothing for "User define" or an unknown code.
std::optional<TPresetValues> PresetFor(std::int32_t annotationStyle);

// A height in plotted millimetres as drawing units at the scale 1 : horizontalScale.
double PlottedToDrawing(double millimetres, double horizontalScale);

// An elevation as the writer writes it: its absolute value in fixed notation with `decimals`
// decimals and a full stop whatever the locale, and that text read back with the elevation's
// sign, the value that picks its colour band. Nothing where the value has no such text.
struct TWrittenElevation {
    std::string Text;
    double Value = 0.0;
};
std::optional<TWrittenElevation> WriteElevation(double elevation, std::int32_t decimals);

// "Elevation <from> to <to> m.", the name a band row gives its layer.
std::string BandLayerName(std::string_view fromText, std::string_view toText);

// UTF-8 to the UTF-16 that layer and font names are held in; an invalid sequence becomes U+FFFD.
std::u16string WideText(std::string_view utf8);

// A layer name as typed into an edit or on the command line, read by the one rule every name
// follows: blanks and control characters at both ends removed; `fallback` where nothing is left.
std::u16string LayerNameFromText(std::string_view typed, std::u16string_view fallback = {});

class EBandIntervalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
    // A code outside the list means "Write all", as a typed text that names no item does.
    std::int32_t FOverlappingLabels = olWriteAll;
    // In plotted millimetres: labels, or a label and a point, closer than this collide too.
    double FOverlapClearance = 0.0;

    double FBandInterval = 0.0;
    double FMinElevation = 0.0;
    double FMaxElevation = 0.0;
    TColorBandList FBands;
    std::int32_t FBandCount = 0;
    const TAlturoNodeList *FPoints = nullptr; // not owned
    TPointLayout FLayout = plPNEZD;

    TFormatSettings FormatSettings; // for band names

    virtual ~TAlturoSettings() = default;

    // The values of the untouched options panel (what a read-back of it gives).
    void SetPanelDefaults();

    // Lowest and highest elevation of FPoints; an empty or missing list gives 0 and 0.
    void FindElevationRange();

    // Rebuilds FBands from the range and FBandInterval with d decimals; returns the count (at
    // most 50; zero or less means no bands). When FPoints holds points, the bands cover both
    // ends of the range as they are written with d decimals. Throws EBandIntervalError,
    // before touching any band, when CheckBandInterval refuses the interval.
    std::int32_t GenerateBands(std::int32_t decimals);

    // Throws EBandIntervalError when FBandInterval cannot make bands with d decimals: zero or
    // less, not a finite number, or less than the unit of the last decimal (bands that narrow
    // would all have the same name and run backwards).
    void CheckBandInterval(std::int32_t decimals) const;

    // What the band rows of the automatic mode give the bands on read-back, for callers without
    // a panel: each band the default colour of its row, its bounds as the rows show them with
    // FDecimals decimals, and in single-layer mode FTextLayer as its layer.
    void ApplyBandRowDefaults();

    // Stores the preset's four values into the fields when a preset style is chosen.
    void ApplyAnnotationStyle();
};
