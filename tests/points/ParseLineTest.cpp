/*
 * Tests how split fields become a TAlturoNode under each point layout. Parse runs SplitLine and
 * then TAlturoFileManager::ParseLine, which is the general path. ParsePlainLine reads common lines
 * in one pass and returns false for any other line; whatever it accepts is compared with the
 * general path, bit for bit or with EXPECT_EQ. Too few fields throw ECSVExceptionError naming the
 * layout. A bad number throws EConvertError after the earlier fields are stored. An unknown layout
 * throws std::invalid_argument. Semicolon lines are read with a reader whose decimal marks come
 * from DecimalMarksOf.
 */
#include "points/AlturoFileManager.h"
#include "points/PointLine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Decimal full stop, with a comma as thousands separator.
const TFormatSettings PointDecimal{".", ","};

// The general path: split first, then map the fields into a fresh node under the given settings.
TAlturoNode Parse(TPointLayout layout, std::string_view line,
                  const TFormatSettings &format = PointDecimal) {
    std::vector<std::string> fields;
    SplitLine(line, fields);
    TAlturoNode node;
    TAlturoFileManager::ParseLine(layout, fields, node, format);
    return node;
}

struct Accepted {
    TPointLayout Layout;
    const char *Line;
    // Aggregate order is PointNo, Northing, Easting, Elevation, Description, as the comparisons
    // below read them.
    TAlturoNode Expected;
};

TEST(ParseLine, FieldsGoWhereTheLayoutPutsThem) {
    // An unquoted description ends at its first blank ("TREE A" gives "TREE"). A quoted one keeps
    // inner blanks, loses outer blanks and tabs, and extra fields are ignored. Under plPENZD, "7,
    // 500.0, 1000.0" gives Northing 1000 and Easting 500. Layouts without P leave PointNo empty.
    const Accepted cases[] = {
        {plPNEZD, "1, 100.5, 200.25, 12.345, TREE A", {"1", 100.5, 200.25, 12.345, "TREE"}},
        {plPNEZD, "1, 100.5, 200.25, 12.345, \"TREE A\"", {"1", 100.5, 200.25, 12.345, "TREE A"}},
        {plPNEZD,
         "1, 100.5, 200.25, 12.345, \"  TREE A \t\"",
         {"1", 100.5, 200.25, 12.345, "TREE A"}},
        {plPNEZD, "\" P7 \",1,2,3", {"P7", 1, 2, 3, ""}},
        {plPNEZD, "1,2,3,4,", {"1", 2, 3, 4, ""}},
        {plPENZD, "7, 500.0, 1000.0, 3.2", {"7", 1000.0, 500.0, 3.2, ""}},
        {plPENZD, "7,500,1000,3.2,MH,extra", {"7", 1000.0, 500.0, 3.2, "MH"}},
        {plNEZD, "100, 200, 5", {"", 100, 200, 5, ""}},
        {plNEZD, "100,200,5,GROUND,ignored", {"", 100, 200, 5, "GROUND"}},
        {plENZD, "100, 200, 5", {"", 200, 100, 5, ""}},
        {plENZD, "100,200,-5.5,\"ท่าเรือ\"", {"", 200, 100, -5.5, "ท่าเรือ"}},
    };
    for (const Accepted &c : cases) {
        const TAlturoNode node = Parse(c.Layout, c.Line);
        EXPECT_EQ(node.PointNo, c.Expected.PointNo) << c.Line;
        EXPECT_DOUBLE_EQ(node.Northing, c.Expected.Northing) << c.Line;
        EXPECT_DOUBLE_EQ(node.Easting, c.Expected.Easting) << c.Line;
        EXPECT_DOUBLE_EQ(node.Elevation, c.Expected.Elevation) << c.Line;
        EXPECT_EQ(node.Description, c.Expected.Description) << c.Line;
    }
}

TEST(ParseLine, TooFewFieldsNameTheLayout) {
    // Each layout is named with and without its description column.
    const struct {
        TPointLayout Layout;
        const char *Line;
        const char *Message;
    } cases[] = {
        {plPNEZD, "100,200,5", " is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format."},
        {plPENZD, "100,200,5", " is not valid of [P,E,N,Z,D]/[P,E,N,Z] CSV format."},
        {plNEZD, "100,200", " is not valid of [N,E,Z,D]/[N,E,Z] CSV format."},
        {plENZD, "   ", " is not valid of [E,N,Z,D]/[E,N,Z] CSV format."},
    };
    for (const auto &c : cases) {
        try {
            Parse(c.Layout, c.Line);
            ADD_FAILURE() << "accepted: " << c.Line;
        } catch (const ECSVExceptionError &error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
    }
    EXPECT_NO_THROW(Parse(plNEZD, "100,200,5"));
}

TEST(ParseLine, BadNumberIsAConversionErrorAfterTheFieldsBeforeIt) {
    // The fields are given directly, so SplitLine plays no part.
    std::vector<std::string> fields{"P1", "100", "x", "5"};
    TAlturoNode node;
    try {
        TAlturoFileManager::ParseLine(plPNEZD, fields, node, PointDecimal);
        FAIL() << "accepted";
    } catch (const EConvertError &error) {
        EXPECT_STREQ(error.what(), "\"x\" is an invalid float");
    }
    // PointNo and Northing were stored before the easting threw, so a caller catching the error
    // holds a partly filled node.
    EXPECT_EQ(node.PointNo, "P1");
    EXPECT_DOUBLE_EQ(node.Northing, 100.0);

    EXPECT_THROW(Parse(plPNEZD, "1,,200,5"), EConvertError); // two commas: an empty northing
    // "nan" is refused here, as in the conversion tables.
    EXPECT_THROW(Parse(plNEZD, "1,2,nan"), EConvertError);
}

TEST(ParseLine, RegionalDecimalSeparator) {
    const TFormatSettings comma{",", "."};
    // The fields are quoted so that their decimal commas do not split them.
    const TAlturoNode node = Parse(plNEZD, "\"1500100,25\",\"650200,5\",\"-3,125\"", comma);
    EXPECT_DOUBLE_EQ(node.Northing, 1500100.25);
    EXPECT_DOUBLE_EQ(node.Elevation, -3.125);
    EXPECT_THROW(Parse(plNEZD, "1500100.25,650200.5,3", comma), EConvertError);
}

// The one-pass reading of common lines must give what the general rules give, to the bit (the
// sign of a zero included), and leave every other line to them.
TEST(ParseLine, CommonLinesReadInOnePassAsTheGeneralRulesReadThem) {
    struct Case {
        const char *Line;
        // OnePass is checked only for the point-numbered layouts. For the others, only agreement
        // with the general path is required when the one-pass reader accepts.
        bool OnePass; // under the layouts with a point number
    };
    // The rows marked false hold quotes, blanks beside separators, an exponent, a 20-digit
    // integer, a lone sign, too few fields, an empty number or a semicolon.
    const Case cases[] = {
        {"1,1500123.456,650000.082,-11.869,GROUND", true},
        {"P7,+2.,.5,-0,TOP OF BANK", true}, // the description ends at the blank
        {"1,2,3,4", true},
        {"1,2,3,4,", true},
        {",2,3,4,,X", true},
        {"1,2,3,4,\xE0\xB8\x95\xE0\xB9\x89\xE0\xB8\x99", true},
        {"1,2,3,4,\"A B\"", false},
        {"\"1\",2,3,4", false},
        {"1, 2,3,4", false},
        {"1,2 ,3,4", false},
        {"1,2,3,4 ", false},
        {"1,2,3,4,\tX", false},
        {"1,1e3,3,4", false},
        {"1,12345678901234567890,3,4", false},
        {"1,-,3,4", false},
        {"1,2,3", false},
        {"1,2,,4", false},
        {"1,2;3,4", false},
    };
    // Bit patterns tell the zero of "-0" from +0, which == would not.
    const auto bits = [](double value) { return std::bit_cast<std::uint64_t>(value); };
    const TFloatReader numbers(PointDecimal);
    for (const TPointLayout layout : {plPNEZD, plPENZD, plNEZD, plENZD}) {
        const bool hasPointNo = layout == plPNEZD || layout == plPENZD;
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << ": " << c.Line);
            TAlturoNodeRef fast;
            const bool onePass = ParsePlainLine(layout, c.Line, fast, numbers);
            if (hasPointNo) {
                EXPECT_EQ(onePass, c.OnePass);
            }
            // A refused line has no one-pass result to compare.
            if (!onePass)
                continue;
            TAlturoNode general;
            // Every line read in one pass must also be accepted by the general path.
            ASSERT_NO_THROW(general = Parse(layout, c.Line));
            EXPECT_EQ(fast.PointNo, general.PointNo);
            EXPECT_EQ(bits(fast.Northing), bits(general.Northing));
            EXPECT_EQ(bits(fast.Easting), bits(general.Easting));
            EXPECT_EQ(bits(fast.Elevation), bits(general.Elevation));
            EXPECT_EQ(fast.Description, general.Description);
        }
    }
    TAlturoNodeRef node;
    // Under a decimal comma, the one-pass reader refuses even a plain line.
    EXPECT_FALSE(ParsePlainLine(plNEZD, "1,2,3", node, TFloatReader({",", "."})))
        << "under a decimal comma a comma may belong to a number";
}

// Under semicolons a number reads with a decimal comma or point, in one pass where the line has
// the common shape, and as the general rules read it, whatever the region.
TEST(ParseLine, SemicolonLinesReadInOnePassAsTheGeneralRulesReadThem) {
    const TFormatSettings comma{",", "."};
    const struct {
        const char *Line;
        bool OnePass;
        bool Read;
    } cases[] = {
        {"12;1520365,907;668129,051;12,843;KERB", true, true},
        {"12;1520365,907;668129,051;12,843;KERB,EDGE", true, true},
        {"12;1520365.907;668129.051;12.843", true, true},
        {"12;1520365.907;668129,051;-12,843", true, true},
        {"12;1;2;3;\"A B\"", false, true},
        {"12;1.520.365,907;2;3", false, false},
        {"12;1,520,365.907;2;3", false, false},
        {"12;1,5.2;2;3", false, false},
        {"12,1,2,3", false, false},
    };
    // The same expectations must hold in both regions.
    for (const TFormatSettings &region : {PointDecimal, comma})
        for (const auto &c : cases) {
            SCOPED_TRACE(region.DecimalSeparator + c.Line);
            const TFloatReader numbers(region, DecimalMarksOf(';'));
            TAlturoNodeRef fast;
            EXPECT_EQ(ParsePlainLine(plPNEZD, c.Line, fast, numbers, ';'), c.OnePass);
            std::vector<std::string> fields;
            SplitLine(c.Line, fields, ';');
            TAlturoNode general;
            bool read = true;
            try {
                // ParseFields takes the reader instead of format settings. Any std::exception
                // counts as not read.
                ParseFields(plPNEZD, fields, general, numbers);
            } catch (const std::exception &) {
                read = false;
            }
            EXPECT_EQ(read, c.Read);
            // The results are compared exactly, and only where both paths read the line.
            if (c.OnePass && read) {
                EXPECT_EQ(fast.PointNo, general.PointNo);
                EXPECT_EQ(fast.Northing, general.Northing);
                EXPECT_EQ(fast.Easting, general.Easting);
                EXPECT_EQ(fast.Elevation, general.Elevation);
                EXPECT_EQ(fast.Description, general.Description);
            }
        }
}

TEST(ParseLine, UnknownLayoutIsRefused) {
    std::vector<std::string> fields{"1", "2", "3", "4"};
    TAlturoNode node;
    EXPECT_THROW(
        TAlturoFileManager::ParseLine(static_cast<TPointLayout>(7), fields, node, PointDecimal),
        std::invalid_argument);
}

} // namespace
