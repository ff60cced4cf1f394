#include "points/AlturoFileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const TFormatSettings PointDecimal{".", ","};

TAlturoNode Parse(TPointLayout layout, std::string_view line,
                  const TFormatSettings &format = PointDecimal) {
    std::vector<std::string> fields;
    TAlturoFileManager::SplitLine(line, fields);
    TAlturoNode node;
    TAlturoFileManager::ParseLine(layout, fields, node, format);
    return node;
}

struct Accepted {
    TPointLayout Layout;
    const char *Line;
    TAlturoNode Expected;
};

TEST(ParseLine, FieldsGoWhereTheLayoutPutsThem) {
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
    std::vector<std::string> fields{"P1", "100", "x", "5"};
    TAlturoNode node;
    try {
        TAlturoFileManager::ParseLine(plPNEZD, fields, node, PointDecimal);
        FAIL() << "accepted";
    } catch (const EConvertError &error) {
        EXPECT_STREQ(error.what(), "\"x\" is an invalid float");
    }
    EXPECT_EQ(node.PointNo, "P1");
    EXPECT_DOUBLE_EQ(node.Northing, 100.0);

    EXPECT_THROW(Parse(plPNEZD, "1,,200,5"), EConvertError); // two commas: an empty northing
    EXPECT_THROW(Parse(plNEZD, "1,2,nan"), EConvertError);
}

TEST(ParseLine, RegionalDecimalSeparator) {
    const TFormatSettings comma{",", "."};
    const TAlturoNode node = Parse(plNEZD, "\"1500100,25\",\"650200,5\",\"-3,125\"", comma);
    EXPECT_DOUBLE_EQ(node.Northing, 1500100.25);
    EXPECT_DOUBLE_EQ(node.Elevation, -3.125);
    EXPECT_THROW(Parse(plNEZD, "1500100.25,650200.5,3", comma), EConvertError);
}

TEST(ParseLine, UnknownLayoutIsRefused) {
    std::vector<std::string> fields{"1", "2", "3", "4"};
    TAlturoNode node;
    EXPECT_THROW(
        TAlturoFileManager::ParseLine(static_cast<TPointLayout>(7), fields, node, PointDecimal),
        std::invalid_argument);
}

} // namespace
