// alturo-batch --svg: the written drawing as a picture, with or without the DXF beside it.
#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"

#include <gtest/gtest.h>

#include "FileText.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string Data = ALTURO_BATCH_TEST_DATA;

// The distance between the first sregex_iterator and the end one is the number of non-overlapping
// matches in the text.
std::size_t Count(const std::string &text, const std::regex &pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), {}));
}

class BatchSvg : public ::testing::Test {
protected:
    // The process id keeps the folder apart from that of any other test process running at the
    // same time.
    fs::path Dir = fs::temp_directory_path() / ("alturo-batch-svg-" + std::to_string(getpid()));
    TBatchWriteJob Job;
    std::ostringstream Err;

    void SetUp() override {
        fs::create_directories(Dir);
        Job.PointFile = Data + "/levels_nezd.csv";
        Job.Layout = plNEZD;
        Job.Settings.SetPanelDefaults();
        Job.Quiet = true;
    }
    void TearDown() override { fs::remove_all(Dir); }
};

TEST_F(BatchSvg, PictureShowsEveryPointWithOrWithoutTheDrawing) {
    const TBatchOptions alone =
        ParseBatchOptions({Job.PointFile, "--svg", (Dir / "a.svg").string()}, {});
    EXPECT_EQ(alone.SvgFile, (Dir / "a.svg").string());
    // With only --svg given, no DXF name is set, so the run below draws the picture alone.
    EXPECT_TRUE(alone.OutputFile.empty());

    Job.SvgFile = alone.SvgFile;
    ASSERT_EQ(RunBatchWrite(Job, Err, false), beOk) << Err.str();
    const std::string svg = Slurp(Job.SvgFile);
    std::ifstream points(Job.PointFile);
    std::size_t lines = 0;
    // Each non-blank line of the point file is one point, since the file has no header line.
    for (std::string line; std::getline(points, line);)
        lines += !line.empty();
    EXPECT_EQ(Count(svg, std::regex("<circle ")), lines);
    EXPECT_GE(Count(svg, std::regex("<g transform=\"matrix\\(")), lines); // a text each
    // rfind puts "</svg>\n", seven characters, at the very end, so the picture was closed and
    // nothing followed it.
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);

    Job.OutputFile = (Dir / "b.dxf").string();
    Job.SvgFile = (Dir / "b.svg").string();
    ASSERT_EQ(RunBatchWrite(Job, Err, false), beOk) << Err.str();
    EXPECT_TRUE(fs::exists(Job.OutputFile));
    // Adding the DXF output must not change the picture: the second SVG is compared byte for byte
    // with the first.
    EXPECT_EQ(Slurp(Job.SvgFile), svg); // the same run draws the same picture
}

TEST_F(BatchSvg, APictureThatCannotBeWrittenFailsTheRun) {
    Job.SvgFile = (Dir / "missing" / "a.svg").string();
    EXPECT_EQ(RunBatchWrite(Job, Err, false), beWriteError);
    EXPECT_NE(Err.str().find("a.svg"), std::string::npos);
    // The missing parent folder is not created while the run fails.
    EXPECT_FALSE(fs::exists(Dir / "missing"));
}

} // namespace
