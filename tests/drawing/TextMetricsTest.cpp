#include "drawing/text/TextMetrics.h"
#include "drawing/DrawingExtents.h"
#include "drawing/text/BaselineBoxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace drawing;

constexpr double Pi = 3.14159265358979323846;
constexpr double Unit = 1.0 / 21; // of the Hershey glyphs, in heights

TTextProperties Properties(std::string_view text, double height = 2) {
    TTextProperties properties;
    properties.Text = text;
    properties.Height = height;
    return properties;
}

void ExpectCorners(const TTextBox &box, const std::array<TPlanePoint, 4> &expected,
                   const std::string &what) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(box.Corners[i].X, expected[i].X, 1e-9) << what << ", corner " << i;
        EXPECT_NEAR(box.Corners[i].Y, expected[i].Y, 1e-9) << what << ", corner " << i;
    }
}

TEST(TextMetrics, ControlCodesBecomeCharactersAndUnderlining) {
    struct Case {
        std::string Text;
        std::u32string Characters;
        std::string Underlined; // one 'u' or '.' a character
    };
    const Case cases[] = {
        {"105", U"105", "..."},
        {"%%u105%%u.5", U"105.5", "uuu.."},
        {"%%U-2", U"-2", "uu"},
        {"45%%d 10%%% %%p0.5 %%c8", U"45\u00B0 10% \u00B10.5 \u23008", "..............."},
        {"%%o12", U"12", ".."},
        {"a%%", U"a%%", "..."},
        {"%%u", U"", ""},
        {std::string("\xff\xc3(\xe0\xb8\x84"), U"\uFFFD\uFFFD(\u0E04", "...."},
    };
    for (const Case &c : cases) {
        std::u32string characters;
        std::string underlined;
        ForEachCharacter(c.Text, [&](char32_t code, bool underline) {
            characters += code;
            underlined += underline ? 'u' : '.';
        });
        EXPECT_EQ(characters, c.Characters) << c.Text;
        EXPECT_EQ(underlined, c.Underlined) << c.Text;
    }
}

// The whole part ends where its alignment point is (0.35 plotted mm before the surveyed point),
// not a character's side bearing before it; the decimal part starts one bearing after the point.
TEST(TextMetrics, AnElevationsPartsLieWhereACadProgramPutsThem) {
    const double h = 2; // 2 mm at 1:1000
    TTextProperties whole = Properties("13", h);
    whole.HorizontalAlignment = THorizontalAlignment::Right;
    whole.Alignment = {1000 - 0.35, 500};
    ExpectCorners(TextBox(whole),
                  {{{999.65 - 31 * Unit * h, 500},
                    {999.65, 500},
                    {999.65, 500 + h},
                    {999.65 - 31 * Unit * h, 500 + h}}},
                  "whole part");

    TTextProperties decimal = Properties("45", 1.5);
    decimal.VerticalAlignment = TVerticalAlignment::Middle;
    decimal.Alignment = {1000, 500};
    ExpectCorners(TextBox(decimal),
                  {{{1000 + 3 * Unit * 1.5, 499.25},
                    {1000 + 37 * Unit * 1.5, 499.25},
                    {1000 + 37 * Unit * 1.5, 500.75},
                    {1000 + 3 * Unit * 1.5, 500.75}}},
                  "decimal part");
}

TEST(TextMetrics, EveryAlignmentHangsTheBoxOnItsPoint) {
    // "10": ink from 6 to 37 units, a capital high; height 2.
    const double left = 6 * Unit * 2;
    const double right = 37 * Unit * 2;
    const double width = right - left;
    struct Case {
        int Horizontal;
        int Vertical;
        double BoxLeft; // relative to the point it hangs on (100, 50)
        double BoxBottom;
    };
    const Case cases[] = {
        {0, 0, left, 0},        // left, on the insertion point
        {1, 0, -width / 2, 0},  // center
        {2, 0, -width, 0},      // right
        {0, 1, left, 2. / 3},   // bottom: the descenders' line on the point
        {0, 2, left, -1},       // middle: half a capital
        {2, 3, -width, -2},     // top right
        {4, 0, -width / 2, -1}, // middle of the box
        {4, 3, -width / 2, -1}, // the vertical alignment does not count for "middle"
    };
    for (const Case &c : cases) {
        TTextProperties properties = Properties("10");
        properties.HorizontalAlignment = static_cast<THorizontalAlignment>(c.Horizontal);
        properties.VerticalAlignment = static_cast<TVerticalAlignment>(c.Vertical);
        const TPlanePoint at{100, 50};
        (c.Horizontal == 0 && c.Vertical == 0 ? properties.Insertion : properties.Alignment) = at;
        (c.Horizontal == 0 && c.Vertical == 0 ? properties.Alignment : properties.Insertion) = {-7,
                                                                                                -7};
        const double x = 100 + c.BoxLeft;
        const double y = 50 + c.BoxBottom;
        ExpectCorners(TextBox(properties),
                      {{{x, y}, {x + width, y}, {x + width, y + 2}, {x, y + 2}}},
                      std::to_string(c.Horizontal) + "/" + std::to_string(c.Vertical));
    }

    // Aligned and fit texts run from the insertion point to the alignment point; aligned keeps
    // the proportions, fit only stretches.
    for (int horizontal : {3, 5}) {
        TTextProperties properties = Properties("10");
        properties.HorizontalAlignment = static_cast<THorizontalAlignment>(horizontal);
        properties.Insertion = {0, 0};
        properties.Alignment = {30, 40};
        const TTextBox box = TextBox(properties);
        const double height = horizontal == 3 ? 2 * 50 / width : 2;
        const double c = 0.6;
        const double s = 0.8;
        ExpectCorners(
            box,
            {{{0, 0}, {30, 40}, {30 - s * height, 40 + c * height}, {-s * height, c * height}}},
            "aligned or fit " + std::to_string(horizontal));
    }
}

TEST(TextMetrics, RotationLeanAndUnderlineShapeTheBox) {
    // Turned a quarter: the box runs up from the point.
    TTextProperties turned = Properties("10");
    turned.Rotation = Pi / 2;
    turned.Insertion = {10, 10};
    const double left = 6 * Unit * 2;
    const double right = 37 * Unit * 2;
    ExpectCorners(TextBox(turned),
                  {{{10, 10 + left}, {10, 10 + right}, {8, 10 + right}, {8, 10 + left}}}, "turned");

    // Leaning 45 degrees: the top leans a height to the right; the box holds it.
    TTextProperties leaning = Properties("10");
    leaning.ObliqueAngle = Pi / 4;
    ExpectCorners(TextBox(leaning), {{{left, 0}, {right + 2, 0}, {right + 2, 2}, {left, 2}}},
                  "leaning");
    // Leaning back (an angle as the drawing keeps it, within one turn).
    leaning.ObliqueAngle = 2 * Pi - Pi / 4;
    ExpectCorners(TextBox(leaning), {{{left - 2, 0}, {right, 0}, {right, 2}, {left - 2, 2}}},
                  "leaning back");

    // An underline under the ink of "10" reaches below the baseline and no further sideways.
    const TTextLayout underlined = LayoutText(Properties("%%u10"));
    ASSERT_EQ(underlined.Underlines.size(), 1u);
    EXPECT_NEAR(underlined.Underlines[0].From, 6 * Unit, 1e-12);
    EXPECT_NEAR(underlined.Underlines[0].To, 37 * Unit, 1e-12);
    ExpectCorners(underlined.Box, {{{left, -0.4}, {right, -0.4}, {right, 2}, {left, 2}}},
                  "underlined");
}

// The box on the text's own axes is the drawn box turned back: what code keeping boxes along
// one direction measures is what the drawing shows.
TEST(TextMetrics, TheBoxOnTheBaselineIsTheBoxTurnedBack) {
    const TPlanePoint at{1520000.25, 668000.5};
    for (const char *text : {"13", "%%u-4", ""})
        for (const int horizontal : {0, 1, 2, 4})
            for (const int vertical : {0, 1, 2, 3})
                for (const double rotation : {0.0, Pi / 4, -Pi / 2, 3.0})
                    for (const double oblique : {0.0, 0.3, -1.2}) {
                        TTextProperties p = Properties(text, 1.8);
                        p.HorizontalAlignment = static_cast<THorizontalAlignment>(horizontal);
                        p.VerticalAlignment = static_cast<TVerticalAlignment>(vertical);
                        p.Rotation = rotation;
                        p.ObliqueAngle = oblique;
                        p.Insertion = p.Alignment = at;
                        const TInkBox b = TextBoxOnBaseline(p);
                        const auto turned = [&](double u, double v) {
                            return TPlanePoint{
                                at.X + u * std::cos(rotation) - v * std::sin(rotation),
                                at.Y + u * std::sin(rotation) + v * std::cos(rotation)};
                        };
                        const std::string what =
                            std::string(text) + " " + std::to_string(horizontal) + "/" +
                            std::to_string(vertical) + " at " + std::to_string(rotation) + ", " +
                            std::to_string(oblique);
                        ExpectCorners(TextBox(p),
                                      {{turned(b.Left, b.Bottom), turned(b.Right, b.Bottom),
                                        turned(b.Right, b.Top), turned(b.Left, b.Top)}},
                                      what);
                    }
}

TEST(TextMetrics, FontsCharactersAndEmptyTexts) {
    // ISO fonts are three quarters as wide; any other font is taken as ROMANS.
    EXPECT_EQ(TextFontOf("ISOCT.SHX"), TTextFont::Isoct);
    EXPECT_EQ(TextFontOf("C:\\Fonts\\isocp.shx"), TTextFont::Isoct);
    EXPECT_EQ(TextFontOf("ROMANS.SHX"), TTextFont::Romans);
    EXPECT_EQ(TextFontOf("txt"), TTextFont::Romans);
    TTextProperties iso = Properties("-12");
    iso.Font = TTextFont::Isoct;
    const TTextLayout isoLayout = LayoutText(iso);
    const TTextLayout romansLayout = LayoutText(Properties("-12"));
    EXPECT_NEAR(isoLayout.Ink.Width(), 0.75 * romansLayout.Ink.Width(), 1e-12);

    // The minus is a stroke at 9/21 of the height; a full stop sits on the baseline.
    const TTextLayout minus = LayoutText(Properties("-"));
    EXPECT_NEAR(minus.Ink.Bottom, 9 * Unit, 1e-12);
    EXPECT_NEAR(minus.Ink.Top, 9 * Unit, 1e-12);
    EXPECT_NEAR(LayoutText(Properties("1.5")).Ink.Bottom, 0, 1e-12);
    EXPECT_NEAR(LayoutText(Properties(",")).Ink.Bottom, -4 * Unit, 1e-12);

    // A character the table lacks has a digit's box and is drawn in a system font.
    const TTextLayout thai = LayoutText(Properties("\u0E04"));
    ASSERT_EQ(thai.Glyphs.size(), 1u);
    EXPECT_TRUE(thai.Glyphs[0].Glyph->Fallback());
    EXPECT_NEAR(thai.Ink.Left, 3 * Unit, 1e-12);
    EXPECT_NEAR(thai.Ink.Right, 17 * Unit, 1e-12);
    EXPECT_FALSE(LayoutText(Properties("7")).Glyphs[0].Glyph->Fallback());

    // Nothing to draw: a box of no height along the spaces' advance, or of no size at all.
    EXPECT_TRUE(LayoutText(Properties("")).Glyphs.empty());
    ExpectCorners(TextBox(Properties("")), {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}, "empty");
    ExpectCorners(TextBox(Properties("  ")), {{{0, 0}, {64 * Unit, 0}, {64 * Unit, 0}, {0, 0}}},
                  "spaces");
}

TEST(TextMetrics, BoxesOfTextsAsLargeAsTheDoublesReachStayFinite) {
    constexpr double Max = std::numeric_limits<double>::max();
    for (double height : {1.0, 1e300, Max})
        for (double x : {-Max, 0.0, Max})
            for (int horizontal : {0, 2, 4, 5}) {
                TTextProperties properties = Properties("%%u-123.45", height);
                properties.HorizontalAlignment = static_cast<THorizontalAlignment>(horizontal);
                properties.VerticalAlignment =
                    horizontal == 0 ? TVerticalAlignment::Baseline : TVerticalAlignment::Middle;
                properties.Rotation = 1;
                properties.ObliqueAngle = 85 * Pi / 180;
                properties.Insertion = {x, -x};
                properties.Alignment = {-x, x};
                const TTextLayout layout = LayoutText(properties);
                for (const TPlanePoint &corner : layout.Box.Corners)
                    EXPECT_TRUE(std::isfinite(corner.X) && std::isfinite(corner.Y))
                        << height << ' ' << x << ' ' << horizontal;
                EXPECT_TRUE(std::isfinite(layout.Placement.Origin.X) &&
                            std::isfinite(layout.Placement.Origin.Y) &&
                            std::isfinite(layout.Placement.Height) &&
                            std::isfinite(layout.Placement.WidthFactor));
            }
}

TEST(DrawingExtents, TextsCountWithTheirBoxesInTheirStylesFont) {
    TDrawing drawing;
    const std::uint32_t iso = drawing.AddStyle("ISOCT");
    drawing.Style(iso).FontFile = "ISOCT.SHX";
    TEntity text;
    text.Kind = TEntityKind::Text;
    text.Text = "10";
    text.Height = 2;
    text.HorizontalAlignment = THorizontalAlignment::Right;
    text.First = text.Second = {100, 50, 7};
    drawing.AddEntity(text);
    text.Style = iso;
    text.First = text.Second = {100, 40, 3};
    drawing.AddEntity(text);
    TEntity point;
    point.Kind = TEntityKind::Point;
    point.First = {101, 45, 12};
    drawing.AddEntity(point);

    const TExtents extents = DrawingExtents(drawing);
    EXPECT_NEAR(extents.MinX, 100 - 31 * Unit * 2, 1e-9); // the wider ROMANS text
    EXPECT_NEAR(extents.MaxX, 101, 1e-9);
    EXPECT_NEAR(extents.MinY, 40, 1e-9);
    EXPECT_NEAR(extents.MaxY, 52, 1e-9);
    EXPECT_EQ(extents.MinZ, 3);
    EXPECT_EQ(extents.MaxZ, 12);
    EXPECT_NEAR(EntityExtents(drawing, drawing.Entities()[1]).Width(), 0.75 * 31 * Unit * 2, 1e-9);
}

} // namespace

// The boxes kept for texts measured again and again are told apart by every property of a text's
// form: one text measured in one form and then in another, on one thread, gets the second form's
// box, as measured afresh.
TEST(BaselineBoxes, EveryPropertyOfTheFormTellsBoxesApart) {
    const struct {
        const char *property;
        std::function<void(TTextProperties &)> change;
    } changes[] = {
        {"font", [](TTextProperties &t) { t.Font = TTextFont::Isoct; }},
        {"height", [](TTextProperties &t) { t.Height = 3.6; }},
        {"oblique angle", [](TTextProperties &t) { t.ObliqueAngle = 0.26; }},
        {"horizontal alignment",
         [](TTextProperties &t) { t.HorizontalAlignment = THorizontalAlignment::Right; }},
        {"vertical alignment",
         [](TTextProperties &t) { t.VerticalAlignment = TVerticalAlignment::Middle; }},
    };
    const auto same = [](const TInkBox &a, const TInkBox &b) {
        return a.Left == b.Left && a.Right == b.Right && a.Bottom == b.Bottom && a.Top == b.Top;
    };
    TBaselineBoxes boxes;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.property);
        const TTextProperties first = Properties("13", 1.8);
        TTextProperties second = first;
        c.change(second);
        const TInkBox afresh = TextBoxOnBaseline(second);
        ASSERT_FALSE(same(TextBoxOnBaseline(first), afresh)); // the change shows in the box
        EXPECT_TRUE(same(boxes.Of(first), TextBoxOnBaseline(first)));
        EXPECT_TRUE(same(boxes.Of(second), afresh));
    }
}
