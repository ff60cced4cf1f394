/*
 * Checks the band, palette and text helpers of the settings object without any widgets.
 * FindElevationRange takes the lowest and highest elevation from FPoints. GenerateBands then uses
 * that range and FBandInterval to fill FBands with bounds and layer names and returns their count,
 * leaving colours at 0 until ApplyBandRowDefaults runs. Other tests pin the panel defaults, the
 * effect of the annotation presets, the 22-entry colour palette with its lookups, and UTF-8 to
 * UTF-16 conversion.
 */
#include "settings/AlturoSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// One expected band: its lower bound, its upper bound and the layer name built from them.
struct ExpectedBand {
    double From;
    double To;
    std::u16string Layer;
};

// A parameter set: the lowest and highest elevation, given as two points, then the interval, the
// number of decimals and the bands expected.
struct BandCase {
    const char *Name;
    double Min;
    double Max;
    double Interval;
    int Decimals;
    std::vector<ExpectedBand> Bands;
};

class GenerateBandsTest : public ::testing::TestWithParam<BandCase> {};

// The range is passed in as two points so that FindElevationRange is exercised too, instead of
// setting FMinElevation and FMaxElevation directly.
TEST_P(GenerateBandsTest, BoundsAndNames) {
    const BandCase &c = GetParam();
    const TAlturoNodeList points = {{"1", 0, 0, c.Min, ""}, {"2", 0, 0, c.Max, ""}};
    TAlturoSettings settings;
    settings.FPoints = &points;
    settings.FindElevationRange();
    settings.FBandInterval = c.Interval;

    const auto count = settings.GenerateBands(c.Decimals);

    ASSERT_EQ(count, static_cast<int>(c.Bands.size()));
    ASSERT_EQ(settings.FBands.size(), c.Bands.size());
    for (std::size_t k = 0; k < c.Bands.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(settings.FBands[k].FromElevation, c.Bands[k].From, 1e-9);
        EXPECT_NEAR(settings.FBands[k].ToElevation, c.Bands[k].To, 1e-9);
        EXPECT_EQ(settings.FBands[k].LayerName, c.Bands[k].Layer);
        EXPECT_EQ(settings.FBands[k].Color, 0u) << "colours come from the band rows";
    }
}

// Bands start on a multiple of the interval. Each upper bound lies one unit of the last decimal
// below the next start: 100 to 104.999 at three decimals, 10.0 to 14.9 at one. Below zero the
// shift goes the other way: a band ends on the multiple and starts one unit above the multiple
// beneath, as in -19.999 to -15.000. Fractional extremes gain one more band: 100.2 to 103.7 gets a
// second band from 105, and -12.3 gets one from -19.999, while the whole-number ranges 100 to 103
// and -10 to -2 do not.
INSTANTIATE_TEST_SUITE_P(
    Cases, GenerateBandsTest,
    ::testing::Values(
        BandCase{"FractionsWidenTheTop",
                 100.2,
                 103.7,
                 5,
                 3,
                 {{100.0, 104.999, u"Elevation 100.000 to 104.999 m."},
                  {105.0, 109.999, u"Elevation 105.000 to 109.999 m."}}},
        BandCase{
            "IntegerRange", 100, 103, 5, 3, {{100.0, 104.999, u"Elevation 100.000 to 104.999 m."}}},
        BandCase{"NegativeRange",
                 -12.3,
                 -2.1,
                 5,
                 3,
                 {{-19.999, -15.0, u"Elevation -19.999 to -15.000 m."},
                  {-14.999, -10.0, u"Elevation -14.999 to -10.000 m."},
                  {-9.999, -5.0, u"Elevation -9.999 to -5.000 m."},
                  {-4.999, 0.0, u"Elevation -4.999 to 0.000 m."}}},
        BandCase{"ZeroLiesInTwoBands",
                 -3.5,
                 2.5,
                 5,
                 3,
                 {{-9.999, -5.0, u"Elevation -9.999 to -5.000 m."},
                  {-4.999, 0.0, u"Elevation -4.999 to 0.000 m."},
                  {0.0, 4.999, u"Elevation 0.000 to 4.999 m."},
                  {5.0, 9.999, u"Elevation 5.000 to 9.999 m."}}},
        BandCase{"AllPointsOnOneInteger",
                 100,
                 100,
                 5,
                 3,
                 {{100.0, 104.999, u"Elevation 100.000 to 104.999 m."}}},
        BandCase{"HighestOnAMultipleOfTheInterval",
                 12,
                 20,
                 5,
                 1,
                 {{10.0, 14.9, u"Elevation 10.0 to 14.9 m."},
                  {15.0, 19.9, u"Elevation 15.0 to 19.9 m."},
                  {20.0, 24.9, u"Elevation 20.0 to 24.9 m."}}},
        BandCase{"LowestOnANegativeMultipleOfTheInterval",
                 -10,
                 -2,
                 5,
                 3,
                 {{-14.999, -10.0, u"Elevation -14.999 to -10.000 m."},
                  {-9.999, -5.0, u"Elevation -9.999 to -5.000 m."},
                  {-4.999, 0.0, u"Elevation -4.999 to 0.000 m."}}},
        BandCase{"OneDecimal",
                 100.2,
                 103.7,
                 5,
                 1,
                 {{100.0, 104.9, u"Elevation 100.0 to 104.9 m."},
                  {105.0, 109.9, u"Elevation 105.0 to 109.9 m."}}},
        BandCase{"TwoDecimalsSmallInterval",
                 0.25,
                 0.4,
                 0.5,
                 2,
                 {{0.0, 0.49, u"Elevation 0.00 to 0.49 m."},
                  {0.5, 0.99, u"Elevation 0.50 to 0.99 m."}}}),
    [](const auto &info) { return std::string(info.param.Name); });

// Every elevation of a file, rounded as the writer rounds it, finds a band as the band rows give
// them back, up to the limit of 50 bands.
TEST(GenerateBands, EveryElevationAsWrittenLandsInABand) {
    // Each case gives the elevations as read, the interval, the decimals, the expected band count,
    // and the elevations expected to fall outside every band because the count stops at 50.
    const struct {
        const char *Name;
        std::vector<double> Elevations;
        double Interval;
        int Decimals;
        int Bands;
        std::vector<double> Outside; // beyond the fiftieth band
    } cases[] = {
        {"highest a multiple", {12.0, 14.0, 20.0}, 5, 3, 3, {}},
        {"rounding up to a multiple", {12.0, 19.96, 20.0}, 5, 1, 3, {}},
        {"rounding up to the highest", {12.0, 19.96, 19.99}, 5, 1, 3, {}},
        {"one whole elevation", {100.0, 100.0}, 5, 1, 1, {}},
        {"one negative whole elevation", {-10.0}, 5, 1, 1, {}},
        {"zero only", {0.0}, 5, 2, 1, {}},
        {"negative range", {-12.3, -2.1}, 5, 3, 4, {}},
        {"negative multiples", {-20.0, -10.0, -5.0}, 5, 1, 4, {}},
        {"rounding down to a negative multiple", {-9.96, -5.0}, 5, 1, 2, {}},
        {"across zero", {-5.0, 0.0, 5.0}, 5, 1, 4, {}},
        {"small interval", {1.0, 1.5, 2.0}, 0.5, 2, 3, {}},
        {"an interval of a tenth", {0.3, 0.45, 0.6, 0.7}, 0.1, 1, 6, {}},
        {"fifty bands with the highest", {0.0, 245.0}, 5, 1, 50, {}},
        {"the limit", {0.0, 120.0, 250.0, 300.0}, 5, 1, 50, {250.0, 300.0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TAlturoNodeList points;
        for (const double elevation : c.Elevations)
            points.push_back(TAlturoNode{"1", 0, 0, elevation, ""});
        TAlturoSettings settings;
        settings.FPoints = &points;
        settings.FDecimals = c.Decimals;
        settings.FBandInterval = c.Interval;
        // The range is found after FDecimals and FBandInterval are set. The count is checked
        // before ApplyBandRowDefaults, and membership is checked after it.
        settings.FindElevationRange();
        EXPECT_EQ(settings.GenerateBands(c.Decimals), c.Bands);
        settings.ApplyBandRowDefaults();
        for (const double elevation : c.Elevations) {
            // Membership is tested on the value as written at the given decimals, not the raw one.
            // At one decimal, 19.96 becomes 20.0, which needs the third band 20.0 to 24.9, and
            // -9.96 becomes -10.0, which belongs to the band ending at -10.0.
            const double written = WriteElevation(elevation, c.Decimals)->Value;
            const bool inBand = std::ranges::any_of(settings.FBands, [&](const TColorBand &band) {
                return band.FromElevation <= written && written <= band.ToElevation;
            });
            // An elevation should land in a band exactly when it is not listed in Outside. Fifty
            // bands of 5 from 0 end at 249.9, so 250 and 300 find none.
            EXPECT_EQ(inBand, !std::ranges::count(c.Outside, elevation)) << elevation;
        }
    }
}

// The name formats its bounds with the settings' decimal separator, and 1000,0 shows that no
// thousands separator is inserted even though one is set.
TEST(GenerateBands, NamesUseTheRegionalDecimalSeparator) {
    TAlturoSettings settings;
    settings.FormatSettings.DecimalSeparator = ",";
    settings.FormatSettings.ThousandSeparator = ".";
    settings.FMinElevation = 1000.2;
    settings.FMaxElevation = 1003.0;
    settings.FBandInterval = 5;

    ASSERT_EQ(settings.GenerateBands(1), 1);
    EXPECT_EQ(settings.FBands[0].LayerName, u"Elevation 1000,0 to 1004,9 m.");
}

// The range 0 to 1000 at 0.1 would need ten thousand bands, but only the first 50 are made. Each
// lower bound is k times the interval, so band 49 starts at exactly 49 * 0.1. When the interval
// equals the unit of the last decimal, a band's two bounds print alike.
TEST(GenerateBands, AtMostFiftyBandsEachBoundTakenFromTheStart) {
    TAlturoSettings settings;
    settings.FMinElevation = 0.0;
    settings.FMaxElevation = 1000.0;
    settings.FBandInterval = 0.1;

    ASSERT_EQ(settings.GenerateBands(1), 50);
    ASSERT_EQ(settings.FBands.size(), 50u);
    // Adding 0.1 forty-nine times drifts off 4.9; the bounds must not.
    EXPECT_EQ(settings.FBands[49].FromElevation, 49 * 0.1);
    EXPECT_EQ(settings.FBands[49].LayerName, u"Elevation 4.9 to 4.9 m.");
}

// A span of 2e300 divided by 0.001 is far beyond any integer type, yet the count comes out as 50.
TEST(GenerateBands, RangeTooWideForAnIntegerIsStillCapped) {
    TAlturoSettings settings;
    settings.FMinElevation = -1e300;
    settings.FMaxElevation = 1e300;
    settings.FBandInterval = 0.001;
    EXPECT_EQ(settings.GenerateBands(3), 50);
}

// Each case must throw EBandIntervalError before FBands is touched, so the one band pushed
// beforehand survives. NaN and infinity get the same message as zero and negative values. A
// positive interval below the unit of the last decimal gets the second message: 0.009 at two
// decimals is under 0.01.
TEST(GenerateBands, BadIntervalFailsBeforeTouchingTheBands) {
    const char *const zero = "Color band interval can not be zero or less than zero.";
    const struct {
        double Interval;
        int Decimals;
        const char *Message;
    } cases[] = {
        {0.0, 3, zero},
        {-0.0, 3, zero},
        {-5.0, 3, zero},
        {std::numeric_limits<double>::quiet_NaN(), 3, zero},
        {std::numeric_limits<double>::infinity(), 3, zero},
        // Narrower than the last decimal: bands of one name, running backwards.
        {1e-10, 1, "Color band interval can not be less than 0.1, the unit of the last decimal."},
        {0.009, 2, "Color band interval can not be less than 0.01, the unit of the last decimal."},
        {4.9e-324, 3,
         "Color band interval can not be less than 0.001, the unit of the last decimal."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Interval);
        TAlturoSettings settings;
        settings.FMinElevation = 100.2;
        settings.FMaxElevation = 103.7;
        // A band already in the list shows whether a failing call clears it.
        settings.FBands.push_back(TColorBand{0x0000FF, 1.0, 2.0, u"kept"});
        settings.FBandInterval = c.Interval;
        try {
            settings.GenerateBands(c.Decimals);
            ADD_FAILURE() << "no error";
        } catch (const EBandIntervalError &e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
        ASSERT_EQ(settings.FBands.size(), 1u);
        EXPECT_EQ(settings.FBands[0].LayerName, u"kept");
    }
}

// The lowest point is listed second and the highest third, so the result does not depend on the
// points' order.
TEST(FindElevationRange, LowestAndHighestOfThePoints) {
    const TAlturoNodeList points = {
        {"1", 0, 0, 12.5, ""}, {"2", 0, 0, -3.25, ""}, {"3", 0, 0, 40.0, ""}, {"4", 0, 0, 7, ""}};
    TAlturoSettings settings;
    settings.FPoints = &points;
    settings.FindElevationRange();
    EXPECT_EQ(settings.FMinElevation, -3.25);
    EXPECT_EQ(settings.FMaxElevation, 40.0);
}

// An empty list and a null pointer give the same result: the earlier 5 and 9 become 0 and 0 and no
// band is made, although one point at 0.0 gives one band in the table above.
TEST(FindElevationRange, NoPointsGiveZeroAndZeroAndNoBands) {
    const TAlturoNodeList empty;
    for (const TAlturoNodeList *points : {&empty, static_cast<const TAlturoNodeList *>(nullptr)}) {
        TAlturoSettings settings;
        settings.FMinElevation = 5;
        settings.FMaxElevation = 9;
        settings.FPoints = points;
        settings.FindElevationRange();
        EXPECT_EQ(settings.FMinElevation, 0.0);
        EXPECT_EQ(settings.FMaxElevation, 0.0);
        settings.FBandInterval = 5;
        EXPECT_EQ(settings.GenerateBands(1), 0);
    }
}

// An untouched panel's ReadSettings is compared against these values in the panel tests.
TEST(PanelDefaults, AreWhatTheUntouchedPanelReadsBack) {
    TAlturoSettings settings;
    settings.SetPanelDefaults();
    EXPECT_EQ(settings.FHorizontalScale, 1000.0);
    EXPECT_EQ(settings.FPointsLayer, u"Points");
    EXPECT_EQ(settings.FTextLayer, u"AlturoText");
    EXPECT_EQ(settings.FFontName, u"ROMANS");
    EXPECT_DOUBLE_EQ(settings.FTextHeight, 1.8);
    EXPECT_DOUBLE_EQ(settings.FDecimalTextHeight, 1.2);
    EXPECT_EQ(settings.FRotationAngle, 45.0);
    EXPECT_EQ(settings.FObliqueAngle, 0.0);
    EXPECT_EQ(settings.FMinusStyle, msUnderline);
    EXPECT_EQ(settings.FDecimals, 1);
    EXPECT_EQ(settings.FDecimalPointStyle, dpNone);
    EXPECT_EQ(settings.FSelectEvery, 1);
    EXPECT_EQ(settings.FMultipleLayers, 1);
    EXPECT_EQ(settings.FAnnotationStyle, asUserDefine);
    EXPECT_EQ(settings.FBandInterval, 5.0);
}

// The plotted height is scaled by scale / 1000: 1.8 at scale 500 gives 1.8 × 500 / 1000 = 0.9, and
// at 2000 it gives 3.6.
TEST(PanelDefaults, HeightsFollowTheScale) {
    EXPECT_DOUBLE_EQ(PlottedToDrawing(1.8, 500), 0.9);
    EXPECT_DOUBLE_EQ(PlottedToDrawing(1.2, 500), 0.6);
    EXPECT_DOUBLE_EQ(PlottedToDrawing(1.8, 2000), 3.6);
}

// Each preset overwrites the rotation, minus style, decimal point style and oblique angle with its
// own fixed values. User define and an unknown style value of -1 leave the starting 33, minus
// sign, draw comma and -7 as they were.
TEST(Presets, FixFourSettingsAndUserDefineChangesNothing) {
    struct Case {
        std::int32_t Style;
        double Rotation;
        std::int32_t Minus;
        std::int32_t DecimalPoint;
        double Oblique;
    };
    const Case cases[] = {
        {asPreset1, 0, msDrawnLine, dpDrawComma, 15},
        {asPreset2, 0, msUnderline, dpNone, 15},
        {asPreset3, 15, msUnderline, dpNone, 0},
        {asUserDefine, 33, msMinusSign, dpDrawComma, -7},
        {-1, 33, msMinusSign, dpDrawComma, -7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Style);
        TAlturoSettings settings;
        settings.FRotationAngle = 33;
        settings.FMinusStyle = msMinusSign;
        settings.FDecimalPointStyle = dpDrawComma;
        settings.FObliqueAngle = -7;
        settings.FAnnotationStyle = c.Style;
        settings.ApplyAnnotationStyle();
        EXPECT_EQ(settings.FRotationAngle, c.Rotation);
        EXPECT_EQ(settings.FMinusStyle, c.Minus);
        EXPECT_EQ(settings.FDecimalPointStyle, c.DecimalPoint);
        EXPECT_EQ(settings.FObliqueAngle, c.Oblique);
    }
}

// The palette has 22 entries, and the last two are the special clNone and clDefault. Red is
// 0x0000FF and Yellow 0x00FFFF, so red sits in the low byte.
TEST(Palette, EntriesAndRowDefaults) {
    ASSERT_EQ(ColorPalette.size(), 22u);
    EXPECT_STREQ(ColorPalette[9].Name, "Red");
    EXPECT_EQ(ColorPalette[9].Value, 0x0000FFu);
    EXPECT_STREQ(ColorPalette[17].Name, "Sky Blue");
    EXPECT_EQ(ColorPalette[17].Value, 0xF0CAA6u);
    EXPECT_EQ(ColorPalette[20].Value, clNone);
    EXPECT_EQ(ColorPalette[21].Value, clDefault);

    struct Row {
        int Index;
        const char *Name; // nullptr: no entry, black
    };
    // Band row 7 defaults to palette entry 9 (Red), so row and entry indices differ; rows 20 and
    // 49 map to no entry and default to black.
    const Row rows[] = {{0, "Black"}, {1, "Maroon"},   {6, "Teal"},   {7, "Red"},   {13, "White"},
                        {18, "None"}, {19, "Default"}, {20, nullptr}, {49, nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Index);
        const auto entry = DefaultPaletteEntry(row.Index);
        if (row.Name == nullptr) {
            EXPECT_FALSE(entry.has_value());
            EXPECT_EQ(DefaultBandColor(row.Index), 0x000000u);
        } else {
            ASSERT_TRUE(entry.has_value());
            EXPECT_STREQ(ColorPalette[*entry].Name, row.Name);
            EXPECT_EQ(DefaultBandColor(row.Index), ColorPalette[*entry].Value);
        }
    }
}

// Name lookup ignores case but needs the whole name: "RED" finds entry 9, while "Re" and the empty
// string find nothing. PaletteName goes from a value back to its name, and a value outside the
// palette has none.
TEST(Palette, NamesAndValuesLookUp) {
    EXPECT_EQ(FindPaletteEntry("money green"), 16);
    EXPECT_EQ(FindPaletteEntry("RED"), 9);
    EXPECT_FALSE(FindPaletteEntry("Re").has_value());
    EXPECT_FALSE(FindPaletteEntry("").has_value());
    EXPECT_EQ(PaletteName(0x00FFFF), "Yellow");
    EXPECT_FALSE(PaletteName(0x123456).has_value());
}

// With the panel defaults of interval 5 and one decimal, the range 0.5 to 49.0 gives ten bands
// from 0.0 to 49.9. Band 7 covers 35.0 to 39.9 and takes Red from its row. After FMultipleLayers
// is set to 0 and the defaults are applied again, band 7 is named after the single text layer
// instead.
TEST(BandRowDefaults, ColoursByRowAndTheTextLayerInSingleLayerMode) {
    TAlturoSettings settings;
    settings.SetPanelDefaults();
    settings.FMinElevation = 0.5;
    settings.FMaxElevation = 49.0;
    ASSERT_EQ(settings.GenerateBands(1), 10);

    settings.ApplyBandRowDefaults();
    EXPECT_EQ(settings.FBands[7].Color, 0x0000FFu); // Red
    EXPECT_EQ(settings.FBands[7].LayerName, u"Elevation 35.0 to 39.9 m.");

    settings.FMultipleLayers = 0;
    settings.ApplyBandRowDefaults();
    EXPECT_EQ(settings.FBands[7].LayerName, u"AlturoText");
}

// Valid UTF-8 converts to the same characters in UTF-16, with a four-byte sequence becoming a
// surrogate pair. A byte that cannot start a sequence turns into U+FFFD and leaves its neighbours
// intact.
TEST(WideText, ConvertsUtf8AndReplacesWhatIsNotUtf8) {
    EXPECT_EQ(WideText("Points"), u"Points");
    EXPECT_EQ(WideText("\xe0\xb8\xa3\xe0\xb8\xb0"), u"\u0e23\u0e30"); // Thai
    EXPECT_EQ(WideText("\xf0\x9f\x98\x80"), u"\U0001F600");           // surrogate pair
    EXPECT_EQ(WideText("a\xff"
                       "b"),
              u"a\uFFFDb"); // a stray byte
}

} // namespace
