#include "drawing/render/SvgWriter.h"
#include "drawing/render/AciColors.h"
#include "drawing/render/PictureFrame.h"
#include "drawing/render/PictureText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using namespace drawing;

TEntity Text(std::string text, double x, double y, double height = 2.5) {
    TEntity entity;
    entity.Kind = TEntityKind::Text;
    entity.Text = std::move(text);
    entity.First = {x, y, 0};
    entity.Height = height;
    return entity;
}

TEntity Point(double x, double y) {
    TEntity entity;
    entity.Kind = TEntityKind::Point;
    entity.First = {x, y, 0};
    return entity;
}

TEntity Line(double x1, double y1, double x2, double y2) {
    TEntity entity;
    entity.Kind = TEntityKind::Line;
    entity.First = {x1, y1, 0};
    entity.Second = {x2, y2, 0};
    return entity;
}

std::string Svg(const TDrawing &drawing, TSvgOptions options = {}) {
    std::ostringstream out;
    WriteSvg(drawing, out, options);
    return out.str();
}

std::size_t Count(const std::string &text, const std::string &what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(AciColors, StandardIndicesAndTheRestOfThePalette) {
    const std::pair<int, TRgb> cases[] = {
        {1, {255, 0, 0}},     {2, {255, 255, 0}},     {3, {0, 255, 0}},      {4, {0, 255, 255}},
        {5, {0, 0, 255}},     {6, {255, 0, 255}},     {7, {255, 255, 255}},  {8, {128, 128, 128}},
        {9, {192, 192, 192}}, {10, {255, 0, 0}},      {11, {255, 127, 127}}, {30, {255, 128, 0}},
        {90, {0, 255, 0}},    {170, {0, 0, 255}},     {250, {51, 51, 51}},   {255, {255, 255, 255}},
        {0, {255, 255, 255}}, {256, {255, 255, 255}}, {-3, {255, 255, 255}},
    };
    for (const auto &[index, rgb] : cases) {
        const TRgb got = AciColor(index);
        EXPECT_EQ(got, rgb) << "index " << index << " gave " << int(got.R) << ',' << int(got.G)
                            << ',' << int(got.B);
    }
    // The shades of one hue darken from the full colour down.
    EXPECT_GT(AciColor(10).R, AciColor(12).R);
    EXPECT_GT(AciColor(12).R, AciColor(18).R);
}

TEST(PictureText, ControlCodesBecomeRunsAndCharacters) {
    const std::pair<std::string, std::vector<TTextRun>> cases[] = {
        {"105", {{"105", false}}},
        {"%%u105%%u.500", {{"105", true}, {".500", false}}},
        {"%%U-2", {{"-2", true}}},
        {"45%%d 10%%% %%p0.5 %%c8", {{"45\u00B0 10% \u00B10.5 \u23008", false}}},
        {"%%o12", {{"12", false}}},
        {"50%", {{"50%", false}}},
        {"a%%", {{"a%%", false}}},
        {"%%u", {}},
        {"", {}},
    };
    for (const auto &[text, runs] : cases)
        EXPECT_EQ(DecodeText(text), runs) << text;
}

TEST(PictureText, AlignmentChoosesTheHangingPointAnchorAndBaseline) {
    struct Case {
        int Horizontal;
        int Vertical;
        TTextAnchor Anchor;
        bool ByAlignmentPoint;
        double Baseline; // in heights above the hanging point
    };
    const Case cases[] = {
        {0, 0, TTextAnchor::Start, false, 0.0},  {1, 0, TTextAnchor::Middle, true, 0.0},
        {2, 0, TTextAnchor::End, true, 0.0},     {0, 1, TTextAnchor::Start, true, 0.3},
        {0, 2, TTextAnchor::Start, true, -0.5},  {2, 3, TTextAnchor::End, true, -1.0},
        {4, 0, TTextAnchor::Middle, true, -0.5},
    };
    for (const Case &c : cases) {
        TEntity text = Text("1", 10, 20, 2);
        text.HorizontalAlignment = static_cast<std::int8_t>(c.Horizontal);
        text.VerticalAlignment = static_cast<std::int8_t>(c.Vertical);
        text.Second = {30, 40, 0};
        const TPictureText placed = PlaceText(text);
        EXPECT_EQ(placed.Anchor, c.Anchor) << c.Horizontal << '/' << c.Vertical;
        EXPECT_EQ(placed.X, c.ByAlignmentPoint ? 30 : 10) << c.Horizontal << '/' << c.Vertical;
        EXPECT_EQ(placed.Y, c.ByAlignmentPoint ? 40 : 20) << c.Horizontal << '/' << c.Vertical;
        EXPECT_DOUBLE_EQ(placed.BaselineOffset, c.Baseline * 2)
            << c.Horizontal << '/' << c.Vertical;
    }
    // Aligned and fit texts run from the insertion point to the alignment point.
    TEntity fit = Text("12", 0, 0, 1);
    fit.HorizontalAlignment = 5;
    fit.Second = {3, 4, 0};
    const TPictureText placed = PlaceText(fit);
    EXPECT_DOUBLE_EQ(placed.FitLength, 5);
    EXPECT_DOUBLE_EQ(placed.Rotation, std::atan2(4, 3));
}

TEST(PictureFrame, FitsTheExtentsAndMapsYUpwards) {
    TExtents extents;
    extents.Add(1000, 2000);
    extents.Add(1100, 2050);
    const TPictureFrame frame = TPictureFrame::Fit(extents, 1000 + 32, 1000, 16);
    EXPECT_DOUBLE_EQ(frame.Scale, 10);
    EXPECT_DOUBLE_EQ(frame.PixelX(1000), 16);
    EXPECT_DOUBLE_EQ(frame.PixelX(1100), 1016);
    EXPECT_DOUBLE_EQ(frame.PixelY(2050), 250);
    EXPECT_DOUBLE_EQ(frame.PixelY(2000), 750);
    EXPECT_DOUBLE_EQ(frame.DrawingX(frame.PixelX(1042)), 1042);
    EXPECT_DOUBLE_EQ(frame.DrawingY(frame.PixelY(2017)), 2017);

    // A single point, or nothing at all, still maps somewhere sensible.
    TExtents single;
    single.Add(5, 5);
    const TPictureFrame one = TPictureFrame::Fit(single, 100, 100);
    EXPECT_DOUBLE_EQ(one.PixelX(5), 50);
    EXPECT_DOUBLE_EQ(one.PixelY(5), 50);
    EXPECT_DOUBLE_EQ(TPictureFrame::Fit(TExtents{}, 100, 100).PixelX(0), 50);
}

TEST(SvgWriter, ShowsEveryEntityInItsColourInsideThePicture) {
    TDrawing drawing;
    TEntity whole = Text("%%u105", 1000, 2000);
    whole.Color = 1;
    whole.Rotation = 3.14159265358979 / 2;
    whole.ObliqueAngle = 15 * 3.14159265358979 / 180;
    drawing.AddEntity(whole);
    TEntity decimal = Text("500", 1001, 2000);
    decimal.HorizontalAlignment = 2;
    decimal.VerticalAlignment = 3;
    decimal.Second = {1001, 2001, 0};
    drawing.AddEntity(decimal);
    drawing.AddEntity(Point(1000.5, 2000));
    TEntity stroke = Line(1000, 1990, 1100, 2040);
    stroke.Color = 3;
    drawing.AddEntity(stroke);

    const std::string svg = Svg(drawing, {800, 600});
    EXPECT_NE(svg.find("width=\"800\" height=\"600\""), std::string::npos);
    EXPECT_EQ(Count(svg, "<text "), 2u);
    EXPECT_EQ(Count(svg, "<circle "), 1u);
    EXPECT_EQ(Count(svg, "<line "), 1u);
    EXPECT_NE(svg.find("fill=\"#ff0000\"><tspan text-decoration=\"underline\">105</tspan>"),
              std::string::npos);
    EXPECT_NE(svg.find("rotate(-90)"), std::string::npos);
    EXPECT_NE(svg.find("skewX(-15)"), std::string::npos);
    EXPECT_NE(svg.find("text-anchor=\"end\" fill=\"#ffffff\">500</text>"), std::string::npos);
    EXPECT_NE(svg.find("stroke=\"#00ff00\""), std::string::npos);

    // Every coordinate lands inside the picture.
    const std::regex coordinate(R"((?:cx|cy|x1|y1|x2|y2)="(-?[0-9.e+-]+)\")");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), coordinate);
         it != std::sregex_iterator(); ++it) {
        const double value = std::stod((*it)[1]);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 800);
    }
}

TEST(SvgWriter, NothingInATextOrFontNameBreaksTheDocument) {
    TDrawing drawing;
    drawing.Style(0).FontFile = "a\"b<c>.ttf";
    drawing.AddEntity(Text("</text><script>alert('x')</script>&amp;", 0, 0));
    drawing.AddEntity(Text(std::string("bad\x01\xff\xc3(utf8 \xe0\xb8\x84"), 0, 10));
    const std::string svg = Svg(drawing);
    EXPECT_EQ(Count(svg, "<script"), 0u);
    EXPECT_NE(svg.find("&lt;/text&gt;&lt;script&gt;alert(&apos;x&apos;)&lt;/script&gt;&amp;amp;"),
              std::string::npos);
    EXPECT_NE(svg.find("font-family=\"a&quot;b&lt;c&gt;, sans-serif\""), std::string::npos);
    EXPECT_NE(svg.find("bad\uFFFD\uFFFD(utf8 \u0E04</text>"), std::string::npos);

#ifdef ALTURO_PYTHON
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no Python to parse the picture with";
    const auto path = std::filesystem::temp_directory_path() / "alturo-svg-hostile.svg";
    SaveSvgFile(drawing, path);
    const std::string command = std::string(ALTURO_PYTHON) +
                                " -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' '" +
                                path.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the SVG is not well-formed XML";
    std::filesystem::remove(path);
#endif
}

TEST(SvgWriter, SavingWhereNoFileCanBeMadeLeavesNothingAndSaysWhere) {
    TDrawing drawing;
    const auto folder = std::filesystem::temp_directory_path() / "alturo-no-such-folder";
    EXPECT_THROW(SaveSvgFile(drawing, folder / "x.svg"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
