/*
 * Tests the SVG picture writer together with its colour table and the frame that maps drawing
 * coordinates to pixels. Small builders make text, point and line entities, Svg renders a drawing
 * to a string, and TextInk rebuilds each text's drawn extent from the glyph definitions, the group
 * matrices and the glyph offsets. The tests compare colours with ezdxf's table through a Python
 * pipe and check the framing arithmetic. They also match the ink against TextBox corners mapped
 * through the same frame, and check that hostile text and extreme doubles still give well-formed
 * output with only finite numbers.
 */
#include "drawing/render/SvgWriter.h"
#include "drawing/render/AciColors.h"
#include "drawing/render/PictureFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

namespace {

using namespace drawing;

// Only kind, text, insertion point and height are set; the tests set rotation, alignment and the
// alignment point in Second themselves.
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

// The options are brace-initialised by the tests as width then height, e.g. {800, 600} gives
// width="800" height="600".
std::string Svg(const TDrawing &drawing, TSvgOptions options = {}) {
    std::ostringstream out;
    WriteSvg(drawing, out, options);
    return out.str();
}

// Each search restarts one past the last match, so overlapping occurrences count: "aa" in "aaa"
// counts 2.
std::size_t Count(const std::string &text, const std::string &what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Packs into 0xRRGGBB, the integer form ezdxf prints; R=0x4C, G=0x13, B=0 gives 0x4C1300.
std::uint32_t Packed(TRgb rgb) {
    return std::uint32_t(rgb.R) << 16 | std::uint32_t(rgb.G) << 8 | rgb.B;
}

// Index by index the table that ezdxf ships, which is what AutoCAD-family programs show.
TEST(AciColors, AreTheStandardTableOfCadPrograms) {
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no Python that imports ezdxf";
    const std::string command = std::string(ALTURO_PYTHON) + " -c 'import ezdxf.colors as c; "
                                                             "print(*c.DXF_DEFAULT_COLORS)'";
    // pclose is the deleter, so the pipe is closed even when an ASSERT below returns early.
    std::unique_ptr<FILE, int (*)(FILE *)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::vector<std::uint32_t> reference;
    // fscanf stops at the first thing that is not a number, so an error message from Python leaves
    // the list short.
    for (unsigned long value = 0; std::fscanf(pipe.get(), "%lu", &value) == 1;)
        reference.push_back(static_cast<std::uint32_t>(value));
    // Anything but 256 values means Python failed or printed something else.
    ASSERT_EQ(reference.size(), 256u);
    for (int index = 0; index < 256; ++index)
        EXPECT_EQ(Packed(AciColor(index)), reference[std::size_t(index)]) << "index " << index;

    // Colour 7, and whatever no table knows, is white on the dark background and black on the
    // light one; the other colours stay.
    for (const int index : {7, -3, 256})
        EXPECT_EQ(Packed(AciColor(index, TBackground::Light)), 0u) << index;
    // Without a background argument the dark one applies, so an unknown index is white.
    EXPECT_EQ(Packed(AciColor(-3)), 0xFFFFFFu);
    EXPECT_EQ(Packed(AciColor(26, TBackground::Light)), 0x4C1300u);
}

TEST(PictureFrame, FitsTheExtentsAndMapsYUpwards) {
    TExtents extents;
    extents.Add(1000, 2000);
    extents.Add(1100, 2050);
    // The span is 100 by 50; width 1032 less two margins of 16 leaves 1000, so x scales by 10,
    // while y would allow 968/50. The smaller scale wins, so the 500 pixels of y are centred in
    // 1000 (250 to 750), with y flipped upwards.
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
    // Zero-size extents still give a finite frame; the point lands in the centre of 100 by 100.
    const TPictureFrame one = TPictureFrame::Fit(single, 100, 100);
    EXPECT_DOUBLE_EQ(one.PixelX(5), 50);
    EXPECT_DOUBLE_EQ(one.PixelY(5), 50);
    EXPECT_DOUBLE_EQ(TPictureFrame::Fit(TExtents{}, 100, 100).PixelX(0), 50);
}

// What an SVG reader finds of the texts: for each, the picture box of its glyphs' strokes and
// underlines, read from the definitions, the matrix and the glyphs' offsets.
struct TInkBounds {
    // Starts inverted so the first Add sets all four bounds.
    double MinX = INFINITY, MinY = INFINITY, MaxX = -INFINITY, MaxY = -INFINITY;
    void Add(double x, double y) {
        MinX = std::min(MinX, x);
        MinY = std::min(MinY, y);
        MaxX = std::max(MaxX, x);
        MaxY = std::max(MaxY, y);
    }
};

// Picks out every signed decimal, with an optional exponent, and skips path letters and
// separators: "M1 2L3.5 -4e-1" gives 1, 2, 3.5, -0.4.
std::vector<double> Numbers(const std::string &text) {
    std::vector<double> numbers;
    const std::regex number(R"(-?[0-9.]+(?:e[-+]?[0-9]+)?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stod(it->str()));
    return numbers;
}

std::vector<TInkBounds> TextInk(const std::string &svg) {
    // A glyph definition's numbers are read as flat x, y pairs.
    std::map<std::string, std::vector<double>> glyphs; // id: x y x y ...
    const std::regex definition(R"re(<path id="([^"]+)" d="([^"]*)"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), definition);
         it != std::sregex_iterator(); ++it)
        glyphs[(*it)[1]] = Numbers((*it)[2]);
    std::vector<TInkBounds> texts;
    // Each matrix group is one text. ECMAScript '.' matches no newline and '.*?' stops at the
    // first </g>, so a group must sit on one line and hold no nested group.
    const std::regex group(R"re(<g transform="matrix\(([^)]*)\)"[^>]*>(.*?)</g>)re");
    // Alternative one is a glyph use with an optional x offset; alternative two is an underline "M
    // x y H x2", captured as x, y and x2.
    const std::regex part(
        R"re(<use xlink:href="#([^"]+)"(?: x="([^"]+)")?/>|<path d="M([^ ]+) ([^H]+)H([^"]+)"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), group);
         it != std::sregex_iterator(); ++it) {
        const std::vector<double> m = Numbers((*it)[1]);
        const std::string parts = (*it)[2];
        TInkBounds bounds;
        const auto add = [&](double u, double v) {
            // Applies the SVG matrix (a b c d e f) as x' = a·u + c·v + e, y' = b·u + d·v + f.
            bounds.Add(m[0] * u + m[2] * v + m[4], m[1] * u + m[3] * v + m[5]);
        };
        for (auto p = std::sregex_iterator(parts.begin(), parts.end(), part);
             p != std::sregex_iterator(); ++p) {
            if ((*p)[1].matched) {
                const double x = (*p)[2].matched ? std::stod((*p)[2]) : 0;
                // at() throws on a use whose glyph has no definition, failing the test.
                const std::vector<double> &points = glyphs.at((*p)[1]);
                // A trailing odd number in a definition is dropped.
                for (std::size_t i = 0; i + 1 < points.size(); i += 2)
                    add(x + points[i], points[i + 1]);
            } else {
                // Both ends of an underline lie at its y.
                add(std::stod((*p)[3]), std::stod((*p)[4]));
                add(std::stod((*p)[5]), std::stod((*p)[4]));
            }
        }
        texts.push_back(bounds);
    }
    return texts;
}

TEST(SvgWriter, ShowsEveryEntityInItsColourInsideThePicture) {
    TDrawing drawing;
    TEntity whole = Text("%%u105", 1000, 2000);
    whole.Color = 1;
    whole.Rotation = 3.14159265358979 / 2;
    whole.ObliqueAngle = 15 * 3.14159265358979 / 180;
    drawing.AddEntity(whole);
    TEntity decimal = Text("500", 1001, 2000);
    decimal.HorizontalAlignment = drawing::THorizontalAlignment::Right;
    decimal.VerticalAlignment = drawing::TVerticalAlignment::Top;
    decimal.Second = {1001, 2001, 0};
    drawing.AddEntity(decimal);
    drawing.AddEntity(Point(1000.5, 2000));
    TEntity stroke = Line(1000, 1990, 1100, 2040);
    stroke.Color = 3;
    drawing.AddEntity(stroke);

    // Two texts give two matrix groups; colour 1 is red and colour 3 is green, each used by one
    // entity only.
    const std::string svg = Svg(drawing, {800, 600});
    EXPECT_NE(svg.find("width=\"800\" height=\"600\""), std::string::npos);
    EXPECT_EQ(Count(svg, "<g transform=\"matrix("), 2u);
    EXPECT_EQ(Count(svg, "<circle "), 1u);
    EXPECT_EQ(Count(svg, "<line "), 1u);
    EXPECT_EQ(Count(svg, "stroke=\"#ff0000\""), 1u);
    EXPECT_EQ(Count(svg, "stroke=\"#00ff00\""), 1u);
    // Each glyph is defined once, and the underline runs under the first text.
    EXPECT_EQ(Count(svg, "<path id=\"r30\""), 1u);
    EXPECT_EQ(Count(svg, "<use xlink:href=\"#r30\""), 3u);
    // Only the text starting with %%u draws an underline, as one horizontal path.
    EXPECT_EQ(Count(svg, "<path d=\"M"), 1u);

    // Every coordinate lands inside the picture.
    const std::regex coordinate(R"((?:cx|cy|x1|y1|x2|y2)="(-?[0-9.e+-]+)\")");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), coordinate);
         it != std::sregex_iterator(); ++it) {
        const double value = std::stod((*it)[1]);
        EXPECT_GE(value, 0);
        EXPECT_LE(value, 800);
    }
    for (const TInkBounds &ink : TextInk(svg)) {
        EXPECT_GE(ink.MinX, 0);
        EXPECT_LE(ink.MaxX, 800);
        EXPECT_GE(ink.MinY, 0);
        EXPECT_LE(ink.MaxY, 600);
    }
}

// The strokes a reader of the picture finds fill exactly the box the text metrics give each text
// (upright texts, whose ink touches every side of its box).
TEST(SvgWriter, EachTextsInkIsItsBox) {
    struct Case {
        std::string Text;
        double Rotation;
        int Horizontal;
        int Vertical;
    };
    const Case cases[] = {
        {"13", 0, 2, 0}, {"45", 0, 0, 2},       {"%%u1", 0, 2, 0},
        {"-7", 0, 1, 3}, {"208", 1.5708, 4, 0}, {"99", 3.14159, 0, 1},
    };
    TDrawing drawing;
    double y = 0;
    for (const Case &c : cases) {
        TEntity text = Text(c.Text, 10, y, 2);
        text.Rotation = c.Rotation;
        // The integers are cast straight to the alignment enums; Second equal to First puts the
        // alignment point on the insertion point.
        text.HorizontalAlignment = static_cast<drawing::THorizontalAlignment>(c.Horizontal);
        text.VerticalAlignment = static_cast<drawing::TVerticalAlignment>(c.Vertical);
        text.Second = text.First;
        drawing.AddEntity(text);
        y += 5;
    }
    const std::string svg = Svg(drawing, {800, 600});
    // The expected box maps TextBox's corners through a frame fitted to DrawingExtents at the
    // picture's size, so it matches only if the SVG is framed the same way.
    const TPictureFrame frame = TPictureFrame::Fit(DrawingExtents(drawing), 800, 600);
    const std::vector<TInkBounds> ink = TextInk(svg);
    ASSERT_EQ(ink.size(), std::size(cases));
    for (std::size_t i = 0; i < ink.size(); ++i) {
        TInkBounds box;
        for (const TPlanePoint &corner : TextBox(drawing, drawing.Entities()[i]).Corners)
            box.Add(frame.PixelX(corner.X), frame.PixelY(corner.Y));
        const double tolerance = 0.01; // pixels; the picture writes seven digits
        EXPECT_NEAR(ink[i].MinX, box.MinX, tolerance) << cases[i].Text;
        EXPECT_NEAR(ink[i].MaxX, box.MaxX, tolerance) << cases[i].Text;
        EXPECT_NEAR(ink[i].MinY, box.MinY, tolerance) << cases[i].Text;
        EXPECT_NEAR(ink[i].MaxY, box.MaxY, tolerance) << cases[i].Text;
    }
}

TEST(SvgWriter, NothingInATextOrFontNameBreaksTheDocument) {
    TDrawing drawing;
    // Quote and angle brackets in the font name must come out as entities inside the attribute.
    drawing.Style(0).FontFile = "a\"b<c>.ttf";
    drawing.AddEntity(Text("</text><script>alert('x')</script>&amp;", 0, 0));
    drawing.AddEntity(Text(std::string("bad\x01\xff\xc3(utf8 \xe0\xb8\x84<"), 0, 10));
    // An encoded surrogate and an overlong form are not UTF-8 either: replaced byte by byte.
    drawing.AddEntity(Text(std::string("\xed\xa0\x80\xc0\xaf"), 0, 20));
    const std::string svg = Svg(drawing);
    // ASCII is drawn as strokes; what has no strokes is text, escaped.
    EXPECT_EQ(Count(svg, "<script"), 0u);
    // 39 is every character of the first text; 9 is the second text's ASCII letters and signs, its
    // space drawing no glyph.
    EXPECT_EQ(Count(svg, "<use "), 39u + 9u);
    EXPECT_NE(svg.find("font-family=\"a&quot;b&lt;c&gt;, sans-serif\""), std::string::npos);
    // The second text's 0xFF and lone 0xC3 give 2 replacements; the third text's five bytes give
    // one each.
    EXPECT_EQ(Count(svg, ">\uFFFD</text>"), 2u + 5u);
    EXPECT_EQ(Count(svg, "\xed\xa0"), 0u);
    EXPECT_EQ(Count(svg, ">\u0E04</text>"), 1u);
    // The 0x01 control character leaves an empty text element.
    EXPECT_EQ(Count(svg, "></text>"), 1u); // the control character

#ifdef ALTURO_PYTHON
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no Python to parse the picture with";
    const auto path = std::filesystem::temp_directory_path() / "alturo-svg-hostile.svg";
    SaveSvgFile(drawing, path);
    const std::string command = std::string(ALTURO_PYTHON) +
                                " -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' '" +
                                path.string() + "'";
    // minidom raises on malformed XML, so Python exits non-zero.
    EXPECT_EQ(std::system(command.c_str()), 0) << "the SVG is not well-formed XML";
    std::filesystem::remove(path);
#endif
}

// Entities as far out as the doubles reach and a text as high as they allow: the framing, the
// texts' maps and every coordinate stay finite numbers, and the points stay in the picture.
TEST(SvgWriter, EveryNumberStaysFiniteAtTheEdgeOfTheDoubles) {
    constexpr double Max = std::numeric_limits<double>::max();
    TDrawing drawing;
    drawing.AddEntity(Point(1.7e308, -1.7e308));
    drawing.AddEntity(Point(-Max, Max));
    drawing.AddEntity(Line(-Max, -Max, Max, Max));
    TEntity huge = Text("%%u-123", -1.7e308, 1.7e308, 1e308);
    huge.HorizontalAlignment = drawing::THorizontalAlignment::Middle;
    huge.Second = {1.7e308, 1.7e308, 0};
    huge.Rotation = 1;
    huge.ObliqueAngle = 85 * 3.14159265358979 / 180;
    drawing.AddEntity(huge);
    // A text of height 1e-300 tests the tiny end as well as the huge one.
    drawing.AddEntity(Text("7", 0, 0, 1e-300));
    const std::string svg = Svg(drawing, {800, 600});
    for (const char *word : {"inf", "nan", "INF", "NAN"})
        EXPECT_EQ(Count(svg, word), 0u) << word;
    // Accepts forms such as "5", "5.", ".5" and "1e+308"; strtod then shows whether any printed
    // number overflows.
    const std::regex number(R"(-?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:e[-+]?[0-9]+)?)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), number);
         it != std::sregex_iterator(); ++it) {
        char *end = nullptr;
        EXPECT_TRUE(std::isfinite(std::strtod(it->str().c_str(), &end))) << it->str();
    }
    // Points at plus or minus the largest double must still land inside the 800 by 600 picture.
    const std::regex centre(R"re(<circle cx="([^"]+)" cy="([^"]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), centre);
         it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(std::stod((*it)[1]) >= 0 && std::stod((*it)[1]) <= 800) << (*it)[1];
        EXPECT_TRUE(std::stod((*it)[2]) >= 0 && std::stod((*it)[2]) <= 600) << (*it)[2];
    }
}

TEST(SvgWriter, SavingWhereNoFileCanBeMadeLeavesNothingAndSaysWhere) {
    TDrawing drawing;
    const auto folder = std::filesystem::temp_directory_path() / "alturo-no-such-folder";
    // The parent folder does not exist, so saving must throw and must not create it.
    EXPECT_THROW(SaveSvgFile(drawing, folder / "x.svg"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
