#include "drawing/DxfWriter.h"
#include "automation/OleAuto.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <locale>
#include <numbers>
#include <sstream>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#define popen _popen
#define pclose _pclose
#endif

using namespace automation;
namespace fs = std::filesystem;

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// What ezdxf reads from `path`, one JSON line per item (see check_dxf.py).
std::vector<std::string> ReadBack(const fs::path &path) {
    const std::string command = std::string("\"") + ALTURO_PYTHON + "\" \"" + ALTURO_CHECK_DXF +
                                "\" \"" + path.string() + "\" 2>&1";
    std::vector<std::string> lines;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    if (!line.empty())
        lines.push_back(line);
    pclose(pipe);
    return lines;
}

// The numbers under `key` in a JSON line of check_dxf.py (one, or those of a list).
std::vector<double> JsonNumbers(const std::string &json, const std::string &key) {
    std::vector<double> numbers;
    const auto at = json.find("\"" + key + "\": ");
    if (at == std::string::npos)
        return numbers;
    std::size_t pos = at + key.size() + 4;
    const bool list = json[pos] == '[';
    if (list)
        ++pos;
    while (true) {
        std::size_t used = 0;
        numbers.push_back(std::stod(json.substr(pos), &used));
        pos += used;
        if (!list || json[pos] != ',')
            break;
        pos += 2;
    }
    return numbers;
}

// Every number of a DXF file: the values of the real-number group codes.
std::vector<double> DxfReals(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<double> reals;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        const int group = std::stoi(code);
        if ((group >= 10 && group < 60) || (group >= 110 && group < 150) ||
            (group >= 210 && group < 240) || (group >= 1010 && group < 1060))
            reals.push_back(std::stod(value));
    }
    return reals;
}

// A drawing made through the automation interface, as the writer makes one.
class Dxf : public ::testing::Test {
protected:
    void SetUp() override {
        drawing::RegisterDrawingServer();
        App = CreateOleObject(drawing::DrawingServerProgId);
        Doc = Get(App, "ActiveDocument").AsObject();
        ModelSpace = Get(Doc, "ModelSpace").AsObject();
        // Test processes run side by side and may place the fixture at the same address (as
        // the sanitizers' allocator does), so the process is part of the folder's name: one
        // test's TearDown must never remove the folder another is writing into.
        Folder =
            fs::temp_directory_path() / ("alturo-dxf-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(Folder);
    }
    void TearDown() override {
        RevokeActiveObject(drawing::DrawingServerProgId);
        fs::remove_all(Folder);
    }

    void Add(const char *collection, std::u16string name) {
        std::vector<Variant> args{Variant::BStr(std::move(name))};
        Call(Get(Doc, collection).AsObject(), "Add", args);
    }
    DispatchPtr AddText(std::u16string text, std::vector<double> at, double height) {
        std::vector<Variant> args{Variant::BStr(std::move(text)), Variant::ArrayR8(std::move(at)),
                                  Variant::R8(height)};
        return Call(ModelSpace, "AddText", args, CallKind::Get).AsObject();
    }
    DispatchPtr AddEntity(const char *method, std::vector<std::vector<double>> points) {
        std::vector<Variant> args;
        for (auto &point : points)
            args.push_back(Variant::ArrayR8(std::move(point)));
        return Call(ModelSpace, method, args, CallKind::Get).AsObject();
    }
    const drawing::TDrawing &Drawing() { return *drawing::TDrawingApplication::Of(App)->Drawing(); }
    // An elevation's label as the writer puts it: the whole part right-aligned 0.35 before the
    // point, the decimal part left and middle on it, and the point.
    void AddLabel(std::u16string whole, std::u16string decimal, double x, double y, double turn) {
        const double c = std::cos(turn * kDegree);
        const double s = std::sin(turn * kDegree);
        DispatchPtr t1 = AddText(std::move(whole), {x, y, 12}, 1.8);
        Put(t1, "HorizontalAlignment", Variant::I1(2));
        Put(t1, "StyleName", Variant::BStr(u"ROMANS"));
        Put(t1, "Rotation", Variant::R8(turn * kDegree));
        Put(t1, "ObliqueAngle", Variant::R8(15 * kDegree));
        Put(t1, "TextAlignmentPoint", Variant::ArrayR8({x - 0.35 * c, y - 0.35 * s, 0}));
        Put(t1, "InsertionPoint", Variant::ArrayR8({x - 0.35 * c, y - 0.35 * s, 0}));
        DispatchPtr t2 = AddText(std::move(decimal), {x, y, 12}, 1.35);
        Put(t2, "VerticalAlignment", Variant::I1(2));
        Put(t2, "Rotation", Variant::R8(turn * kDegree));
        Put(t2, "StyleName", Variant::BStr(u"ROMANS"));
        Put(t2, "TextAlignmentPoint", Variant::ArrayR8({x, y, 12}));
        AddEntity("AddPoint", {{x, y, 12}});
    }
    // What ezdxf finds of the view a CAD program opens the drawing on (check_dxf.py --view).
    std::string View(const fs::path &path) {
        const std::string command = std::string("\"") + ALTURO_PYTHON + "\" \"" + ALTURO_CHECK_DXF +
                                    "\" --view \"" + path.string() + "\" 2>&1";
        std::string out;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            for (int c; (c = std::fgetc(pipe)) != EOF;)
                out += static_cast<char>(c);
            pclose(pipe);
        }
        return out;
    }

    DispatchPtr App, Doc, ModelSpace;
    fs::path Folder;
};

} // namespace

TEST(DxfText, NothingATextHoldsCanBreakALine) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain 12.5", "plain 12.5"},
        {"two\nlines\r\n", "two^Jlines^M^J"},
        {"tab\there", "tab^Ihere"},
        {"a^b", "a^ b"},                // a caret itself
        {"\\U+0041", "\\U+005CU+0041"}, // not to be read as an escape
        {"C:\\dir", "C:\\dir"},         // a backslash that starts nothing
        {"ระดับ", "ระดับ"},               // UTF-8 kept
        {"bad\xFF", "bad\xEF\xBF\xBD"}, // invalid UTF-8 replaced
    };
    for (const auto &[text, dxf] : cases)
        EXPECT_EQ(drawing::DxfText(text), dxf);
}

// Every number is written as std::to_chars writes its shortest round-trip form (with ".0" on a
// whole number), whichever way the writer finds it.
TEST(DxfWriter, NumbersAreTheirShortestRoundTripText) {
    std::vector<double> values = {0.0,      -0.0,
                                  1.0,      -1.0,
                                  0.1,      0.2 + 0.1,
                                  1.8,      44.99999999999996,
                                  1500000,  15000000,
                                  100000,   99999,
                                  1e15,     1e16,
                                  1e22,     1e23,
                                  0.001,    0.0001,
                                  0.00015,  1.5e-5,
                                  123456.7, 0x1p50,
                                  0x1p53,   0x1p50 / 1e7 + 0.5e-7,
                                  5e-324,   1.7976931348623157e308};
    // Coordinates with few decimals around every scale, and their neighbours one bit away.
    for (double scale : {1.0, 10.0, 100.0, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8}) {
        for (std::int64_t i : {1LL, 5LL, 9LL, 10LL, 99LL, 1234LL, 99999LL, 100000LL, 123456789LL,
                               4503599627370LL, 450359962737049LL, 9007199254740991LL}) {
            const double v = static_cast<double>(i) / scale;
            values.insert(values.end(), {v, -v, std::nextafter(v, 0.0), std::nextafter(v, 1e300)});
        }
    }
    std::uint64_t bits = 0x123456789ABCDEFull; // any double at all, repeatably
    for (int i = 0; i < 2000; ++i) {
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        const double v = std::bit_cast<double>(bits);
        if (std::isfinite(v))
            values.push_back(v);
    }

    std::ostringstream out;
    {
        drawing::TDxfWriter dxf(out);
        for (double v : values)
            dxf.Real(10, v);
    }
    std::string expected;
    for (double v : values) {
        char text[40];
        char *end = std::to_chars(text, text + sizeof text, v == 0 ? 0.0 : v).ptr;
        std::string number(text, end);
        if (number.find_first_of(".en") == std::string::npos)
            number += ".0";
        expected += " 10\n" + number + "\n";
    }
    EXPECT_EQ(out.str(), expected);
}

// Whatever a text holds and wherever it holds it, the writer writes it as DxfText escapes it.
TEST(DxfWriter, TextsAreEscapedWhereverTheirSpecialBytesAre) {
    std::vector<std::string> texts;
    for (const std::string special : {"\n", "\x1F", "\x7F", "^", "\\U+", "\\", "é", "\xFF"})
        for (std::size_t length = 1; length <= 20; ++length)
            for (std::size_t at = 0; at < length; ++at)
                texts.push_back(std::string(at, 'a') + special + std::string(length - at - 1, 'Z'));
    texts.push_back("Elevation -4.99 to 0.00 m.");

    std::ostringstream out;
    {
        drawing::TDxfWriter dxf(out);
        for (const std::string &text : texts)
            dxf.Text(1, text);
    }
    std::string expected;
    for (const std::string &text : texts)
        expected += "  1\n" + drawing::DxfText(text) + "\n";
    EXPECT_EQ(out.str(), expected);
}

// Values longer than the writer's buffer, and groups that cross its end, arrive whole and in
// order.
TEST(DxfWriter, LongValuesArriveWhole) {
    const std::string longText(300000, 'x'); // longer than the buffer
    const std::string wideText(250000, 'y'); // fits only in an empty buffer
    std::ostringstream out;
    {
        drawing::TDxfWriter dxf(out);
        for (int i = 0; i < 100000; ++i)
            dxf.Int(70, i);
        dxf.Text(1, longText);
        dxf.Int(70, 1);
        dxf.Text(3, wideText);
        dxf.Text(0, "EOF");
    }
    std::string expected;
    for (int i = 0; i < 100000; ++i)
        expected += " 70\n" + std::to_string(i) + "\n";
    expected += "  1\n" + longText + "\n 70\n1\n  3\n" + wideText + "\n  0\nEOF\n";
    EXPECT_EQ(out.str(), expected);
}

TEST_F(Dxf, NumbersIgnoreTheStreamsLocale) {
    struct TComma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        std::string do_grouping() const override { return "\3"; }
    };
    AddText(u"1", {1234567.25, 0.5, 0}, 1.8);
    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new TComma));
    drawing::WriteDxf(Drawing(), out);
    EXPECT_NE(out.str().find("\n 10\n1234567.25\n 20\n0.5\n"), std::string::npos);
    EXPECT_EQ(out.str().find("1,8"), std::string::npos);
}

// A client's degrees come back as it gave them, though it sends radians made with its own pi
// (the annotation writer's has 15 digits): 45 was written as 44.99999999999996.
TEST_F(Dxf, AnglesAreTheDegreesTheClientGave) {
    constexpr double writersPi = 3.14159265358979;
    const struct {
        double Rotation;
        double Oblique;
        std::string Group50;
        std::string Group51;
    } cases[] = {
        {45, 15, "45.0", "15.0"},   {30, -15, "30.0", "345.0"}, {15, 0.5, "15.0", "0.5"},
        {-45, 85, "315.0", "85.0"}, {359.9, 1, "359.9", "1.0"}, {12.345, 2, "12.345", "2.0"},
    };
    for (const auto &c : cases) {
        DispatchPtr text = AddText(u"1", {0, 0, 0}, 1.8);
        Put(text, "Rotation", Variant::R8(c.Rotation * writersPi / 180));
        Put(text, "ObliqueAngle", Variant::R8(c.Oblique * writersPi / 180));
    }
    const fs::path path = Folder / "angles.dxf";
    drawing::SaveDxfFile(Drawing(), path);

    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> rotations, obliques;
    bool entities = false; // the tables use 50 and 51 for angles of their own
    for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
        entities = entities || value == "ENTITIES";
        if (entities && std::stoi(code) == 50)
            rotations.push_back(value);
        if (entities && std::stoi(code) == 51)
            obliques.push_back(value);
    }
    std::vector<std::string> expectedRotations, expectedObliques;
    for (const auto &c : cases) {
        expectedRotations.push_back(c.Group50);
        expectedObliques.push_back(c.Group51);
    }
    EXPECT_EQ(rotations, expectedRotations);
    EXPECT_EQ(obliques, expectedObliques);
}

TEST_F(Dxf, SavingLeavesNothingHalfWritten) {
    AddText(u"1", {0, 0, 0}, 1);
    const fs::path target = Folder / "out.dxf";
    std::ofstream(target) << "old";
    drawing::SaveDxfFile(Drawing(), target);
    EXPECT_GT(fs::file_size(target), 1000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);

    const fs::path nowhere = Folder / "missing" / "out.dxf";
    EXPECT_THROW(drawing::SaveDxfFile(Drawing(), nowhere), std::runtime_error);
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(Dxf, EzdxfReadsBackWhatWasWritten) {
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no python3 with ezdxf";

    std::vector<Variant> name{Variant::BStr(u"ROMANS")};
    DispatchPtr romans =
        Call(Get(Doc, "TextStyles").AsObject(), "Add", name, CallKind::Get).AsObject();
    Put(romans, "FontFile", Variant::BStr(u"ROMANS.SHX"));
    Put(romans, "Height", Variant::I1(0));
    Add("Layers", u"ระดับ 10");
    Add("Layers", u"Points");

    // The whole part: right-aligned, rotated, oblique, coloured, on a Thai layer.
    DispatchPtr whole = AddText(u"%%u12", {100.5, 200.25, 12.5}, 1.8);
    Put(whole, "HorizontalAlignment", Variant::I1(2));
    Put(whole, "StyleName", Variant::BStr(u"ROMANS"));
    Put(whole, "Rotation", Variant::R8(45 * kDegree));
    Put(whole, "ObliqueAngle", Variant::R8(15 * kDegree));
    Put(whole, "TextAlignmentPoint", Variant::ArrayR8({100.15, 200.25, 0}));
    Put(whole, "InsertionPoint", Variant::ArrayR8({100.15, 200.25, 0}));
    Put(whole, "Color", Variant::I4(1));
    Put(whole, "Layer", Variant::BStr(u"ระดับ 10"));
    // The decimal part: left-middle, in the smaller height, colour by layer.
    DispatchPtr decimal = AddText(u"345", {100.5, 200.25, 12.5}, 1.2);
    Put(decimal, "VerticalAlignment", Variant::I1(2));
    Put(decimal, "TextAlignmentPoint", Variant::ArrayR8({100.5, 200.25, 12.5}));
    Put(decimal, "Rotation", Variant::R8(-30 * kDegree));
    // Texts a user typed that must not break the file.
    AddText(u"line one\nline two ^ 0\x1A \\U+0041 ไทย 😀", {1, 2, 0}, 2.5);
    DispatchPtr point = AddEntity("AddPoint", {{100.5, 200.25, 12.5}});
    Put(point, "Layer", Variant::BStr(u"points"));
    DispatchPtr line = AddEntity("AddLine", {{100.26, 200.03, 0}, {101.26, 200.03, 0}});
    Put(line, "Color", Variant::I4(0));

    const fs::path path = Folder / "read back.dxf";
    drawing::SaveDxfFile(Drawing(), path);
    const std::vector<std::string> expected = {
        R"({"audit_errors": []})",
        R"({"header": {"$ACADVER": "AC1021", "$INSUNITS": 6, "$MEASUREMENT": 1}})",
        R"({"layers": ["0", "ระดับ 10", "Points"]})",
        R"({"styles": [{"name": "Standard", "font": "txt", "height": 0.0}, )"
        R"({"name": "ROMANS", "font": "ROMANS.SHX", "height": 0.0}]})",
        R"({"type": "TEXT", "layer": "ระดับ 10", "color": 1, "text": "%%u12", "style": "ROMANS", )"
        R"("height": 1.8, "rotation": 45.0, "oblique": 15.0, "halign": 2, "valign": 0, )"
        R"("insert": [100.15, 200.25, 0.0], "align": [100.15, 200.25, 0.0]})",
        R"({"type": "TEXT", "layer": "0", "color": 256, "text": "345", "style": "Standard", )"
        R"("height": 1.2, "rotation": 330.0, "oblique": 0.0, "halign": 0, "valign": 2, )"
        R"("insert": [100.5, 200.25, 12.5], "align": [100.5, 200.25, 12.5]})",
        R"({"type": "TEXT", "layer": "0", "color": 256, )"
        R"("text": "line one\nline two ^ 0\u001a \\U+0041 ไทย 😀", "style": "Standard", )"
        R"("height": 2.5, "rotation": 0.0, "oblique": 0.0, "halign": 0, "valign": 0, )"
        R"("insert": [1.0, 2.0, 0.0], "align": null})",
        R"({"type": "POINT", "layer": "Points", "color": 256, "location": [100.5, 200.25, 12.5]})",
        R"({"type": "LINE", "layer": "0", "color": 0, "start": [100.26, 200.03, 0.0], )"
        R"("end": [101.26, 200.03, 0.0]})",
    };
    EXPECT_EQ(ReadBack(path), expected);
}

// The header and the active viewport: a CAD program honouring them opens on every entity, the
// texts' boxes (as the text metrics give them, recomputed in Python from the documented model)
// included, with a margin; an empty drawing has the extents CAD programs write for none.
TEST_F(Dxf, ADrawingOpensOnEverythingItHolds) {
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    std::vector<Variant> name{Variant::BStr(u"ROMANS")};
    Put(Call(Get(Doc, "TextStyles").AsObject(), "Add", name, CallKind::Get).AsObject(), "FontFile",
        Variant::BStr(u"ROMANS.SHX"));

    const fs::path empty = Folder / "empty.dxf";
    drawing::SaveDxfFile(Drawing(), empty);
    const std::string none = View(empty);
    EXPECT_NE(none.find("\"audit_errors\": []"), std::string::npos) << none;
    EXPECT_EQ(JsonNumbers(none, "extmin"), (std::vector<double>{1e20, 1e20, 1e20}));
    EXPECT_EQ(JsonNumbers(none, "extmax"), (std::vector<double>{-1e20, -1e20, -1e20}));
    EXPECT_NE(none.find("\"textstyle\": \"Standard\""), std::string::npos) << none;

    // One label, then a few more, turned and far apart.
    struct Step {
        std::u16string Whole, Decimal;
        double X, Y, Turn;
    };
    const Step steps[] = {{u"12", u"345", 1000, 500, 0},
                          {u"%%u7", u"05", 1020, 480, 90},
                          {u"-3", u"5", 990, 530, 200}};
    for (const Step &step : steps) {
        AddLabel(step.Whole, step.Decimal, step.X, step.Y, step.Turn);
        const fs::path path = Folder / "labels.dxf";
        drawing::SaveDxfFile(Drawing(), path);
        const std::string view = View(path);
        EXPECT_NE(view.find("\"audit_errors\": []"), std::string::npos) << view;
        const std::vector<double> min = JsonNumbers(view, "extmin");
        const std::vector<double> max = JsonNumbers(view, "extmax");
        const std::vector<double> boxes = JsonNumbers(view, "boxes");
        ASSERT_EQ(min.size(), 3u) << view;
        ASSERT_EQ(boxes.size(), 4u) << view;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(min[i], boxes[i], 1e-9) << view;
            EXPECT_NEAR(max[i], boxes[2 + i], 1e-9) << view;
        }
        EXPECT_EQ(min[2], 0); // the whole part lies at height 0, the point at its elevation
        EXPECT_EQ(max[2], 12);
        EXPECT_EQ(JsonNumbers(view, "limmin"), (std::vector<double>{min[0], min[1]}));
        EXPECT_EQ(JsonNumbers(view, "limmax"), (std::vector<double>{max[0], max[1]}));
        const std::vector<double> centre = JsonNumbers(view, "view_center");
        const double height = JsonNumbers(view, "view_height").at(0);
        const double ratio = JsonNumbers(view, "view_ratio").at(0);
        EXPECT_NEAR(centre.at(0), (min[0] + max[0]) / 2, 1e-9);
        EXPECT_NEAR(centre.at(1), (min[1] + max[1]) / 2, 1e-9);
        EXPECT_GE(height, 1.05 * (max[1] - min[1])) << view;
        EXPECT_GE(height * ratio, 1.05 * (max[0] - min[0])) << view;
        EXPECT_NEAR(height, 1.1 * std::max({max[1] - min[1], (max[0] - min[0]) / ratio, 1.0}), 1e-9)
            << "a twentieth of margin on each side of the fuller direction: " << view;
        EXPECT_NE(view.find("\"clayer\": \"0\", \"textstyle\": \"ROMANS\", \"pdmode\": 3"),
                  std::string::npos)
            << view;
    }
}

// Entities as far out as the doubles reach and a text as high as they allow: every number of
// the file is finite, the extents and the view included, and ezdxf still reads it.
TEST_F(Dxf, EveryNumberStaysFiniteAtTheEdgeOfTheDoubles) {
    constexpr double Max = std::numeric_limits<double>::max();
    AddEntity("AddPoint", {{1.7e308, -1.7e308, 0}});
    AddEntity("AddLine", {{-Max, Max, 0}, {Max, -Max, 0}});
    DispatchPtr huge = AddText(u"%%u-123", {-1.7e308, 1.7e308, 0}, 1e308);
    Put(huge, "HorizontalAlignment", Variant::I1(4));
    Put(huge, "TextAlignmentPoint", Variant::ArrayR8({1.7e308, 1.7e308, 0}));
    Put(huge, "Rotation", Variant::R8(1));
    Put(huge, "ObliqueAngle", Variant::R8(85 * kDegree));
    const fs::path path = Folder / "far.dxf";
    drawing::SaveDxfFile(Drawing(), path);
    const std::vector<double> reals = DxfReals(path);
    EXPECT_GT(reals.size(), 40u);
    for (double value : reals)
        EXPECT_TRUE(std::isfinite(value)) << value;
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no python3 with ezdxf";
    const std::string view = View(path);
    EXPECT_NE(view.find("\"audit_errors\": []"), std::string::npos) << view;
}
