// The writer against the built-in drawing server: what the drawing holds after a run, and, where
// the form of a call matters, the automation trace of the run.
#include "cad/AutocadAuto.h"

#include "automation/OleAuto.h"
#include "automation/OleError.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using drawing::TEntity;
using drawing::TEntityKind;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

constexpr double Pi = 3.14159265358979;
constexpr double Near = 1e-9;

TAlturoNode Node(double northing, double easting, double elevation) {
    TAlturoNode node;
    node.Northing = northing;
    node.Easting = easting;
    node.Elevation = elevation;
    return node;
}

TColorBand Band(double from, double to, std::uint32_t color, std::u16string layer) {
    TColorBand band;
    band.FromElevation = from;
    band.ToElevation = to;
    band.Color = color;
    band.LayerName = std::move(layer);
    return band;
}

// One trace line reduced to what the member table fixes: "Text put Layer VT_BSTR".
std::string CallForm(const std::string &line) {
    static const std::regex head(R"(^(\w+)#\d+ (\w+) (\w+)\()");
    static const std::regex type(R"(VT_[A-Z0-9_|]+)");
    std::smatch m;
    if (!std::regex_search(line, m, head))
        return "unparsed: " + line;
    std::string form = m[1].str() + " " + m[2].str() + " " + m[3].str();
    const std::string args = line.substr(m.length(0), line.rfind(") -> ") - m.length(0));
    for (std::sregex_iterator it(args.begin(), args.end(), type), end; it != end; ++it)
        form += " " + it->str();
    return form;
}

class Writer : public ::testing::Test {
protected:
    void SetUp() override {
        automation::SetObjectProvider(&automation::BuiltinProvider());
        drawing::RegisterDrawingServer();
        Settings.SetPanelDefaults();
        Settings.FBandCount = 0;
        Auto.Nodes = &Nodes;
        Auto.Settings = &Settings;
        Auto.OnProgress = [this](TAutocadAuto &, std::int32_t &percent) {
            Progress.push_back(percent);
        };
    }
    void TearDown() override {
        automation::SetCallTrace(nullptr);
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
        automation::UnregisterClass(drawing::DrawingServerProgId);
        automation::SetObjectProvider(nullptr);
    }

    // Bands as given, all of them in use.
    void UseBands(TColorBandList bands) {
        Settings.FBands = std::move(bands);
        Settings.FBandCount = static_cast<std::int32_t>(Settings.FBands.size());
    }

    void FireTraced() {
        automation::SetCallTrace(&Trace);
        Auto.FireToAutocad();
        automation::SetCallTrace(nullptr);
    }

    // The call forms of the trace from the first point on (after style and layers).
    std::vector<std::string> PointCalls() const {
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

    const drawing::TDrawing &Drawing() const {
        return *drawing::TDrawingApplication::Of(Auto.Application())->Drawing();
    }
    std::vector<TEntity> Entities(TEntityKind kind) const {
        std::vector<TEntity> found;
        for (const TEntity &e : Drawing().Entities())
            if (e.Kind == kind)
                found.push_back(e);
        return found;
    }
    std::vector<std::string> TextStrings() const {
        std::vector<std::string> texts;
        for (const TEntity &e : Entities(TEntityKind::Text))
            texts.push_back(e.Text);
        return texts;
    }
    // The names given to the layer collection's "Add", in order.
    std::vector<std::string> LayersAdded() const {
        static const std::regex add(R"re(Layers#\d+ \w+ Add\(VT_BSTR "([^"]*)"\))re");
        std::vector<std::string> names;
        const std::string text = Trace.str();
        for (std::sregex_iterator it(text.begin(), text.end(), add), end; it != end; ++it)
            names.push_back((*it)[1].str());
        return names;
    }
    std::string LayerOf(const TEntity &e) const { return Drawing().Layers()[e.Layer].Name; }

    TAlturoNodeList Nodes;
    TAlturoSettings Settings;
    TAutocadAuto Auto;
    std::vector<std::int32_t> Progress;
    std::ostringstream Trace;
};

void ExpectPoint(const drawing::TPoint3 &actual, double x, double y, double z) {
    EXPECT_NEAR(actual.X, x, Near);
    EXPECT_NEAR(actual.Y, y, Near);
    EXPECT_NEAR(actual.Z, z, Near);
}

} // namespace

// The costliest point: both texts, a band, a comma stroke and a drawn minus line, in the order,
// kinds and argument types of the member table.
TEST_F(Writer, CallsTheMemberTableInOrderWithItsTypes) {
    Settings.FDecimals = 2;
    Settings.FMinusStyle = msDrawnLine;
    Settings.FDecimalPointStyle = dpDrawComma;
    UseBands({Band(-5, 0, 0x0000FF, u"Minus")});
    Nodes = {Node(1000, 500, -1.25)};
    FireTraced();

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
    EXPECT_THAT(all, ElementsAreArray(expected));
    EXPECT_EQ(PointCalls().size(), 35u);
}

// From the cheapest point (whole part only, no band, no marks) to the costliest.
TEST_F(Writer, TakesTenToThirtyFiveCallsAPoint) {
    struct Case {
        const char *name;
        double elevation;
        std::int32_t decimals, style, minus, comma;
        bool band;
        std::size_t calls;
    };
    const Case cases[] = {
        {"whole part only", 7.0, 2, asUserDefine, msUnderline, dpNone, false, 10},
        {"whole part with band", 7.0, 2, asUserDefine, msUnderline, dpNone, true, 12},
        {"both texts with band", 12.3, 1, asUserDefine, msUnderline, dpNone, true, 25},
        {"preset #1, positive", 12.3, 1, asPreset1, msUnderline, dpNone, true, 28},
        {"preset #1, negative", -12.3, 1, asPreset1, msUnderline, dpNone, true, 33},
        {"drawn minus, no decimals", -7.0, 1, asUserDefine, msDrawnLine, dpDrawComma, true, 17},
        {"costliest", -12.3, 1, asUserDefine, msDrawnLine, dpDrawComma, true, 35},
    };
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
        EXPECT_EQ(PointCalls().size(), c.calls);
    }
}

TEST_F(Writer, AttachesToARunningDrawingWithoutTouchingItsVisibility) {
    const auto running = automation::CreateOleObject(drawing::DrawingServerProgId);
    Nodes = {Node(10, 20, 30.5)};
    FireTraced();

    EXPECT_EQ(drawing::TDrawingApplication::Of(Auto.Application()),
              drawing::TDrawingApplication::Of(running));
    EXPECT_FALSE(drawing::TDrawingApplication::Of(running)->Visible());
    EXPECT_EQ(Trace.str().find("visible"), std::string::npos);
}

TEST_F(Writer, StartsTheCadProgramAndShowsItWhenNoneRuns) {
    Nodes = {Node(10, 20, 30.5)};
    Auto.FireToAutocad();
    ASSERT_TRUE(Auto.Application());
    EXPECT_TRUE(drawing::TDrawingApplication::Of(Auto.Application())->Visible());
    EXPECT_EQ(TextStrings(), (std::vector<std::string>{"30", "5"}));
}

TEST_F(Writer, ReportsACadProgramThatIsNotInstalled) {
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
    Settings.FFontName = u"ISOCT";
    UseBands({Band(0, 4.9, 0, u"Low"), Band(5, 9.9, 0, u"High"), Band(10, 14.9, 0, u"Low")});
    FireTraced();

    const auto &style = Drawing().Styles()[*Drawing().FindStyle("ISOCT")];
    EXPECT_EQ(style.FontFile, "ISOCT.SHX");
    EXPECT_EQ(style.Height, 0);
    // A name that several bands share is added again: the drawing hands back the same layer.
    EXPECT_THAT(LayersAdded(), ElementsAre("Low", "High", "Low", "Points"));

    Settings.FMultipleLayers = 0;
    Trace.str("");
    FireTraced();
    EXPECT_THAT(LayersAdded(), ElementsAre("AlturoText", "Points"));
}
