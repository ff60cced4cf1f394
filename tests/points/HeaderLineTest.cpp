// Point files as data collectors and CAD programs export them: a first line that names the
// columns, comment lines, semicolons between the fields. What read before reads as before.
#include "points/HeaderLine.h"
#include "points/AlturoFileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const TFormatSettings PointDecimal{".", ","};

// A point line that the layout reads, with the given separator.
std::string PointLine(TPointLayout layout, char separator) {
    std::string line = layout == plPNEZD || layout == plPENZD ? "7,100,200,5,KERB" : "100,200,5";
    std::ranges::replace(line, ',', separator);
    return line;
}

TEST(HeaderLine, FirstLinesThatNameTheColumnsAreSkippedAndNearMissesRefused) {
    const struct {
        TPointLayout Layout;
        std::string Line;
        bool Header;
        char Separator = ',';
    } cases[] = {
        {plPNEZD, "P,N,E,Z,D", true},
        {plPNEZD, "p,n,e,z", true},
        {plPNEZD, "Point,Northing,Easting,Elevation,Description", true},
        {plPNEZD, "PointNo,North,East,Elev,Desc", true},
        {plPNEZD, "PT,NORTHING,EASTING,Z,DESC", true},
        {plPNEZD, "Point No.,Northing (m),Easting (m),Elevation [m],Description", true},
        {plPNEZD, "\"Point\",\"Northing\",\"Easting\",\"Elevation\",\"Description\"", true},
        {plPNEZD, " P , N , E , Z , D ,", true},
        {plPENZD, "P,E,N,Z,D", true},
        {plPENZD, "Pt,East,North,Elev", true},
        {plNEZD, "N,E,Z", true},
        {plNEZD, "Northing,Easting,Elevation,Description", true},
        {plENZD, "E N Z D", true},
        {plENZD, "Easting(ft),Northing(ft),Z(ft)", true},
        {plPNEZD, "P;N;E;Z;D", true, ';'},
        {plNEZD, "Northing (m);Easting (m);Elevation (m);Description", true, ';'},
        // Near misses, refused as before.
        {plNEZD, "P,N,E,Z,D", false},
        {plPNEZD, "P,E,N,Z,D", false},
        {plPNEZD, "P,N,E,1,D", false},
        {plPNEZD, "P,N,E", false},
        {plPNEZD, "P,N,E,Z,D,Code", false},
        {plPNEZD, "Point,Northing,Easting,Height", false},
        {plPNEZD, "Point,Northing,Easting,(m)", false},
        {plPNEZD, "Station,Northing,Easting,Elevation", false},
        {plNEZD, "N,E", false},
        {plNEZD, "N;E;Z", false},
        {plPNEZD, "P,N,E,Z,D", false, ';'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "layout " << c.Layout << ": " << c.Line);
        EXPECT_EQ(IsHeaderLine(c.Layout, c.Line, c.Separator), c.Header);
        const std::string bytes = c.Line + "\r\n" + PointLine(c.Layout, c.Separator) + "\r\n";
        TAlturoFileManager reader;
        reader.FormatSettings = PointDecimal;
        const auto rejection = reader.ReadBuffer(bytes, "header.csv", c.Layout, c.Separator);
        EXPECT_EQ(reader.HeaderSkipped, c.Header);
        if (c.Header) {
            EXPECT_FALSE(rejection) << rejection->Message;
            EXPECT_EQ(reader.FileInfo.PointCount, 1) << "the header line is not counted";
            EXPECT_DOUBLE_EQ(reader.Nodes[0].Elevation, 5);
        } else {
            ASSERT_TRUE(rejection);
            EXPECT_EQ(rejection->LineNo, 1);
        }
    }
}

// The header line counts only as the file's first non-empty line: after a point, or after a
// comment, it is refused as any line that is no point.
TEST(HeaderLine, OnlyAsTheFirstNonEmptyLine) {
    const struct {
        std::string Bytes;
        std::int32_t RefusedAt; // 0: read, with the header skipped
    } cases[] = {
        {"\xEF\xBB\xBF\r\n\r\nP,N,E,Z,D\r\n1,2,3,4\r\n", 0},
        {"1,2,3,4\nP,N,E,Z,D\n", 2},
        {"# exported\nP,N,E,Z,D\n1,2,3,4\n", 1},
        {"P,N,E,Z,D\nP,N,E,Z,D\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        TAlturoFileManager reader;
        reader.FormatSettings = PointDecimal;
        const auto rejection = reader.ReadBuffer(c.Bytes, "header.csv", plPNEZD);
        if (c.RefusedAt == 0) {
            EXPECT_FALSE(rejection);
            EXPECT_TRUE(reader.HeaderSkipped);
            continue;
        }
        ASSERT_TRUE(rejection);
        EXPECT_EQ(rejection->LineNo, c.RefusedAt);
        EXPECT_EQ(rejection->Message,
                  "Reading file \"header.csv\" error at line No. = " + std::to_string(c.RefusedAt) +
                      ".\r\nThis line No. = " + std::to_string(c.RefusedAt) +
                      " is not valid of CSV text file.\r\n"
                      "The decimal separator expected is \".\".\r\n");
    }
}

// The listener hears the count once more at the end, with the header's skipping to word.
TEST(HeaderLine, LastLineCountSaysItWasSkipped) {
    TAlturoFileManager reader;
    reader.FormatSettings = PointDecimal;
    std::vector<std::pair<std::int32_t, bool>> counts;
    reader.OnLineRead = [&](TAlturoFileManager &sender, std::int32_t lines) {
        counts.emplace_back(lines, sender.HeaderSkipped);
    };
    ASSERT_FALSE(reader.ReadBuffer("N,E,Z\n1,2,3\n4,5,6\n", "h.csv", plNEZD));
    EXPECT_EQ(counts,
              (std::vector<std::pair<std::int32_t, bool>>{{1, false}, {2, false}, {2, true}}));
}

// A comment is a line that would be refused and whose first character above the blanks is '#':
// skipped and not counted wherever it stands. A point number that starts with '#' is still one.
TEST(CommentLines, SkippedBeforeBetweenAndAfterPoints) {
    const std::string bytes = "# site survey, 2024-03-12\r\n"
                              "#12,100,200,5,TREE\r\n"
                              "   # instrument height 1.52\r\n"
                              "13,101,201,6\r\n"
                              "#\r\n"
                              "\t#14,x\r\n"
                              "# end\r\n";
    TAlturoFileManager reader;
    reader.FormatSettings = PointDecimal;
    ASSERT_FALSE(reader.ReadBuffer(bytes, "comments.csv", plPNEZD));
    EXPECT_EQ(reader.FileInfo.PointCount, 2);
    EXPECT_EQ(reader.Nodes[0].PointNo, "#12");
    EXPECT_EQ(reader.Nodes[1].PointNo, "13");
    EXPECT_FALSE(reader.HeaderSkipped);

    // The line numbers of a refused line count the points only.
    const auto rejection = reader.ReadBuffer("# a\n1,2,3,4\n# b\n2,x,3,4\n", "c.csv", plPNEZD);
    ASSERT_TRUE(rejection);
    EXPECT_EQ(rejection->LineNo, 2);
    EXPECT_EQ(reader.Nodes.size(), 1u);
}

// What the semicolon-separated file below holds, however its numbers are written.
void ExpectTheSemicolonPoints(const TAlturoFileManager &reader) {
    EXPECT_EQ(reader.Separator, ';');
    EXPECT_TRUE(reader.HeaderSkipped);
    ASSERT_EQ(reader.FileInfo.PointCount, 4);
    EXPECT_DOUBLE_EQ(reader.Nodes[0].Northing, 1520365.907);
    EXPECT_DOUBLE_EQ(reader.Nodes[0].Elevation, 12.843);
    EXPECT_EQ(reader.Nodes[1].PointNo, "13");
    EXPECT_DOUBLE_EQ(reader.Nodes[1].Elevation, -1.25);
    EXPECT_EQ(reader.Nodes[1].Description, "ต้นไม้ ใหญ่");
    EXPECT_EQ(reader.Nodes[2].Description, "A;B");
    EXPECT_EQ(reader.Nodes[3].Description, "KERB,EDGE");
    EXPECT_DOUBLE_EQ(reader.FileInfo.MinElevation, -1.25);
}

// Between semicolons a comma can only be a decimal comma: the file reads whatever the region's
// decimal separator, with decimal commas and with decimal points.
TEST(Semicolons, DecimalCommasQuotesBlanksAndThaiInEveryRegion) {
    const std::string commas = "Point;Northing;Easting;Elevation;Description\r\n"
                               "12;1520365,907;668129,051;12,843;KERB\r\n"
                               " 13 ; 1520366,5 ; 668130 ; -1,25 ; \"ต้นไม้ ใหญ่\"\r\n"
                               "14;1;2;3;\"A;B\"\r\n"
                               "15;1;2;3;KERB,EDGE\r\n"
                               "# levelled twice\r\n";
    const std::string points = "Point;Northing;Easting;Elevation;Description\r\n"
                               "12;1520365.907;668129.051;12.843;KERB\r\n"
                               " 13 ; 1520366.5 ; 668130 ; -1.25 ; \"ต้นไม้ ใหญ่\"\r\n"
                               "14;1;2;3;\"A;B\"\r\n"
                               "15;1;2;3;KERB,EDGE\r\n"
                               "# levelled twice\r\n";
    for (const TFormatSettings &region : {PointDecimal, TFormatSettings{",", "."}})
        for (const std::string &bytes : {commas, points}) {
            SCOPED_TRACE(region.DecimalSeparator + bytes);
            TAlturoFileManager reader;
            reader.FormatSettings = region;
            ASSERT_FALSE(reader.ReadBuffer(bytes, "semicolons.csv", plPNEZD, ';'));
            ExpectTheSemicolonPoints(reader);
        }

    // Opened as comma-separated, the file is refused at its first point, as before.
    TAlturoFileManager reader;
    reader.FormatSettings = TFormatSettings{",", "."};
    const auto rejection = reader.ReadBuffer(commas, "semicolons.csv", plPNEZD);
    ASSERT_TRUE(rejection);
    EXPECT_EQ(rejection->LineNo, 1);
    EXPECT_THROW(reader.ReadBuffer(commas, "x.csv", plPNEZD, '\t'), std::invalid_argument);
}

// A number that still fails between semicolons is reported with both separators taken; under
// commas with the region's.
TEST(Semicolons, ARefusedNumberNamesTheDecimalSeparatorsExpected) {
    const struct {
        const char *Bytes;
        char Separator;
        TFormatSettings Region;
        const char *Expected;
    } cases[] = {
        {"1;2,5,1;3;4\n", ';', PointDecimal, "\",\" or \".\""},
        {"1;2,5;3.1;4,5.2\n", ';', TFormatSettings{",", "."}, "\",\" or \".\""},
        {"1;2;3;4\n2;1.234,5;3;4\n", ';', TFormatSettings{"\xD9\xAB", ""},
         "\",\" or \".\" or \"\xD9\xAB\""},
        {"1,2.5,3,4\n2,\"2,5\",3,4\n", ',', PointDecimal, "\".\""},
        {"1,\"2,5\",3,4\n2,2.5,3,4\n", ',', TFormatSettings{",", "."}, "\",\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        TAlturoFileManager reader;
        reader.FormatSettings = c.Region;
        const auto rejection = reader.ReadBuffer(c.Bytes, "r.csv", plPNEZD, c.Separator);
        ASSERT_TRUE(rejection);
        EXPECT_TRUE(rejection->Message.ends_with(
            std::string(" is not valid of CSV text file.\r\nThe decimal separator expected is ") +
            c.Expected + ".\r\n"))
            << rejection->Message;
    }
}

// Where line 1 is refused, the layouts of the other column count that read it are named;
// those of the same count never are, as swapped northings and eastings cannot be told apart.
TEST(ReadsAs, LayoutsOfTheOtherColumnCountThatReadLineOne) {
    const struct {
        TPointLayout Layout;
        std::string Bytes;
        std::string ReadsAs;
    } cases[] = {
        {plPNEZD, "100,200,5\n", "line 1 reads as N,E,Z,D or E,N,Z,D"},
        {plPENZD, "100,200,5,TREE A\n", "line 1 reads as N,E,Z,D or E,N,Z,D"},
        {plPENZD, "100,200,5\n", "line 1 reads as N,E,Z,D or E,N,Z,D"},
        {plNEZD, "P1,100,200,5\n", "line 1 reads as P,N,E,Z,D or P,E,N,Z,D"},
        {plENZD, "P1,100,200,5\n", "line 1 reads as P,N,E,Z,D or P,E,N,Z,D"},
        {plNEZD, "\n# x\nPoint,Northing,Easting,Elevation\n", ""}, // not the first line
        {plNEZD, "\nPoint,Northing,Easting,Elevation\n", "line 1 reads as P,N,E,Z,D"},
        {plENZD, "P,E,N,Z,D\n1,2,3,4\n", "line 1 reads as P,E,N,Z,D"},
        {plPNEZD, "a,b,c\n", ""},
        {plPNEZD, "1,2,3,4\n100,200,5\n", ""}, // line 2
        {plNEZD, "x,1,2\n", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        TAlturoFileManager reader;
        reader.FormatSettings = PointDecimal;
        const auto rejection = reader.ReadBuffer(c.Bytes, "x.csv", c.Layout);
        ASSERT_TRUE(rejection);
        EXPECT_EQ(ReadsAsText(*rejection), c.ReadsAs);
    }
}

// In the box the hint is a paragraph of its own after the reader's message.
TEST(ReadsAs, HintIsAParagraphAfterTheMessageInTheBox) {
    const std::string path = testing::TempDir() + "alturo-hint.csv";
    const struct {
        std::string Bytes;
        std::int32_t Entry;
        std::string Box;
    } cases[] = {
        {"100,200,5\n", 1,
         "Error reading file \"" + path +
             "\"  is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format.\r\n"
             "\r\nHint: line 1 reads as N,E,Z,D or E,N,Z,D; choose that file type in the open "
             "dialog."},
        {"P1;100;200;5\n", 7,
         "Reading file \"" + path +
             "\" error at line No. = 1.\r\nThis line No. = 1 is not valid of CSV text file.\r\n"
             "The decimal separator expected is \",\" or \".\".\r\n"
             "\r\nHint: line 1 reads as P,N,E,Z,D or P,E,N,Z,D; choose that file type in the "
             "open dialog."},
        {"1,2,3,4\n100,200,5\n", 1,
         "Error reading file \"" + path + "\"  is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format."},
    };
    for (const auto &c : cases) {
        std::ofstream(path, std::ios::binary) << c.Bytes;
        TAlturoFileManager reader;
        reader.FormatSettings = PointDecimal;
        std::vector<std::string> boxes;
        reader.OnMessage = [&](TMessageKind, const std::string &text) { boxes.push_back(text); };
        reader.OpenDialog = [&](const TOpenDialogRequest &) {
            return std::optional<TOpenDialogChoice>({path, c.Entry});
        };
        EXPECT_FALSE(reader.Execute());
        EXPECT_EQ(boxes, std::vector<std::string>{c.Box});
    }
    std::remove(path.c_str());
}

} // namespace
