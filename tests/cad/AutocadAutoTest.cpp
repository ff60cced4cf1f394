// The writer against the built-in drawing server: what the drawing holds after a run, and, where
// the form of a call matters, the automation trace of the run.
#include "WriterFixture.h"

#include "automation/OleError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using drawing::TEntity;
using drawing::TEntityKind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Angles in the drawing are read back in radians, so expected degrees are converted with this, as
// in 15 * Pi / 180 for the preset's 15 degrees.
constexpr double Pi = 3.14159265358979;
// Tolerance for coordinates and angles that the writer should reproduce exactly up to
// floating-point rounding.
constexpr double Near = 1e-9;

// Builds a colour band field by field: the elevation range, the colour value that ColorToAci turns
// into the entity colour (0x0000FF gives 1), and the layer its texts go to.
TColorBand Band(double from, double to, std::uint32_t color, std::u16string layer) {
    TColorBand band;
    band.FromElevation = from;
    band.ToElevation = to;
    band.Color = color;
    band.LayerName = std::move(layer);
    return band;
}

// Adds to WriterFixture a record of each progress percentage the writer reports and an optional
// automation trace of a run; each test then reads these with the helpers below.
class Writer : public WriterFixture {
protected:
    void SetUp() override {
        WriterFixture::SetUp();
        // The percentage comes by reference, but it is only recorded here. The list grows across
        // runs within one test until it is cleared or the fixture is set up again.
        Auto.OnProgress = [this](TAutocadAuto &, std::int32_t &percent) {
            Progress.push_back(percent);
        };
    }

    // Bands as given, all of them in use.
    void UseBands(TColorBandList bands) {
        // The count must follow the list, because the writer looks only at the first FBandCount
        // bands. A count of 1 ignores the second band, and a count past the list stops at its end.
        Settings.FBands = std::move(bands);
        Settings.FBandCount = static_cast<std::int32_t>(Settings.FBands.size());
    }

    // The trace stream is installed only for this run and reset to nullptr afterwards, so calls
    // made by runs that use FireToAutocad directly go untraced.
    void FireTraced() {
        automation::SetCallTrace(&Trace);
        Auto.FireToAutocad();
        automation::SetCallTrace(nullptr);
    }

    // The call forms of the trace from the first point on (after style and layers).
    std::vector<std::string> PointCalls() const {
        // Each trace line is reduced to its call form. Collecting starts at the first AddText, the
        // first call made for a point, so the style and layer set-up is left out. Once started it
        // never stops, so with several points every point's calls are counted.
        std::vector<std::string> forms;
        std::istringstream in(Trace.str());
        bool inPoints = false;
        for (std::string line; std::getline(in, line);) {
            const std::string form = CallForm(line);
            inPoints = inPoints || form.starts_with("ModelSpace get AddText");
            if (inPoints)
                forms.push_back(form);
        }
        return forms;
    }

    std::vector<std::string> TextStrings() const {
        std::vector<std::string> texts;
        for (const TEntity &e : Entities(TEntityKind::Text))
            texts.push_back(e.Text);
        return texts;
    }
    // The names given to the layer collection's "Add", in order.
    std::vector<std::string> LayersAdded() const {
        // Captures the quoted name passed to a Layers object's Add. The \w+ accepts both "get" and
        // "method", and the trace holds both forms. The \d+ matches the object number after '#'.
        // The pattern is static, so it is compiled once.
        static const std::regex add(R"re(Layers#\d+ \w+ Add\(VT_BSTR "([^"]*)"\))re");
        std::vector<std::string> names;
        const std::string text = Trace.str();
        for (std::sregex_iterator it(text.begin(), text.end(), add), end; it != end; ++it)
            names.push_back((*it)[1].str());
        return names;
    }
    // An entity's Layer is an index into the drawing's layer table; this returns that layer's
    // name.
    std::string LayerOf(const TEntity &e) const { return Drawing().Layers()[e.Layer].Name; }

    std::vector<std::int32_t> Progress;
    std::ostringstream Trace;
};

// Compares each coordinate separately within Near, so a failure names the axis that differs.
void ExpectPoint(const drawing::TPoint3 &actual, double x, double y, double z) {
    EXPECT_NEAR(actual.X, x, Near);
    EXPECT_NEAR(actual.Y, y, Near);
    EXPECT_NEAR(actual.Z, z, Near);
}

} // namespace

// The costliest point: both texts, a band, a comma stroke and a drawn minus line, in the order,
// kinds and argument types of the member table.
TEST_F(Writer, CallsTheMemberTableInOrderWithItsTypes) {
    // -1.25 with two decimals needs a whole part and a decimal part. The drawn minus style and the
    // drawn comma each add a line, and the band from -5 to 0 adds a layer and a colour. Together
    // they make the most calls one point can take.
    Settings.FDecimals = 2;
    Settings.FMinusStyle = msDrawnLine;
    Settings.FDecimalPointStyle = dpDrawComma;
    UseBands({Band(-5, 0, 0x0000FF, u"Minus")});
    Nodes = {Node(1000, 500, -1.25)};
    FireTraced();

    // Here the whole trace is kept, set-up included, so the style and layer calls before the point
    // are checked as well.
    std::vector<std::string> all;
    std::istringstream in(Trace.str());
    for (std::string line; std::getline(in, line);)
        all.push_back(CallForm(line));
    const std::vector<std::string> expected = {
        "Application put visible VT_BOOL",
        "Application get ActiveDocument",
        "Document get ModelSpace",
        "Document get TextStyles",
        "TextStyles get Add VT_BSTR",
        "TextStyle put FontFile VT_BSTR",
        "TextStyle put Height VT_I1",
        "Document get Layers",
        "Layers get Add VT_BSTR",
        "Document get Layers",
        "Layers method Add VT_BSTR",
        // the whole part: by reference, as no sign is added to it
        "ModelSpace get AddText VT_BYREF|VT_BSTR VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8 VT_R8",
        "Text put HorizontalAlignment VT_I1",
        "Text put StyleName VT_BSTR",
        "Text put Rotation VT_R8",
        "Text put ObliqueAngle VT_R8",
        "Text put TextAlignmentPoint VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8",
        "Text put InsertionPoint VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8",
        "Text put Color VT_I4",
        "Text put Layer VT_BSTR",
        "Text method Update",
        // the decimal part
        "ModelSpace get AddText VT_BYREF|VT_BSTR VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8 VT_R8",
        "Text put HorizontalAlignment VT_I1",
        "Text put VerticalAlignment VT_I1",
        "Text put Rotation VT_R8",
        "Text put ObliqueAngle VT_R8",
        "Text get Layer",
        "Text put Layer VT_BYREF|VT_VARIANT VT_BSTR",
        "Text put StyleName VT_BSTR",
        "Text put TextAlignmentPoint VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8",
        "Text put InsertionPoint VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8",
        "Text get Color",
        "Text put Color VT_BYREF|VT_VARIANT VT_I4",
        "Text method Update",
        // the point
        "ModelSpace get AddPoint VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8",
        "Point put Layer VT_BSTR",
        // comma stroke, then the drawn minus line
        "ModelSpace get AddLine VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8 VT_BYREF|VT_VARIANT "
        "VT_ARRAY|VT_R8",
        "Text get Layer",
        "Line put Layer VT_BYREF|VT_VARIANT VT_BSTR",
        "Text get Color",
        "Line put Color VT_BYREF|VT_VARIANT VT_I4",
        "ModelSpace get AddLine VT_BYREF|VT_VARIANT VT_ARRAY|VT_R8 VT_BYREF|VT_VARIANT "
        "VT_ARRAY|VT_R8",
        "Text get Layer",
        "Line put Layer VT_BYREF|VT_VARIANT VT_BSTR",
        "Text get Color",
        "Line put Color VT_BYREF|VT_VARIANT VT_I4",
    };
    // Compared in full: a call added, dropped, reordered or given another argument type makes the
    // lists differ.
    EXPECT_THAT(all, ElementsAreArray(expected));
    // The point's own share, counted from its first AddText. It matches the "costliest" case of
    // the next test.
    EXPECT_EQ(PointCalls().size(), 35u);
}

// From the cheapest point (whole part only, no band, no marks) to the costliest.
// From the cheapest point (whole part only, no band, no marks) to the costliest. The whole part
// goes by reference, unless a sign is put in front of it for the call.
TEST_F(Writer, TakesTenToThirtyFiveCallsAPoint) {
    // Each case names the settings for one point, the number of calls expected from its first
    // AddText on, and how that first AddText passes the whole part.
    struct Case {
        const char *name;
        double elevation;
        std::int32_t decimals, style, minus, comma;
        bool band;
        std::size_t calls;
        const char *wholePart;
    };
    // The first call for a point must begin with one of these, followed by the alignment point.
    // -12.3 with underline or minus sign gets a sign put in front, so it goes by value. With
    // preset #1 or a drawn minus line, the minus is drawn rather than written, so it stays by
    // reference.
    const char *byRef = "ModelSpace get AddText VT_BYREF|VT_BSTR";
    const char *byValue = "ModelSpace get AddText VT_BSTR";
    const Case cases[] = {
        {"whole part only", 7.0, 2, asUserDefine, msUnderline, dpNone, false, 10, byRef},
        {"whole part with band", 7.0, 2, asUserDefine, msUnderline, dpNone, true, 12, byRef},
        {"both texts with band", 12.3, 1, asUserDefine, msUnderline, dpNone, true, 25, byRef},
        {"underlined", -12.3, 1, asUserDefine, msUnderline, dpNone, true, 25, byValue},
        {"minus sign", -12.3, 1, asUserDefine, msMinusSign, dpNone, true, 25, byValue},
        {"preset #1, positive", 12.3, 1, asPreset1, msUnderline, dpNone, true, 28, byRef},
        {"preset #1, negative", -12.3, 1, asPreset1, msUnderline, dpNone, true, 33, byRef},
        {"drawn minus, no decimals", -7.0, 1, asUserDefine, msDrawnLine, dpDrawComma, true, 17,
         byRef},
        {"costliest", -12.3, 1, asUserDefine, msDrawnLine, dpDrawComma, true, 35, byRef},
    };
    // The drawing is kept from case to case. Settings go back to the panel defaults and the trace
    // is emptied, so each count covers this case's point only.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Settings.SetPanelDefaults();
        Settings.FDecimals = c.decimals;
        Settings.FAnnotationStyle = c.style;
        Settings.FMinusStyle = c.minus;
        Settings.FDecimalPointStyle = c.comma;
        UseBands(c.band ? TColorBandList{Band(-100, 100, 0x0000FF, u"All")} : TColorBandList{});
        Nodes = {Node(10, 20, c.elevation)};
        Trace.str("");
        FireTraced();
        const auto calls = PointCalls();
        EXPECT_EQ(calls.size(), c.calls);
        // Asserted, so that a run with no point calls stops before calls[0] is read.
        ASSERT_FALSE(calls.empty());
        EXPECT_TRUE(calls[0].starts_with(std::string(c.wholePart) + " VT_BYREF|VT_VARIANT"))
            << calls[0];
    }
}

TEST_F(Writer, AttachesToARunningDrawingWithoutTouchingItsVisibility) {
    // An instance is created before the run, so the writer finds a running drawing server and
    // attaches to it instead of starting one.
    const auto running = automation::CreateOleObject(drawing::DrawingServerProgId);
    Nodes = {Node(10, 20, 30.5)};
    FireTraced();

    // Of yields the server object behind an automation handle, so equality means the writer holds
    // the very instance created above.
    EXPECT_EQ(drawing::TDrawingApplication::Of(Auto.Application()),
              drawing::TDrawingApplication::Of(running));
    EXPECT_FALSE(drawing::TDrawingApplication::Of(running)->Visible());
    // The trace shows no "visible" call at all. That call is made only when the writer starts the
    // program itself, as the first line of the full trace in the first test shows.
    EXPECT_EQ(Trace.str().find("visible"), std::string::npos);
}

TEST_F(Writer, StartsTheCadProgramAndShowsItWhenNoneRuns) {
    Nodes = {Node(10, 20, 30.5)};
    // No server runs, so the writer starts one and shows it. 30.5 at the default decimals comes
    // out as "30" and "5".
    Auto.FireToAutocad();
    ASSERT_TRUE(Auto.Application());
    EXPECT_TRUE(drawing::TDrawingApplication::Of(Auto.Application())->Visible());
    EXPECT_EQ(TextStrings(), (std::vector<std::string>{"30", "5"}));
}

TEST_F(Writer, ReportsACadProgramThatIsNotInstalled) {
    // With the ProgId unregistered, creating the object fails with CO_E_CLASSSTRING. The error
    // carries the system text for that code, no application handle is kept, and no progress is
    // reported.
    automation::UnregisterClass(drawing::DrawingServerProgId);
    Nodes = {Node(10, 20, 30.5)};
    try {
        Auto.FireToAutocad();
        FAIL() << "no error";
    } catch (const automation::EOleSysError &e) {
        EXPECT_EQ(e.Code(), automation::CO_E_CLASSSTRING);
        EXPECT_STREQ(e.what(), automation::SystemErrorText(automation::CO_E_CLASSSTRING).c_str());
    }
    EXPECT_FALSE(Auto.Application());
    EXPECT_TRUE(Progress.empty());
}

TEST_F(Writer, CreatesTheStyleAndOneLayerPerBandOrTheTextLayer) {
    // The style takes the font's name, and its font file adds ".SHX". Its height stays 0 because
    // each text sets its own height.
    Settings.FFontName = u"ISOCT";
    UseBands({Band(0, 4.9, 0, u"Low"), Band(5, 9.9, 0, u"High"), Band(10, 14.9, 0, u"Low")});
    FireTraced();

    const auto &style = Drawing().Styles()[*Drawing().FindStyle("ISOCT")];
    EXPECT_EQ(style.FontFile, "ISOCT.SHX");
    EXPECT_EQ(style.Height, 0);
    // A name that several bands share is added again: the drawing hands back the same layer.
    EXPECT_THAT(LayersAdded(), ElementsAre("Low", "High", "Low", "Points"));

    // In single-layer mode only the text layer and the points layer are added. The trace is
    // emptied first, so only this run's Add calls are read.
    Settings.FMultipleLayers = 0;
    Trace.str("");
    FireTraced();
    EXPECT_THAT(LayersAdded(), ElementsAre("AlturoText", "Points"));
}

TEST_F(Writer, PlacesTheWholePartThePointAndTheDecimalPart) {
    // Decimals 3 and rotation 0 keep the placement plain. The positions below follow the default 1
    // : 1000 scale, where one plotted millimetre is one drawing unit.
    Settings.FDecimals = 3;
    Settings.FRotationAngle = 0;
    Nodes = {Node(1000, 500, 12.345)};
    Auto.FireToAutocad();

    const auto texts = Entities(TEntityKind::Text);
    ASSERT_EQ(texts.size(), 2u);
    // The whole part ends 0.35 plotted millimetres (0.35 m at 1 : 1000) before the point.
    EXPECT_EQ(texts[0].Text, "12");
    // Alignment code 2 sets the whole part to end at its alignment point, 500 - 0.35 = 499.65. Its
    // Z stays 0, while the decimal part and the point take the elevation 12.345.
    EXPECT_EQ(Code(texts[0].HorizontalAlignment), 2);
    EXPECT_DOUBLE_EQ(texts[0].Height, 1.8);
    // Node takes northing, easting and elevation, and the drawing stores easting as X and northing
    // as Y, so Node(1000, 500, …) lands at X 500, Y 1000.
    ExpectPoint(texts[0].Second, 499.65, 1000, 0);
    ExpectPoint(texts[0].First, 499.65, 1000, 0);
    EXPECT_EQ(Drawing().Styles()[texts[0].Style].Name, "ROMANS");
    // The decimal part starts at the point, its middle on the baseline.
    EXPECT_EQ(texts[1].Text, "345");
    EXPECT_EQ(Code(texts[1].HorizontalAlignment), 0);
    EXPECT_EQ(Code(texts[1].VerticalAlignment), 2);
    EXPECT_DOUBLE_EQ(texts[1].Height, 1.2);
    ExpectPoint(texts[1].Second, 500, 1000, 12.345);
    ExpectPoint(texts[1].First, 500, 1000, 12.345);

    const auto points = Entities(TEntityKind::Point);
    ASSERT_EQ(points.size(), 1u);
    ExpectPoint(points[0].First, 500, 1000, 12.345);
    EXPECT_EQ(LayerOf(points[0]), "Points");
    // The point takes its colour from its layer, whatever band the elevation falls in.
    EXPECT_EQ(points[0].Color, drawing::ColorByLayer);
}

TEST_F(Writer, WritesTheTextsOfEachMinusStyleAndDecimalCount) {
    struct Case {
        double elevation;
        std::int32_t decimals, style, minus;
        std::vector<std::string> texts;
        std::size_t lines;
    };
    const Case cases[] = {
        {7.0, 2, asUserDefine, msUnderline, {"7"}, 0}, // no zeros-only decimal part
        {-1.2, 2, asUserDefine, msMinusSign, {"-1", "20"}, 0},
        {-1.2, 2, asUserDefine, msUnderline, {"%%u1", "20"}, 0},
        {-1.2, 2, asPreset1, msUnderline, {"1", "20"}, 2},   // comma stroke and minus line
        {-7.0, 2, asPreset1, msUnderline, {"7"}, 1},         // short minus line, no comma
        {-0.004, 2, asUserDefine, msUnderline, {"%%u0"}, 0}, // negative before rounding
        {-12.3449, 3, asUserDefine, msMinusSign, {"-12", "345"}, 0},
        {0.05, 1, asUserDefine, msMinusSign, {"0", "1"}, 0}, // 0.05 is held a little above 0.05:
                                                             // "0.1"
    };
    // Each case starts from a fresh fixture, so the drawing holds only this point's entities.
    // Texts are listed in the order written: the whole part, then the decimal part. Underline puts
    // "%%u" before the whole part. A decimal part keeps trailing zeros ("20"), but one of zeros
    // only is left out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elevation);
        TearDown();
        SetUp();
        Settings.FDecimals = c.decimals;
        Settings.FAnnotationStyle = c.style;
        Settings.FMinusStyle = c.minus;
        Nodes = {Node(10, 20, c.elevation)};
        Auto.FireToAutocad();
        EXPECT_EQ(TextStrings(), c.texts);
        EXPECT_EQ(Entities(TEntityKind::Line).size(), c.lines);
        EXPECT_EQ(Entities(TEntityKind::Point).size(), 1u);
    }
}

// The band colour 0x0000FF becomes colour 1 for both lines and texts. Its layer "Minus" takes the
// strokes too, as the loop checks.
TEST_F(Writer, DrawsTheCommaStrokeAndTheMinusLineInTheTextsLayerAndColour) {
    Settings.FDecimals = 2;
    Settings.FAnnotationStyle = asPreset1;
    Settings.FHorizontalScale = 500; // s = 0.5 drawing units a plotted millimetre
    UseBands({Band(-10, 0, 0x0000FF, u"Minus")});
    Nodes = {Node(1000, 500, -1.2), Node(2000, 600, -7.0)};
    Auto.FireToAutocad();

    // The expected ends scale with s. For the comma, 499.882 is 500 - 0.2353 × 0.5, and 0.2353² +
    // 0.4412² ≈ 0.25 gives a stroke 0.5 s long.
    const double s = 0.5;
    const auto lines = Entities(TEntityKind::Line);
    // The lines are the first point's comma stroke and minus line, then the second point's minus
    // line only, since -7.0 has no decimal part.
    ASSERT_EQ(lines.size(), 3u);
    // Comma: from the point 0.5 s down the slant of 8 in 15.
    ExpectPoint(lines[0].First, 500, 1000, 0);
    EXPECT_NEAR(lines[0].Second.X, 500 - 0.2353 * s, 1e-4);
    EXPECT_NEAR(lines[0].Second.Y, 1000 - 0.4412 * s, 1e-4);
    // Minus line: length s, 0.6412 s below the baseline, 0.7353 s behind to 0.2647 s after.
    EXPECT_NEAR(lines[1].First.X, 500 - 0.7353 * s, 1e-4);
    // 0.7353 + 0.2647 = 1, so the minus line is exactly s long. For the second point, 0.8676 -
    // 0.1176 = 0.75 gives the shorter line.
    EXPECT_NEAR(lines[1].Second.X, 500 + 0.2647 * s, 1e-4);
    EXPECT_NEAR(lines[1].First.Y, 1000 - 0.6412 * s, 1e-4);
    EXPECT_NEAR(lines[1].Second.Y, 1000 - 0.6412 * s, 1e-4);
    // Without a decimal part: 0.75 s long, 0.2206 s below, from 0.1176 s to 0.8676 s behind.
    EXPECT_NEAR(lines[2].First.X, 600 - 0.1176 * s, 1e-4);
    EXPECT_NEAR(lines[2].Second.X, 600 - 0.8676 * s, 1e-4);
    EXPECT_NEAR(lines[2].First.Y, 2000 - 0.2206 * s, 1e-4);
    EXPECT_NEAR(lines[2].Second.Y, 2000 - 0.2206 * s, 1e-4);
    for (const TEntity &line : lines) {
        EXPECT_EQ(LayerOf(line), "Minus");
        EXPECT_EQ(line.Color, 1);
    }
    // Preset #1 sets the decimal part on the baseline.
    const auto texts = Entities(TEntityKind::Text);
    // texts[1] is the first point's decimal part. It sits on the baseline (code 0) with the
    // preset's oblique angle of 15 degrees, held in radians.
    EXPECT_EQ(Code(texts[1].VerticalAlignment), 0);
    EXPECT_NEAR(texts[1].ObliqueAngle, 15 * Pi / 180, Near);
}

// The two bands share the bound 105. The elevation is rounded to the chosen decimals before a band
// is picked, and the first band that holds the rounded value wins.
TEST_F(Writer, PicksTheFirstBandThatHoldsTheRoundedValue) {
    struct Case {
        double elevation;
        std::int32_t bandCount;
        std::string layer;
        std::int16_t color;
    };
    const Case cases[] = {
        {105.0004, 2, "First", 1},  // rounds to 105.000: the first band's upper bound
        {105.0006, 2, "Second", 5}, // 105.001
        {100.0, 2, "First", 1},     // lower bound inclusive
        {99.9996, 2, "First", 1},   // rounds up into the band
        {110.0006, 2, "0", drawing::ColorByLayer}, // above every band: as the drawing made it
        {105.0006, 1, "0", drawing::ColorByLayer}, // bands past the count are not used
        {105.0006, 7, "Second", 5},                // a count past the list stops at its end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.elevation << " with " << c.bandCount);
        TearDown();
        SetUp();
        Settings.FDecimals = 3;
        // By ColorToAci, 0x0000FF and 0xFF0000 become colours 1 and 5. An elevation in no band
        // keeps layer "0" and the colour AddText gave it.
        UseBands({Band(100, 105, 0x0000FF, u"First"), Band(105, 110, 0xFF0000, u"Second")});
        Settings.FBandCount = c.bandCount;
        Nodes = {Node(10, 20, c.elevation)};
        Auto.FireToAutocad();
        for (const TEntity &text : Entities(TEntityKind::Text)) {
            EXPECT_EQ(LayerOf(text), c.layer);
            EXPECT_EQ(text.Color, c.color);
        }
    }
}

TEST_F(Writer, BandsTheSignedRoundedValueSoMinusZeroIsZero) {
    // -0.004 rounds to zero with its sign kept. Zero lies in both bands as a bound, and the first
    // band, "Below", wins. -0.006 rounds to -0.01, which lies in "Below" only.
    Settings.FDecimals = 2;
    UseBands({Band(-4.99, 0, 0x00FF00, u"Below"), Band(0, 4.99, 0xFFFF00, u"Above")});
    Nodes = {Node(10, 20, -0.004), Node(10, 30, -0.006)};
    Auto.FireToAutocad();
    const auto texts = Entities(TEntityKind::Text);
    ASSERT_EQ(texts.size(), 3u); // "%%u0", then "%%u0" and "01"
    EXPECT_EQ(LayerOf(texts[0]), "Below");
    EXPECT_EQ(LayerOf(texts[1]), "Below");
    EXPECT_EQ(LayerOf(texts[2]), "Below");
}

TEST_F(Writer, WritesEveryNthPointAndReportsProgress) {
    // Points 0 to 9 with elevations i + 0.5. Every 3rd point selects indices 0, 3, 6 and 9, which
    // gives the text pairs "0"/"5" … "9"/"5".
    for (int i = 0; i < 10; ++i)
        Nodes.push_back(Node(10, i, i + 0.5));
    Settings.FSelectEvery = 3;
    Auto.FireToAutocad();
    EXPECT_EQ(TextStrings(), (std::vector<std::string>{"0", "5", "3", "5", "6", "5", "9", "5"}));
    // There is one report per written point. With four points here, the fourth repeats 100.
    EXPECT_THAT(Progress, ElementsAre(33, 66, 100, 100));

    Progress.clear();
    Settings.FSelectEvery = 1;
    Nodes = {Node(1, 2, 3.5)};
    Auto.FireToAutocad();
    EXPECT_THAT(Progress, ElementsAre(100));

    Progress.clear();
    // With no points, the drawing set up earlier in this test is left as it was, and no progress
    // is reported at all.
    Nodes.clear();
    const std::size_t before = Drawing().Entities().size();
    Auto.FireToAutocad();
    EXPECT_EQ(Drawing().Entities().size(), before);
    EXPECT_TRUE(Progress.empty());
}

// Changing the decimals from one to two leaves 13.98 between the bands 13.9 and 14.0: its texts
// keep the drawing's colour and layer "0", and the summary says so.
TEST_F(Writer, SummaryCountsThePointsWrittenAndTheElevationsInNoBand) {
    // 13.98 falls between 13.9 and 14.0, and 20.0 lies above both bands, which gives two
    // elevations in no band.
    Settings.FDecimals = 2;
    UseBands({Band(13.0, 13.9, 0x0000FF, u"Low"), Band(14.0, 14.9, 0xFF0000, u"High")});
    Nodes = {Node(10, 20, 13.5), Node(10, 30, 13.98), Node(10, 40, 14.2), Node(10, 50, 20.0)};
    Auto.FireToAutocad();
    EXPECT_EQ(Auto.Summary().Selected, 4u);
    EXPECT_EQ(Auto.Summary().Written, 4u);
    EXPECT_EQ(Auto.Summary().OutsideBands, 2u);
    EXPECT_FALSE(Auto.Summary().Stopped);

    // Stopped after the second point: the summary tells how far the run got.
    Auto.OnProgress = [this](TAutocadAuto &, std::int32_t &) {
        if (Auto.Summary().Written == 2)
            Auto.RequestStop();
    };
    Settings.FSelectEvery = 1;
    Auto.FireToAutocad();
    EXPECT_EQ(DescribeFireSummary(Auto.Summary()),
              "Stopped: 2 of 4 points written, 0 skipped after an error, 1 elevation in no "
              "color band, 0 colliding labels.");
}

// The event-shaped handler stops as RequestStop does and hands its value back as it came.
TEST_F(Writer, AbortHandlerStopsTheWriterAndLeavesItsValue) {
    Nodes = {Node(10, 20, 13.5)};
    std::int32_t value = 42;
    // Called with a null sender, as an event handler might be. The value passes through untouched,
    // and the stop flag is already set when the run begins, so nothing is written.
    Auto.Abort(nullptr, value);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(Auto.StopRequested());
    Auto.FireToAutocad();
    EXPECT_TRUE(TextStrings().empty());
}

TEST_F(Writer, StoresThePresetIntoTheSettings) {
    // Preset #3 overwrites the rotation, oblique, minus and comma settings in this very settings
    // object. The run draws with 15 degrees and no lines, and the object shows the values
    // afterwards.
    Settings.FAnnotationStyle = asPreset3;
    Settings.FRotationAngle = -30;
    Settings.FObliqueAngle = 10;
    Settings.FDecimalPointStyle = dpDrawComma;
    Nodes = {Node(1000, 500, 12.5)};
    Auto.FireToAutocad();

    for (const TEntity &text : Entities(TEntityKind::Text))
        EXPECT_NEAR(text.Rotation, 15 * Pi / 180, Near);
    EXPECT_TRUE(Entities(TEntityKind::Line).empty());
    EXPECT_EQ(Settings.FRotationAngle, 15);
    EXPECT_EQ(Settings.FObliqueAngle, 0);
    EXPECT_EQ(Settings.FMinusStyle, msUnderline);
    EXPECT_EQ(Settings.FDecimalPointStyle, dpNone);
}

TEST(ColorToAci, MapsTheFifteenColoursAndEverythingElseToWhite) {
    // The first fifteen rows are the colours with codes of their own. Black, any other RGB value,
    // clNone, clDefault and a value with bits above the low 24 all map to 7.
    const std::pair<std::uint32_t, std::int32_t> table[] = {
        {0x000080, 26}, {0x0000FF, 1},   {0x008000, 96},  {0x008080, 56},  {0x00FF00, 3},
        {0x00FFFF, 2},  {0x800000, 186}, {0x800080, 216}, {0x808000, 136}, {0x808080, 8},
        {0xC0C0C0, 9},  {0xFF0000, 5},   {0xFF00FF, 6},   {0xFFFF00, 4},   {0xFFFFFF, 7},
        {0x000000, 7},  {0xC0DCC0, 7},   {clNone, 7},     {clDefault, 7},  {0x010000FF, 7},
    };
    for (const auto &[color, aci] : table)
        EXPECT_EQ(TAutocadAuto::ColorToAci(color), aci) << std::hex << color;
}

// In single-layer mode only the text layer exists; bands named after their range make every
// point fail at its first "Layer".
class WriterErrors : public Writer {
protected:
    // Single-layer mode adds only the text layer and the points layer, so the band's layer name
    // exists in no drawing table. Each point's first "Layer" put fails with "Key not found".
    // OnBusy records every change of the busy state.
    void SetUp() override {
        Writer::SetUp();
        Settings.FMultipleLayers = 0;
        UseBands({Band(0, 100, 0x0000FF, u"Elevation 0.0 to 100.0 m.")});
        Nodes = {Node(10, 20, 1.5), Node(10, 30, 2.5), Node(10, 40, 3.5)};
        Auto.OnBusy = [this](bool busy) { Busy.push_back(busy); };
    }
    std::vector<bool> Busy;
    std::vector<std::string> Messages;
};

TEST_F(WriterErrors, RetryWritesThePointAgainFromItsFirstStep) {
    // Renaming the band to the existing text layer lets the retry succeed. The handler is called
    // once, since later points find the renamed band too.
    Auto.OnError = [this](TAutocadAuto &, const std::string &message) {
        Messages.push_back(message);
        Settings.FBands[0].LayerName = u"AlturoText"; // the user mends the cause, then retries
        return TErrorChoice::Retry;
    };
    Auto.FireToAutocad();

    EXPECT_THAT(Messages, ElementsAre("Key not found"));
    // The failed attempt's whole part stays in the drawing, as the CAD program keeps it.
    EXPECT_EQ(TextStrings(), (std::vector<std::string>{"1", "1", "5", "2", "5", "3", "5"}));
    // texts[1] is the retried whole part of the first point; texts[0] is the one left from the
    // failed attempt.
    EXPECT_EQ(LayerOf(Entities(TEntityKind::Text)[1]), "AlturoText");
    EXPECT_THAT(Progress, ElementsAre(50, 100, 100));
    // The single error splits the busy period in two.
    EXPECT_THAT(Busy, ElementsAre(true, false, true, false));
    EXPECT_FALSE(Auto.StopRequested());
    EXPECT_EQ(DescribeFireSummary(Auto.Summary()),
              "Done: 3 of 3 points written, 0 skipped after an error, 0 elevations in no color "
              "band, 0 colliding labels.");
}

TEST_F(WriterErrors, SkipGoesOnWithTheNextSelectedPoint) {
    // Every 2nd of four points selects 1.5 and 3.5. Each fails after its whole part is added, so
    // only "1" and "3" remain, and no point entity is added, as the point comes after the texts.
    Nodes.push_back(Node(10, 50, 4.5));
    Settings.FSelectEvery = 2;
    Auto.OnError = [this](TAutocadAuto &, const std::string &message) {
        Messages.push_back(message);
        return TErrorChoice::Skip;
    };
    Auto.FireToAutocad();

    EXPECT_EQ(Messages.size(), 2u);
    EXPECT_EQ(TextStrings(), (std::vector<std::string>{"1", "3"}));
    EXPECT_TRUE(Entities(TEntityKind::Point).empty());
    EXPECT_TRUE(Progress.empty()); // only written points are reported
    EXPECT_FALSE(Auto.StopRequested());
    EXPECT_EQ(DescribeFireSummary(Auto.Summary()),
              "Done: 0 of 2 points written, 2 skipped after an error, 0 elevations in no color "
              "band, 0 colliding labels.");
}

TEST_F(WriterErrors, StopEndsTheRunAndStaysStopped) {
    // Stop ends the run at the first point's error, leaving only its whole part, and marks the
    // writer stopped.
    Auto.OnError = [this](TAutocadAuto &, const std::string &message) {
        Messages.push_back(message);
        return TErrorChoice::Stop;
    };
    Auto.FireToAutocad();

    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(TextStrings(), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(Auto.StopRequested());
    EXPECT_THAT(Busy, ElementsAre(true, false)); // the cursor stays normal once stopped
    EXPECT_EQ(DescribeFireSummary(Auto.Summary()),
              "Stopped: 0 of 3 points written, 0 skipped after an error, 0 elevations in no "
              "color band, 0 colliding labels.");

    // The stop flag is not cleared by a new run, so this second call adds nothing.
    Auto.FireToAutocad(); // an aborted component writes nothing more
    EXPECT_EQ(TextStrings().size(), 1u);
}

TEST_F(WriterErrors, WithoutAnErrorHandlerTheErrorReachesTheCaller) {
    // The inner try checks the message and rethrows, so EXPECT_THROW still sees the exception's
    // type. Even when the error escapes, the writer is marked stopped and the busy state ends
    // false.
    EXPECT_THROW(
        {
            try {
                Auto.FireToAutocad();
            } catch (const automation::EOleException &e) {
                EXPECT_STREQ(e.what(), "Key not found");
                throw;
            }
        },
        automation::EOleException);
    EXPECT_TRUE(Auto.StopRequested());
    EXPECT_THAT(Busy, ElementsAre(true, false));
}

TEST_F(Writer, RefusesSettingsItCannotWriteBeforeTouchingTheCadProgram) {
    // NaN must fail every "more than", "at least" and range rule, so it is checked wherever a
    // number is read.
    const double nan = std::nan("");
    struct Case {
        std::function<void(TAlturoSettings &, TAlturoNodeList &)> change;
        // What is refused: a setting by its option with what is wrong, or a point's message;
        // empty: the run goes ahead.
        const char *refused;
    };
    // Turns a pointer to a settings member and a value into a change function that sets just that
    // member.
    const auto set = [](auto member, auto value) {
        return [member, value](TAlturoSettings &s, TAlturoNodeList &) { s.*member = value; };
    };
    const Case cases[] = {
        {set(&TAlturoSettings::FSelectEvery, 0), "--every: must be 1 or more, not 0"},
        {set(&TAlturoSettings::FSelectEvery, -3), "--every: must be 1 or more, not -3"},
        {set(&TAlturoSettings::FDecimals, 0), "--decimals: must be 1, 2 or 3, not 0"},
        {set(&TAlturoSettings::FDecimals, 4), "--decimals: must be 1, 2 or 3, not 4"},
        {set(&TAlturoSettings::FMinusStyle, -1),
         "--minus-style: must be \"Underline\" or \"Minus sign\", not code -1"},
        {set(&TAlturoSettings::FMinusStyle, 3),
         "--minus-style: must be \"Underline\" or \"Minus sign\", not code 3"},
        {[](TAlturoSettings &s, TAlturoNodeList &) { // the preset brings its own minus style
             s.FAnnotationStyle = asPreset2;
             s.FMinusStyle = -1;
         },
         ""},
        {set(&TAlturoSettings::FMinusStyle, msDrawnLine), ""},
        // What the CAD program would refuse at the first point, refused before the first call.
        {set(&TAlturoSettings::FHorizontalScale, 0.0), "--scale: must be more than 0, not 0"},
        {set(&TAlturoSettings::FHorizontalScale, nan), "--scale: must be more than 0, not nan"},
        {[](TAlturoSettings &s, TAlturoNodeList &) { // -1.8 mm at 1 : 500
             // A height is checked and reported in plotted millimetres. At 1 : 500 one millimetre
             // is 0.5 drawing units, so -0.9 becomes -1.8. At 1 : 1000 the two are equal, hence
             // 1e+300 below.
             s.FHorizontalScale = 500;
             s.FTextHeight = -0.9;
         },
         "--text-height: must be more than 0, not -1.8"},
        {set(&TAlturoSettings::FDecimalTextHeight, 0.0),
         "--decimal-height: must be more than 0, not 0"},
        {set(&TAlturoSettings::FTextHeight, 1e300),
         "--text-height: must be at most 1e+99 mm at 1 : 1000, not 1e+300"},
        {set(&TAlturoSettings::FRotationAngle, nan),
         "--rotation: must lie between -1e+99 and 1e+99 degrees, not nan"},
        {set(&TAlturoSettings::FRotationAngle, 1e308),
         "--rotation: must lie between -1e+99 and 1e+99 degrees, not 1e+308"},
        {set(&TAlturoSettings::FObliqueAngle, 86.0),
         "--oblique: must lie between -85 and 85 degrees, not 86"},
        {set(&TAlturoSettings::FObliqueAngle, -85.0), ""},
        {set(&TAlturoSettings::FOverlapClearance, -0.1),
         "--overlap-clearance: must be 0 or more, not -0.1"},
        {set(&TAlturoSettings::FOverlapClearance, nan),
         "--overlap-clearance: must be 0 or more, not nan"},
        {set(&TAlturoSettings::FOverlapClearance, 1e300),
         "--overlap-clearance: must be at most 1e+99 mm at 1 : 1000, not 1e+300"},
        {[](TAlturoSettings &s, TAlturoNodeList &) { // the preset's 15 degrees are written
             s.FAnnotationStyle = asPreset1;
             s.FObliqueAngle = 90;
         },
         ""},
        {set(&TAlturoSettings::FPointsLayer, std::u16string(u"a:b")),
         "--points-layer: must be a name a drawing can hold (without \":\"), not \"a:b\""},
        {set(&TAlturoSettings::FPointsLayer, std::u16string(u"red\x1b[31m")),
         "--points-layer: must be a name a drawing can hold (without control characters), not "
         "\"red\\x1b[31m\""},
        {[](TAlturoSettings &s, TAlturoNodeList &) {
             s.FMultipleLayers = 0;
             s.FTextLayer = u"";
         },
         "--text-layer: must be a name a drawing can hold (not empty), not \"\""},
        {[](TAlturoSettings &s, TAlturoNodeList &) {
             s.FBands = {Band(0, 4.9, 0, u"Elevation 0/0 to 4/9 m."), Band(5, 9.9, 0, u"ok")};
         },
         "--band 1: must be a name a drawing can hold (without \"/\"), not "
         "\"Elevation 0/0 to 4/9 m.\""},
        // A point whose drawing would overflow.
        {[](TAlturoSettings &, TAlturoNodeList &nodes) {
             // Only the second point is out of range, and the message numbers points from 1.
             nodes = {Node(10, 20, 1), Node(10, -1.7e308, 2)};
         },
         "Point No. 2 cannot be drawn: its easting -1.7e+308 lies beyond ±1e+99."},
        {[](TAlturoSettings &s, TAlturoNodeList &nodes) { // not written: only every 2nd point is
             nodes = {Node(10, 20, 1), Node(10, -1.7e308, 2)};
             // With every 2nd point, only the first is selected, so the unreachable easting is
             // never checked.
             s.FSelectEvery = 2;
         },
         ""},
    };
    // The writer reports the setting and what is wrong; the window and alturo-batch word it.
    const auto refused = [](const EFireSettingsError &e) {
        // Without a Problem, the refusal is a point's message and is taken as it stands. Otherwise
        // the option name comes from the setting's row, and a band layer adds its number counted
        // from 1 (index 0 gives "--band 1").
        const auto &p = e.Problem();
        if (!p)
            return std::string(e.what());
        std::string setting(SettingRow(p->Setting).Option);
        if (p->Setting == TSettingId::BandLayer)
            setting += " " + std::to_string(p->Band + 1);
        return setting + ": " + p->Rule + ", not " + p->Value;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        // Settings go back to their default-constructed state before the fixture is set up again,
        // so no earlier case's change carries over. Nodes are reset before each change for the
        // same reason.
        TearDown();
        Settings = TAlturoSettings();
        SetUp();
        Nodes = {Node(10, 20, -1.5)};
        c.change(Settings, Nodes);
        // An empty expectation means the run must go ahead without any error.
        if (*c.refused == '\0') {
            EXPECT_NO_THROW(Auto.FireToAutocad());
            continue;
        }
        try {
            // The refusal must come as EFireSettingsError. Any other exception ends the loop with
            // a failure.
            Auto.FireToAutocad();
            ADD_FAILURE() << "no error";
        } catch (const EFireSettingsError &e) {
            EXPECT_EQ(refused(e), c.refused);
        }
        // No CAD program was started or attached to.
        EXPECT_THROW(automation::GetActiveObject(TAutocadAuto::RunningProgId),
                     automation::EOleSysError);
    }
}
