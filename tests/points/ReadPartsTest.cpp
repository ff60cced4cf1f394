// A long file is read in parts side by side. Whatever the parts, the outcome must be the one of
// a single pass: the same points, range, rejected line and message, and line counts.
#include "points/AlturoFileManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Everything a read leaves behind that its callers look at.
struct TReadOutcome {
    std::optional<TReadRejection> Rejection;
    TPointFileInfo Info;
    std::vector<std::string> Points; // every field of every point, as one text each
    std::vector<std::pair<std::int32_t, bool>> Status; // line counts, header skipped
    bool HeaderSkipped = false;

    void ExpectSameAs(const TReadOutcome &pass, const std::string &what) const {
        ASSERT_EQ(Rejection.has_value(), pass.Rejection.has_value()) << what;
        if (Rejection) {
            EXPECT_EQ(Rejection->Kind, pass.Rejection->Kind) << what;
            EXPECT_EQ(Rejection->Message, pass.Rejection->Message) << what;
            EXPECT_EQ(Rejection->LineNo, pass.Rejection->LineNo) << what;
            EXPECT_EQ(Rejection->ReadsAs, pass.Rejection->ReadsAs) << what;
        }
        EXPECT_EQ(HeaderSkipped, pass.HeaderSkipped) << what;
        EXPECT_EQ(Info.FileLoaded, pass.Info.FileLoaded) << what;
        EXPECT_EQ(Info.PointCount, pass.Info.PointCount) << what;
        EXPECT_EQ(Info.LastIndex, pass.Info.LastIndex) << what;
        // As texts, which tell 0 from -0: of equal elevations the last one counts.
        EXPECT_EQ(std::to_string(Info.MinElevation), std::to_string(pass.Info.MinElevation))
            << what;
        EXPECT_EQ(std::to_string(Info.MaxElevation), std::to_string(pass.Info.MaxElevation))
            << what;
        EXPECT_EQ(Points, pass.Points) << what;
        EXPECT_EQ(Status, pass.Status) << what;
    }
};

// threads 1 is the single pass; with more, every part may be as short as one byte.
template <class Read> TReadOutcome ReadWith(std::size_t threads, Read &&read) {
    TAlturoFileManager reader;
    reader.FormatSettings = TFormatSettings{".", ","};
    reader.ReadThreads = threads;
    reader.MinPartBytes = 1;
    TReadOutcome outcome;
    reader.OnLineRead = [&](TAlturoFileManager &sender, std::int32_t lines) {
        outcome.Status.emplace_back(lines, sender.HeaderSkipped);
    };
    outcome.Rejection = read(reader);
    outcome.Info = reader.FileInfo;
    outcome.HeaderSkipped = reader.HeaderSkipped;
    for (const TAlturoNodeRef point : reader.Nodes)
        outcome.Points.push_back(std::string(point.PointNo) + "|" + std::to_string(point.Northing) +
                                 "|" + std::to_string(point.Easting) + "|" +
                                 std::to_string(point.Elevation) + "|" +
                                 std::string(point.Description));
    EXPECT_EQ(outcome.Points.size(), reader.Nodes.size());
    return outcome;
}

void ExpectPartsReadAsOnePass(const std::string &bytes, TPointLayout layout,
                              const std::string &what, char separator = ',') {
    const auto read = [&](TAlturoFileManager &reader) {
        return reader.ReadBuffer(bytes, "parts.csv", layout, separator);
    };
    const TReadOutcome pass = ReadWith(1, read);
    for (std::size_t threads : {2u, 3u, 7u})
        ReadWith(threads, read)
            .ExpectSameAs(pass, what + ", " + std::to_string(threads) + " parts");
}

// Lines of every kind the reader meets, in random order and with random line ends, so that
// the parts begin and end at all of them.
std::string MixedLines(std::mt19937 &random, int lines, const std::vector<std::string> &odd) {
    const std::vector<std::string> good = {"1,1500000.5,650000.25,12.5,GROUND",
                                           "2,1500001,650001,-3.75,\"TREE, BIG\"",
                                           "3, 1500002 , 650002 , 4.5 , KERB",
                                           "\xEF\xBB\xBF"
                                           "4,1,2,3,MARK",
                                           "5,1,2,3",
                                           "6,1,2,0,ต้นไม้",
                                           "7,1,2,-0,\"SIGN \"\"STOP\"\"\"",
                                           "",
                                           "",
                                           "# comment",
                                           "#8,1,2,3"};
    const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\n\n", "\r\r\n"};
    std::string bytes;
    for (int i = 0; i < lines; ++i) {
        const bool isOdd = !odd.empty() && random() % 40 == 0;
        bytes += isOdd ? odd[random() % odd.size()] : good[random() % good.size()];
        bytes += ends[random() % ends.size()];
    }
    return bytes;
}

TEST(ReadParts, GoodFilesOfEveryLineEnd) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 20; ++round)
        ExpectPartsReadAsOnePass(MixedLines(random, 200, {}), plPNEZD,
                                 "round " + std::to_string(round));
}

// A rejected line or Ctrl-Z in one part ends the file there, whichever part it falls in.
TEST(ReadParts, RejectedLinesAndCtrlZ) {
    std::mt19937 random(7);
    const std::vector<std::string> odd = {"8,1,2,x",        "9,1,2", "10,1,2,3\x1A", "\x1A",
                                          "11,1.5e400,2,3", "   ",   "P,N,E,Z,D"};
    for (int round = 0; round < 40; ++round)
        for (TPointLayout layout : {plPNEZD, plENZD})
            ExpectPartsReadAsOnePass(MixedLines(random, 150, odd), layout,
                                     "round " + std::to_string(round));
}

TEST(ReadParts, SmallAndBorderlineFiles) {
    const char *files[] = {
        "", "\n", "\r", "1,2,3,4", "1,2,3,4\r", "1,2,3,4\r\n", "\xEF\xBB\xBF", "\x1A",
        "1,2,3,4\n\x1A\n5,6,7,x", "1,0,0,0\n2,0,0,-0\n3,0,0,0\n4,0,0,-0\n",
        // A part cannot tell whether the lines before it are empty: the line
        // that names the columns counts only where no non-empty line, not
        // even a comment, stands before it in the file.
        "\n\n\nP,N,E,Z,D\n1,2,3,4\n5,6,7,8", "\n\n\n#\nP,N,E,Z,D\n1,2,3,4\n5,6,7,8",
        "#\n\n#\n\n\nP,N,E,Z,D\n1,2,3,4", "P,N,E,Z,D\n\nP,N,E,Z,D\n", "1,2,3,4\n\n\nP,N,E,Z,D\n",
        "\n\n\n100,200,5\n", "#\n\n\n100,200,5\n"};
    for (const char *bytes : files)
        for (TPointLayout layout : {plPNEZD, plNEZD})
            ExpectPartsReadAsOnePass(bytes, layout, "\"" + std::string(bytes) + "\"");
}

// The same lines with semicolons, a header line in every other file.
TEST(ReadParts, SemicolonSeparatedFiles) {
    std::mt19937 random(314);
    const std::vector<std::string> odd = {"8,1,2,x", "9,1,2", "P,N,E,Z,D", "\x1A"};
    for (int round = 0; round < 20; ++round) {
        std::string bytes = round % 2 == 0 ? "Point,North,East,Elev,Desc\n" : "";
        bytes += MixedLines(random, 150, odd);
        std::ranges::replace(bytes, ',', ';');
        ExpectPartsReadAsOnePass(bytes, plPNEZD, "round " + std::to_string(round), ';');
    }
}

// From a file on disk each part opens the file for itself and starts at its own offset.
TEST(ReadParts, FilesOnDisk) {
    std::vector<fs::path> files;
    for (const auto &entry : fs::directory_iterator(ALTURO_POINTS_FIXTURES))
        files.push_back(entry.path());
    for (const auto &entry : fs::directory_iterator(ALTURO_EXAMPLES_DIR))
        if (entry.path().extension() == ".csv")
            files.push_back(entry.path());
    ASSERT_GT(files.size(), 10u);
    for (const fs::path &file : files)
        for (TPointLayout layout : {plPNEZD, plNEZD}) {
            const auto read = [&](TAlturoFileManager &reader) {
                return reader.ReadFile(file.string(), layout);
            };
            const TReadOutcome pass = ReadWith(1, read);
            ReadWith(4, read).ExpectSameAs(pass, file.filename().string());
        }
}

// A part starts after the first line end past its even share: long lines put that end beyond
// the first page searched, a CR LF pair may straddle the page's end, and past the longest
// search there is no cut at all. On disk, too, where each search reads the file.
TEST(ReadParts, LongLinesAroundTheCutSearch) {
    const fs::path file = fs::path(testing::TempDir()) / "alturo-long-lines.csv";
    for (std::size_t length : {2030u, 4093u, 4094u, 4095u, 4096u, 9000u, 1500000u}) {
        std::string bytes;
        for (int line = 0; line < 3; ++line)
            bytes += "1,2,3," + std::to_string(line) + "," + std::string(length, 'X') + "\r\n";
        const std::string what = "lines of " + std::to_string(length);
        ExpectPartsReadAsOnePass(bytes, plPNEZD, what);

        std::ofstream(file, std::ios::binary) << bytes;
        const auto read = [&](TAlturoFileManager &reader) {
            return reader.ReadFile(file.string(), plPNEZD);
        };
        const TReadOutcome pass = ReadWith(1, read);
        for (std::size_t threads : {2u, 3u})
            ReadWith(threads, read).ExpectSameAs(pass, what + " on disk");
    }
    fs::remove(file);
}

} // namespace
