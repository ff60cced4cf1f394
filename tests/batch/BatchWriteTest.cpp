// alturo-batch's writing run: exit codes and messages, the trace, the progress display, and the
// saved drawing read back with ezdxf.
#include "batch/BatchRun.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FileText.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::string Data = ALTURO_BATCH_TEST_DATA;

// The values of a JSON field in each line of check_dxf.py's output that has it.
std::vector<std::string> Field(const std::string &json, const std::string &name) {
    const std::regex field("\"" + name + "\": \"([^\"]*)\"");
    std::vector<std::string> values;
    for (std::sregex_iterator it(json.begin(), json.end(), field), end; it != end; ++it)
        values.push_back((*it)[1].str());
    return values;
}

class BatchWrite : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::temp_directory_path() /
              ("alturo-batch-write-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Job = TBatchWriteJob{};
        Job.PointFile = Data + "/levels_nezd.csv";
        Job.Layout = plNEZD;
        Job.Settings.SetPanelDefaults();
        Job.OutputFile = (Dir / "levels.dxf").string();
    }
    void TearDown() override { fs::remove_all(Dir); }

    int Run(bool showProgress = false) {
        Err.str("");
        return RunBatchWrite(Job, Err, showProgress);
    }

    // What ezdxf reads back from the output, one JSON item a line.
    std::string ReadBack() const {
        const std::string python = ALTURO_PYTHON;
        const std::string command =
            python + " " + ALTURO_CHECK_DXF + " '" + Job.OutputFile + "' 2>&1";
        std::string out;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
                out.append(buffer, n);
            pclose(pipe);
        }
        return out;
    }

    fs::path Dir;
    TBatchWriteJob Job;
    std::ostringstream Err;
};

} // namespace

TEST_F(BatchWrite, SavesADrawingThatEzdxfReadsBackAsWritten) {
    if (std::string(ALTURO_PYTHON).empty())
        GTEST_SKIP() << "no Python interpreter with ezdxf";
    Job.Settings.FDecimals = 2;
    Job.Settings.FAnnotationStyle = asPreset1;
    ASSERT_EQ(Run(), beOk) << Err.str();
    EXPECT_EQ(Err.str(),
              "Done: 3 of 3 points written, 0 skipped after an error, 0 elevations in no color "
              "band, 0 colliding labels.\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1)
        << "a temporary file was left";

    const std::string json = ReadBack();
    EXPECT_THAT(json, HasSubstr("{\"audit_errors\": []}"));
    EXPECT_THAT(json, HasSubstr("\"name\": \"ROMANS\", \"font\": \"ROMANS.SHX\""));
    EXPECT_THAT(Field(json, "text"), ElementsAre("12", "25", "1", "20", "7"));
    EXPECT_THAT(Field(json, "type"), ElementsAre("TEXT", "TEXT", "POINT", "LINE", "TEXT", "TEXT",
                                                 "POINT", "LINE", "LINE", "TEXT", "POINT"));
    // Automatic bands of 5 m over -1.2 .. 12.25, two decimals, the band names as layers.
    EXPECT_THAT(Field(json, "layer"),
                ElementsAre("Elevation 10.00 to 14.99 m.", "Elevation 10.00 to 14.99 m.", "Points",
                            "Elevation 10.00 to 14.99 m.", "Elevation -4.99 to 0.00 m.",
                            "Elevation -4.99 to 0.00 m.", "Points", "Elevation -4.99 to 0.00 m.",
                            "Elevation -4.99 to 0.00 m.", "Elevation 5.00 to 9.99 m.", "Points"));
}

TEST_F(BatchWrite, WritesTheTraceAndTheProgressOnlyWhereAsked) {
    Job.TraceFile = (Dir / "calls.txt").string();
    ASSERT_EQ(Run(true), beOk) << Err.str();
    EXPECT_EQ(
        Err.str(),
        "\rWriting points: 50%\rWriting points: 100%\nDone: 3 of 3 points "
        "written, 0 skipped after an error, 0 elevations in no color band, 0 colliding labels.\n");

    const std::string trace = Slurp(Job.TraceFile);
    EXPECT_TRUE(trace.starts_with("Application#1 put visible(VT_BOOL true) -> VT_EMPTY\n"))
        << trace;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 21 + 25 + 25 + 12);

    Job.Quiet = true;
    ASSERT_EQ(Run(true), beOk);
    EXPECT_EQ(Err.str(), "");
}

TEST_F(BatchWrite, ExitsWithTwoOnInputAndOneOnWriteErrors) {
    const std::string earlier = "an earlier drawing";
    struct Case {
        const char *name;
        std::function<void(TBatchWriteJob &)> change;
        int exit;
        std::string message;
    };
    const Case cases[] = {
        {"missing file", [](TBatchWriteJob &j) { j.PointFile = Data + "/no_such_file.csv"; },
         beBadInput, "\"" + Data + "/no_such_file.csv\": No such file or directory\n"},
        {"line that is not valid", [](TBatchWriteJob &j) { j.Layout = plPNEZD; }, beBadInput,
         "error at line No. = 1."},
        {"every 0-th point", [](TBatchWriteJob &j) { j.Settings.FSelectEvery = 0; }, beBadInput,
         "--every must be 1 or more, not 0.\n"},
        // One rule for every output: one that cannot be written exits with 1.
        {"trace file that cannot be made",
         [this](TBatchWriteJob &j) { j.TraceFile = (Dir / "missing" / "t.txt").string(); },
         beWriteError,
         "Cannot write file \"" + (Dir / "missing" / "t.txt").string() +
             "\": No such file or directory.\n"},
        {"layer that does not exist",
         [](TBatchWriteJob &j) {
             j.Settings.FMultipleLayers = 0;
             j.ManualBands = TColorBandList{{0x0000FF, -10, 20, u"Elevation -10 to 20 m."}};
         },
         beWriteError,
         "Stopped: 0 of 3 points written, 0 skipped after an error, 0 elevations in no color "
         "band, 0 colliding labels.\nKey not found\n"},
        {"folder that does not exist",
         [this](TBatchWriteJob &j) { j.OutputFile = (Dir / "missing" / "x.dxf").string(); },
         beWriteError,
         "Cannot write file \"" + (Dir / "missing" / "x.dxf").string() +
             "\": No such file or directory.\nNo file was written.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::ofstream(Job.OutputFile) << earlier;
        c.change(Job);
        EXPECT_EQ(Run(), c.exit);
        EXPECT_THAT(Err.str(), HasSubstr(c.message));
        EXPECT_EQ(Slurp(Dir / "levels.dxf"), earlier); // nothing half-written in its place
    }
}

// Labels that collide, one line each in the order of writing; a point number with a comma is
// quoted. "A,1"'s whole part covers C3; B2's label meets "A,1"'s decimal part, C3's its whole part.
// Point numbers a spreadsheet would run as formulas (=1+2, @SUM(A1)) are quoted behind an
// apostrophe; numbers (-7) stay as they are.
TEST_F(BatchWrite, ReportsTheLabelsThatCollide) {
    Job.Layout = plPNEZD;
    Job.Settings.FRotationAngle = 0;
    Job.OverlapReportFile = (Dir / "overlaps.csv").string();
    const std::string header =
        "Point No.,Northing,Easting,Other Point No.,Other Northing,Other Easting,Meets,Label\n";
    const struct {
        const char *File;
        std::int32_t Mode;
        std::string Lines;
    } cases[] = {
        {"overlapping_pnezd.csv", olWriteAll,
         "\"A,1\",1000,500,C3,1000.9,499,point,written\n"
         "B2,1000,503.1,\"A,1\",1000,500,label,written\n"
         "C3,1000.9,499,\"A,1\",1000,500,label,written\n"},
        {"overlapping_pnezd.csv", olLeaveOut,
         "\"A,1\",1000,500,C3,1000.9,499,point,written\n"
         "B2,1000,503.1,\"A,1\",1000,500,label,left out\n"
         "C3,1000.9,499,\"A,1\",1000,500,label,left out\n"},
        {"formula_numbers_pnezd.csv", olWriteAll,
         "\"'=1+2\",1000,500,-7,1000.9,499,point,written\n"
         "\"'@SUM(A1)\",1000,503.1,\"'=1+2\",1000,500,label,written\n"
         "-7,1000.9,499,\"'=1+2\",1000,500,label,written\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + std::to_string(c.Mode));
        Job.PointFile = Data + "/" + c.File;
        Job.Settings.FOverlappingLabels = c.Mode;
        ASSERT_EQ(Run(), beOk) << Err.str();
        EXPECT_EQ(Slurp(Job.OverlapReportFile), header + c.Lines);
    }
}

// A report that would pass its most lines stops there and says so in its last line and on the
// terminal; one that reaches them exactly is whole. Five points at one place: ten collisions.
TEST_F(BatchWrite, AnOverlapReportStopsAtItsMostLinesAndSaysSo) {
    Job.PointFile = (Dir / "pile.csv").string();
    std::ofstream(Job.PointFile) << "1000,500,12.3,\n1000,500,12.3,\n1000,500,12.3,\n"
                                    "1000,500,12.3,\n1000,500,12.3,\n";
    Job.OverlapReportFile = (Dir / "overlaps.csv").string();
    const std::string cut = "The overlap report lists the first 4 collisions only: more labels "
                            "collide.";
    for (const std::size_t most : {4u, 10u}) {
        SCOPED_TRACE(most);
        Job.ReportLines = most;
        ASSERT_EQ(Run(), beOk) << Err.str();
        std::istringstream report(Slurp(Job.OverlapReportFile));
        std::vector<std::string> lines;
        for (std::string line; std::getline(report, line);)
            lines.push_back(line);
        if (most == 4) {
            ASSERT_EQ(lines.size(), 1 + 4 + 1u);
            EXPECT_EQ(lines.back(), cut);
            EXPECT_THAT(Err.str(), HasSubstr("5 colliding labels.\n" + cut + "\n"));
        } else {
            EXPECT_EQ(lines.size(), 1 + 10u);
            EXPECT_THAT(Err.str(), Not(HasSubstr("overlap report")));
        }
    }
}

// A semicolon-separated file writes one drawing whether its numbers carry decimal commas or
// points, on an English and on a German system alike.
TEST_F(BatchWrite, SemicolonFilesWriteAlikeInEveryRegion) {
    Job.Separator = ';';
    Job.Layout = plPNEZD;
    std::string first;
    for (const TFormatSettings &region : {TFormatSettings{".", ","}, TFormatSettings{",", "."}})
        for (const char *file : {"semicolon_commas_pnezd.csv", "semicolon_points_pnezd.csv"}) {
            SCOPED_TRACE(region.DecimalSeparator + file);
            Job.Format = region;
            Job.PointFile = Data + "/" + file;
            ASSERT_EQ(Run(), beOk) << Err.str();
            const std::string drawing = Slurp(Job.OutputFile);
            if (first.empty())
                first = drawing;
            EXPECT_TRUE(drawing == first) << "differs from the first";
        }
    EXPECT_NE(first.find("\n8\n"), std::string::npos) << "the whole part of 8.612";
}

// "Write all" writes what was written before labels were measured, to the byte: the drawings of
// the example files in four sets of settings, made by the writer as it stood then with
//   alturo-batch examples/site-survey-nezd.csv -o site-survey.dxf
//   alturo-batch examples/harbour-pnezd.csv --layout pnezd --style 1 -o harbour.dxf
//   alturo-batch examples/road-penzd.csv --layout penzd --decimal-point comma --decimals 3
//       --rotation -30 --oblique 10 --minus-style minus --font ISOCT --scale 500 -o road.dxf
//   alturo-batch examples/drainage-enzd.csv --layout enzd --style 3 --text-layer single
//       -o drainage.dxf
// (A change of the DXF writer itself makes them anew.)
TEST_F(BatchWrite, WriteAllLeavesTheExampleDrawingsAsTheyWere) {
    const struct {
        const char *Example;
        TPointLayout Layout;
        std::function<void(TAlturoSettings &)> Settings;
        const char *Drawing;
    } cases[] = {
        {"site-survey-nezd.csv", plNEZD, [](TAlturoSettings &) {}, "site-survey.dxf"},
        {"harbour-pnezd.csv", plPNEZD, [](TAlturoSettings &s) { s.FAnnotationStyle = asPreset1; },
         "harbour.dxf"},
        {"road-penzd.csv", plPENZD,
         [](TAlturoSettings &s) {
             s.FDecimalPointStyle = dpDrawComma;
             s.FDecimals = 3;
             s.FRotationAngle = -30;
             s.FObliqueAngle = 10;
             s.FMinusStyle = msMinusSign;
             s.FFontName = u"ISOCT";
             s.FHorizontalScale = 500;
             s.FTextHeight = PlottedToDrawing(DefaultTextHeightMm, 500);
             s.FDecimalTextHeight = PlottedToDrawing(DefaultDecimalHeightMm, 500);
         },
         "road.dxf"},
        {"drainage-enzd.csv", plENZD,
         [](TAlturoSettings &s) {
             s.FAnnotationStyle = asPreset3;
             s.FMultipleLayers = 0;
         },
         "drainage.dxf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Example);
        Job.PointFile = std::string(ALTURO_EXAMPLES_DIR) + "/" + c.Example;
        Job.Layout = c.Layout;
        Job.Settings.SetPanelDefaults();
        c.Settings(Job.Settings);
        ASSERT_EQ(Run(), beOk) << Err.str();
        EXPECT_TRUE(Slurp(Job.OutputFile) == Slurp(Data + "/write-all/" + c.Drawing))
            << "differs from " << c.Drawing;
    }
}
