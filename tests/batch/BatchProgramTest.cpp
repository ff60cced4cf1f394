// Runs the built alturo-batch as a user would and looks at what it prints and how it exits.
#include <gtest/gtest.h>

#include "BatchProcess.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Both folders come from macros rather than from the working directory, so every file named below
// is found wherever the test binary is started from.
const std::string Data = ALTURO_BATCH_TEST_DATA;
const std::string Examples = ALTURO_EXAMPLES_DIR;

// The expected text pins a 5 m interval: 12.346 falls in the band from 10.0, and 21 rows run to
// 114.9; twenty colours appear once each, and the twenty-first band starts over at Black.
TEST(BatchProgram, InfoShowsThePropertiesAndTheDefaultBands) {
    const std::string file = Data + "/site_pnezd.csv";
    // The layout comes before the file name here and after it elsewhere, so both argument orders
    // are exercised.
    const TRun run = RunBatch({"--layout", "pnezd", "--info", file});
    // Streaming run.Err into the failure shows what the program complained of when the exit status
    // is not the expected one.
    EXPECT_EQ(run.Exit, 0) << run.Err;
    // Exact equality also catches any extra line; the elevations are padded to eight characters,
    // so 12.346 shows as "  12.346" and 105.5 as " 105.500".
    EXPECT_EQ(run.Out, "File Name : " + file +
                           "\n"
                           "Formay type : Point No.,Northing,Easting,Elevation,Description\n"
                           "Min Elevation :   12.346 m.\n"
                           "Max Elevation :  105.500 m.\n"
                           "Number of point : 3 points\n"
                           "Color bands : 21\n"
                           "From\tTo\tColor\tLayer\n"
                           "10.0\t14.9\tBlack\tElevation 10.0 to 14.9 m.\n"
                           "15.0\t19.9\tMaroon\tElevation 15.0 to 19.9 m.\n"
                           "20.0\t24.9\tGreen\tElevation 20.0 to 24.9 m.\n"
                           "25.0\t29.9\tOlive\tElevation 25.0 to 29.9 m.\n"
                           "30.0\t34.9\tNavy\tElevation 30.0 to 34.9 m.\n"
                           "35.0\t39.9\tPurple\tElevation 35.0 to 39.9 m.\n"
                           "40.0\t44.9\tTeal\tElevation 40.0 to 44.9 m.\n"
                           "45.0\t49.9\tRed\tElevation 45.0 to 49.9 m.\n"
                           "50.0\t54.9\tLime\tElevation 50.0 to 54.9 m.\n"
                           "55.0\t59.9\tYellow\tElevation 55.0 to 59.9 m.\n"
                           "60.0\t64.9\tBlue\tElevation 60.0 to 64.9 m.\n"
                           "65.0\t69.9\tFuchsia\tElevation 65.0 to 69.9 m.\n"
                           "70.0\t74.9\tAqua\tElevation 70.0 to 74.9 m.\n"
                           "75.0\t79.9\tWhite\tElevation 75.0 to 79.9 m.\n"
                           "80.0\t84.9\tMoney Green\tElevation 80.0 to 84.9 m.\n"
                           "85.0\t89.9\tSky Blue\tElevation 85.0 to 89.9 m.\n"
                           "90.0\t94.9\tCream\tElevation 90.0 to 94.9 m.\n"
                           "95.0\t99.9\tMedium Gray\tElevation 95.0 to 99.9 m.\n"
                           "100.0\t104.9\tNone\tElevation 100.0 to 104.9 m.\n"
                           "105.0\t109.9\tDefault\tElevation 105.0 to 109.9 m.\n"
                           "110.0\t114.9\tBlack\tElevation 110.0 to 114.9 m.\n");
}

// With --text-layer single, every band row names the one layer AlturoText instead of an elevation
// range, and --decimals 2 gives the band ends two places.
TEST(BatchProgram, IntervalDecimalsAndSingleLayerChangeTheBands) {
    const TRun run = RunBatch({Data + "/harbour_nezd.csv", "--info", "--interval", "10",
                               "--decimals", "2", "--text-layer", "single"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    // Searching with find instead of comparing the whole output leaves the File Name line, which
    // holds the full path, unchecked.
    EXPECT_NE(run.Out.find("Formay type : Northing,Easting,Elevation\n"
                           "Min Elevation :   -3.500 m.\n"
                           "Max Elevation :    7.250 m.\n"
                           "Number of point : 2 points\n"
                           "Color bands : 4\n"
                           "From\tTo\tColor\tLayer\n"
                           "-19.99\t-10.00\tBlack\tAlturoText\n"
                           "-9.99\t0.00\tMaroon\tAlturoText\n"
                           "0.00\t9.99\tGreen\tAlturoText\n"
                           "10.00\t19.99\tOlive\tAlturoText\n"),
              std::string::npos)
        << run.Out;
}

TEST(BatchProgram, TheHighestElevationOnABandEdgeGetsABand) {
    // 20.000 and 19.96 (20.0 with one decimal) lie above the band that ends at 19.9.
    const TTempFolder folder("edge");
    const std::string file = Data + "/highest_on_a_band_edge_nezd.csv";
    // The same file is read twice, once for the band table and once for a real write, because the
    // summary of unbanded elevations is printed only when a drawing is written.
    const TRun info = RunBatch({file, "--info"});
    EXPECT_EQ(info.Exit, 0) << info.Err;
    EXPECT_TRUE(info.Out.ends_with("Color bands : 3\n"
                                   "From\tTo\tColor\tLayer\n"
                                   "10.0\t14.9\tBlack\tElevation 10.0 to 14.9 m.\n"
                                   "15.0\t19.9\tMaroon\tElevation 15.0 to 19.9 m.\n"
                                   "20.0\t24.9\tGreen\tElevation 20.0 to 24.9 m.\n"))
        << info.Out;

    const TRun write = RunBatch({file, "-o", folder / "edge.dxf"});
    EXPECT_EQ(write.Exit, 0) << write.Err;
    // The summary goes to standard error; a count of 0 shows that the highest point was put in the
    // third band and not left out.
    EXPECT_NE(write.Err.find("0 elevations in no color band"), std::string::npos) << write.Err;
}

TEST(BatchProgram, ListShowsThePointsAsTheGridDoes) {
    // Point 2's description holds a comma yet comes back whole, and point 3 has none, so its row
    // ends in a bare tab.
    const TRun pnezd = RunBatch({Data + "/site_pnezd.csv", "--layout", "pnezd", "--list"});
    EXPECT_EQ(pnezd.Exit, 0) << pnezd.Err;
    const std::string pnezdRows =
        "Point No.\tNorthing (m.)\tEasting (m.)\tElevation (m.)\tDescription\n"
        "1\t  5000.000\t  2000.000\t    12.346\tBM1\n"
        "2\t  5010.500\t  2003.250\t   105.500\tTREE, OAK\n"
        "3\t  4990.000\t  1995.125\t    47.000\t\n";
    // Taking the tail through std::min keeps substr in range: if the output is shorter than the
    // expected rows, the start is 0 and the whole output is compared, so the check fails instead
    // of throwing std::out_of_range.
    EXPECT_EQ(pnezd.Out.substr(pnezd.Out.size() - std::min(pnezd.Out.size(), pnezdRows.size())),
              pnezdRows);

    // Without point numbers the running number stands in column 0; easting comes first.
    const TRun enzd = RunBatch({Data + "/harbour_nezd.csv", "--layout", "enzd", "--list"});
    // Here the columns swap to Easting before Northing, and the numbers are still padded to ten
    // characters: 100.5 shows as "   100.500".
    EXPECT_EQ(enzd.Exit, 0) << enzd.Err;
    const std::string enzdRows =
        "Point No.\tEasting (m.)\tNorthing (m.)\tElevation (m.)\tDescription\n"
        "1\t   100.500\t   200.250\t    -3.500\t\n"
        "2\t   101.000\t   201.000\t     7.250\tKERB\n";
    EXPECT_EQ(enzd.Out.substr(enzd.Out.size() - std::min(enzd.Out.size(), enzdRows.size())),
              enzdRows);
}

// A file of blank lines reads without error; --list still prints the property block first, then
// the point header with no rows under it.
TEST(BatchProgram, FileWithoutPointsHasTheRangeZeroAndNoBands) {
    const std::string file = Data + "/blank_lines_only.csv";
    const TRun run = RunBatch({file, "--list"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(run.Out, "File Name : " + file +
                           "\n"
                           "Formay type : Northing,Easting,Elevation\n"
                           "Min Elevation :    0.000 m.\n"
                           "Max Elevation :    0.000 m.\n"
                           "Number of point : 0 points\n"
                           "Color bands : 0\n"
                           "From\tTo\tColor\tLayer\n"
                           "Point No.\tNorthing (m.)\tEasting (m.)\tElevation (m.)\tDescription\n");
}

// The empty string after --thousands-separator is passed as an argument of its own, so the program
// sees that option with an empty value.
TEST(BatchProgram, RegionalSeparatorsGivenOnTheCommandLine) {
    const TRun run = RunBatch({Data + "/harbour_nezd.csv", "--info", "--decimal-separator", ",",
                               "--thousands-separator", ""});
    // A full stop is no number where the comma is the decimal separator.
    EXPECT_EQ(run.Exit, 2);
    // The message's lines end in \r\n, and it finishes with one more \n; exact equality pins that
    // layout as well as the wording.
    EXPECT_EQ(run.Err, "Reading file \"" + Data +
                           "/harbour_nezd.csv\" error at line No. = 1.\r\n"
                           "This line No. = 1 is not valid of CSV text file.\r\n"
                           "The decimal separator expected is \",\".\r\n\n");
}

// Between semicolons a comma can only be a decimal comma: the example exported where the comma
// is the decimal separator reads in the C locale without --decimal-separator.
TEST(BatchProgram, SemicolonFilesReadWithDecimalCommasOrPointsWhateverTheLocale) {
    // All three files are read with the same arguments; only the two test-data files have their
    // rows checked, while the example file only has to read with exit 0.
    for (const std::string &file :
         {Examples + "/culvert-semicolon-pnezd.csv", Data + "/semicolon_commas_pnezd.csv",
          Data + "/semicolon_points_pnezd.csv"}) {
        const TRun run = RunBatch({file, "--layout", "pnezd", "--separator", ";", "--list"});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        // The two data files hold the same points, one with decimal commas and one with points, so
        // matching the same tail proves both readings agree. The northing 1493712.408 is eleven
        // characters, wider than the ten the column pads to, so it stands unpadded while 8.612
        // becomes "     8.612".
        if (file.starts_with(Data)) {
            EXPECT_TRUE(run.Out.ends_with("1\t1493712.408\t671046.731\t     8.612\tHEADWALL\n"
                                          "2\t1493714.220\t671050.905\t    -0.574\tINVERT, IN\n"
                                          "3\t1493716.035\t671055.081\t     8.533\tINVERT\n"))
                << run.Out;
        }
    }
}

TEST(BatchProgram, RejectedLinesAndMissingFilesExitWithTwo) {
    // The fourth case names the file the second case refuses yet expects only the scale error, so
    // a bad option is reported before the file is read.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{Data + "/bad_number.csv", "--layout", "pnezd", "--info"},
         "Reading file \"" + Data +
             "/bad_number.csv\" error at line No. = 2.\r\nThis line No. = 2 is not valid of CSV "
             "text file.\r\nThe decimal separator expected is \".\".\r\n\n"},
        {{Data + "/too_few.csv", "--layout", "pnezd", "--list"},
         "Error reading file \"" + Data +
             "/too_few.csv\"  is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format.\n"},
        {{Data + "/no_such_file.csv", "--info"},
         "\"" + Data + "/no_such_file.csv\": " + std::strerror(ENOENT) + "\n"},
        {{Data + "/too_few.csv", "--info", "--scale", "1:500"}, "\"1:500\" is an invalid float\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Args.front());
        const TRun run = RunBatch(c.Args);
        EXPECT_EQ(run.Exit, 2);
        // The missing-file text is built from strerror(ENOENT) instead of being spelt out, so it
        // follows the C library's own wording.
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(run.Out, "") << "nothing is reported for a file that was not read";
    }
}

TEST(BatchProgram, WhatTheDrawingCannotHoldIsRefusedBeforeAnythingIsWritten) {
    const TTempFolder folder("refused");
    // Every case below is also given --svg in the same folder, so an empty folder afterwards shows
    // that neither output was started.
    const std::string out = folder / "out.dxf";
    const std::string metres = Data + "/whole_metres_nezd.csv";
    // The literal "a\xff" "b" is split because a hex escape would otherwise swallow the b; the
    // expected message shows the byte as the four characters \xff. The 1e308 case checks only a
    // prefix, and its message quotes the value as 1e+308, not as typed.
    const struct {
        std::vector<std::string> Args;
        std::string Err; // its start
    } cases[] = {
        {{metres, "--text-height", "0"}, "--text-height must be more than 0, not 0.\n"},
        {{metres, "--oblique", "86"}, "--oblique must lie between -85 and 85 degrees, not 86.\n"},
        {{metres, "--points-layer", "a:b"},
         "--points-layer must be a name a drawing can hold (without \":\"), not \"a:b\".\n"},
        {{metres, "--interval", "1e-10"},
         "--interval 1e-10: Color band interval can not be less than 0.1, the unit of the last "
         "decimal.\n"},
        // Band layer names the file's bands would be given.
        {{metres, "--decimal-separator", "/"},
         "--decimal-separator \"/\" makes the layer name of colour band 1 \"Elevation 10/0 to "
         "14/9 m.\", which must be a name a drawing can hold (without \"/\").\n"},
        {{metres, "--interval", "1e308"},
         "--interval 1e+308 makes the layer name of colour band 1 \"Elevation 0.0 to 1000000"},
        {{metres, "--band", "0,20,Red,a|b"},
         "The layer name of --band number 1 must be a name a drawing can hold (without \"|\"), "
         "not \"a|b\".\n"},
        {{metres, "--points-layer",
          "a\xff"
          "b"},
         "--points-layer must be a name a drawing can hold (without bytes that are no UTF-8), "
         "not \"a\\xffb\".\n"},
        // A separator that misreads the numbers, an output without a name.
        {{metres, "--decimal-separator", "0"},
         "--decimal-separator must not be a digit, a sign, e, E, a blank or a control "
         "character, not \"0\".\n"},
        {{metres, "--trace", ""}, "--trace needs a file name\n"},
        // Points whose drawing would overflow.
        {{Data + "/beyond_the_drawing_nezd.csv"},
         "Point No. 2 cannot be drawn: its northing 1e+308 lies beyond \u00b11e+99.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Err);
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"-o", out, "--svg", folder / "out.svg"});
        const TRun run = RunBatch(args);
        EXPECT_EQ(run.Exit, 2);
        // Only the start of standard error is compared, so the cases may give just the beginning
        // of a longer message.
        EXPECT_EQ(run.Err.substr(0, c.Err.size()), c.Err);
        // Count() lists the folder's entries, so any file left behind, finished or partial, fails
        // the case.
        EXPECT_EQ(folder.Count(), 0u) << "something was written";
    }
}

// Labels a tenth of a millimetre apart on paper read as one; a clearance above that counts them
// as colliding, in the summary the user reads.
TEST(BatchProgram, AnOverlapClearanceCountsLabelsCloserThanItOnPaper) {
    // Labels 0.1 mm apart collide only under a clearance above 0.1: 0 and 0.05 count none, while
    // 0.2 counts both labels of the pair.
    const TTempFolder folder("clearance");
    const struct {
        const char *Clearance;
        const char *Summary;
    } cases[] = {{"0", " 0 colliding labels.\n"},
                 {"0.05", " 0 colliding labels.\n"},
                 {"0.2", " 2 colliding labels.\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Clearance);
        const TRun run = RunBatch({Data + "/labels_a_tenth_mm_apart_nezd.csv", "--rotation", "0",
                                   "--overlap-clearance", c.Clearance, "-o", folder / "out.dxf"});
        EXPECT_EQ(run.Exit, 0) << run.Err;
        // The summary is searched with its leading blank, so " 0 colliding" cannot match inside
        // "10 colliding labels".
        EXPECT_NE(run.Err.find(c.Summary), std::string::npos) << run.Err;
    }
}

TEST(BatchProgram, LayerNamesLoseTheBlanksAtTheirEndsAlike) {
    const TTempFolder folder("blanks");
    const std::string out = folder / "out.dxf";
    // The points layer has a leading blank and the band's layer both a leading and a trailing one;
    // trimmed alike, they must name one layer.
    const TRun run = RunBatch({Data + "/whole_metres_nezd.csv", "-o", out, "--points-layer",
                               " High ground", "--band", "0,20,Red, High ground "});
    ASSERT_EQ(run.Exit, 0) << run.Err;
    const std::string dxf = Slurp(out);
    // Newlines on both sides match the name as a whole line of the drawing, so only the trimmed
    // name passes.
    EXPECT_NE(dxf.find("\nHigh ground\n"), std::string::npos);
    EXPECT_EQ(dxf.find(" High ground"), std::string::npos) << "a second layer with the blank";
    EXPECT_EQ(dxf.find("High ground "), std::string::npos) << "a second layer with the blank";
}

TEST(BatchProgram, ControlCharactersReachTheTerminalOnlyAsEscapes) {
    // From the file: a tab inside quotes and an escape sequence; Thai stays as it is.
    const TRun list = RunBatch({Data + "/control_characters_nezd.csv", "--list"});
    EXPECT_EQ(list.Exit, 0) << list.Err;
    // In the description column the tab comes back as the two characters \t and the escape byte as
    // \x1b, while the Thai text stays as UTF-8.
    EXPECT_TRUE(list.Out.ends_with(
        "1\t  1000.000\t   500.000\t    12.250\tTAB\\there\n"
        "2\t  1010.000\t   505.000\t     7.500\t[31mRED\\x1b[0m\n"
        "3\t  1020.000\t   510.000\t     3.000\t\u0e15\u0e49\u0e19\u0e44\u0e21\u0e49\n"))
        << list.Out;
    // From the command line, in a message.
    const TRun missing = RunBatch({"/no/such/red\x1b[31m.csv", "--info"});
    EXPECT_EQ(missing.Exit, 2);
    EXPECT_EQ(missing.Err,
              "\"/no/such/red\\x1b[31m.csv\": " + std::string(std::strerror(ENOENT)) + "\n");
}

// Exports as surveyors get them: the separator and the skipped header line show in --info, and
// a refused line 1 that other layouts read is followed by a hint.
TEST(BatchProgram, HeaderLinesSemicolonsAndTheHint) {
    const TRun semicolons =
        RunBatch({Examples + "/culvert-semicolon-pnezd.csv", "--layout", "pnezd", "--separator",
                  ";", "--decimal-separator", ",", "--info"});
    EXPECT_EQ(semicolons.Exit, 0) << semicolons.Err;
    // With --decimal-separator "," the printed elevations use the comma as well: 8.459 shows as "
    // 8,459".
    EXPECT_NE(semicolons.Out.find("Formay type : Point No.;Northing;Easting;Elevation;"
                                  "Description\nMin Elevation :    8,459 m.\n"
                                  "Max Elevation :   10,250 m.\nNumber of point : 14 points\n"),
              std::string::npos)
        << semicolons.Out;

    const TRun header =
        RunBatch({Examples + "/carpark-header-pnezd.csv", "--layout", "pnezd", "--info"});
    EXPECT_EQ(header.Exit, 0) << header.Err;
    // The file's first line is a header; the count of 19 points leaves it out and says so on the
    // same line.
    EXPECT_NE(header.Out.find("Number of point : 19 points, header line skipped\n"),
              std::string::npos)
        << header.Out;

    const std::string file = Data + "/harbour_nezd.csv";
    const TRun hint = RunBatch({file, "--layout", "penzd", "--info"});
    EXPECT_EQ(hint.Exit, 2);
    EXPECT_EQ(hint.Err, "Error reading file \"" + file +
                            "\"  is not valid of [P,E,N,Z,D]/[P,E,N,Z] CSV format.\n"
                            "hint: line 1 reads as N,E,Z,D or E,N,Z,D (--layout nezd or enzd)\n");
    EXPECT_EQ(hint.Out, "");
}

// A device that never ends a line: the read ends at once, memory bounded, with the line number.
TEST(BatchProgram, EndlessLineIsRefusedAtOnce) {
    // /dev/zero never yields a newline, so only a line-length cap ends the read; 1048576 is 2^20
    // bytes.
    const TRun run = RunBatch({"/dev/zero", "--info"});
    EXPECT_EQ(run.Exit, 2);
    EXPECT_EQ(run.Err, "Reading file \"/dev/zero\" error at line No. = 1.\r\n"
                       "This line No. = 1 is longer than 1048576 bytes.\r\n\n");
}

TEST(BatchProgram, ListsEveryExampleFileInItsLayout) {
    const struct {
        const char *File, *Layout, *Item, *Header;
        // More defaults to empty, so only the semicolon example adds its separator options.
        std::vector<std::string> More = {};
    } cases[] = {
        {"site-survey-nezd.csv", "nezd", "Northing,Easting,Elevation", "Northing (m.)\tEasting"},
        {"harbour-pnezd.csv", "pnezd", "Point No.,Northing,Easting,Elevation,Description",
         "Northing (m.)\tEasting"},
        {"road-penzd.csv", "penzd", "Point No.,Easting,Northing,Elevation,Description",
         "Easting (m.)\tNorthing"},
        {"drainage-enzd.csv", "enzd", "Easting,Northing,Elevation", "Easting (m.)\tNorthing"},
        {"carpark-header-pnezd.csv", "pnezd", "Point No.,Northing,Easting,Elevation,Description",
         "Northing (m.)\tEasting"},
        {"culvert-semicolon-pnezd.csv",
         "pnezd",
         "Point No.;Northing;Easting;Elevation;Description",
         "Northing (m.)\tEasting",
         {"--separator", ";", "--decimal-separator", ","}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        std::vector<std::string> args = {Examples + "/" + c.File, "--layout", c.Layout, "--list"};
        args.insert(args.end(), c.More.begin(), c.More.end());
        const TRun run = RunBatch(args);
        ASSERT_EQ(run.Exit, 0) << run.Err;
        EXPECT_NE(run.Out.find(std::string("Formay type : ") + c.Item + "\n"), std::string::npos);
        const auto header = run.Out.find(std::string("Point No.\t") + c.Header);
        ASSERT_NE(header, std::string::npos);
        // One line a point after the header, as many as the properties count.
        const auto countAt = run.Out.find("Number of point : ") + 18;
        const long points = std::stol(run.Out.substr(countAt));
        EXPECT_GT(points, 0);
        // Newlines from the header on count the header line plus one per point: the culvert file's
        // 14 points give 15.
        const auto lines = std::count(run.Out.begin() + header, run.Out.end(), '\n');
        EXPECT_EQ(lines, points + 1);
    }
}

TEST(BatchProgram, HelpDocumentsEveryOption) {
    const TRun run = RunBatch({"--help"});
    EXPECT_EQ(run.Exit, 0);
    // Each option must stand between blanks, so "-o" is not matched inside "--oblique" and
    // "--info" would not match a longer name.
    for (const char *option : {"--info",
                               "--list",
                               "-o",
                               "--trace",
                               "--quiet",
                               "--help",
                               "--layout",
                               "--separator",
                               "--decimal-separator",
                               "--thousands-separator",
                               "--scale",
                               "--text-layer",
                               "--points-layer",
                               "--font",
                               "--text-height",
                               "--decimal-height",
                               "--rotation",
                               "--oblique",
                               "--minus-style",
                               "--decimals",
                               "--decimal-point",
                               "--every",
                               "--style",
                               "--interval",
                               "--band"})
        EXPECT_NE(run.Out.find(std::string(" ") + option + " "), std::string::npos) << option;
}

} // namespace
