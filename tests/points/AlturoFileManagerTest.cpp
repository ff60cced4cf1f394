/*
 * Tests for a reader that loads comma- or semicolon-separated survey point files into a node list,
 * sums them up in FileInfo and reports its progress through callbacks. TReaderUnderTest connects
 * every listener to a vector, so each test can compare what the reader announced and in what
 * order. ReadFile returns an empty optional when the whole file was read, returns a TReadRejection
 * naming the bad line when it was not, and throws EInOutError when the file cannot be opened.
 * Execute asks an open dialog, which TStubDialog answers, for a path and filter entry, then reads
 * the file and shows any rejection as one message.
 */
#include "points/AlturoFileManager.h"
#include "points/AlturoNodeList.h"

#include "base/BlockAllocator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Joins a fixture name onto the ALTURO_POINTS_FIXTURES directory. The macro must be a string
// literal, because it is concatenated with "/" at compile time.
std::string Fixture(const char *name) {
    return std::string(ALTURO_POINTS_FIXTURES "/") + name;
}

// The first entry is the decimal separator the reader expects; the rejection messages below quote
// it as ".".
const TFormatSettings PointDecimal{".", ","};

// A reader that records what it tells its listeners.
struct TReaderUnderTest {
    // Each lambda captures this, so a TReaderUnderTest must stay where it was built; a copy or
    // move would leave the reader calling into the old object.
    TReaderUnderTest() {
        Reader.FormatSettings = PointDecimal;
        Reader.OnFileOpen = [this](TAlturoFileManager &, const std::string &text) {
            Opened.push_back(text);
        };
        Reader.OnLineRead = [this](TAlturoFileManager &, std::int32_t lines) {
            Progress.push_back(lines);
        };
        Reader.OnBusy = [this](bool busy) { Busy.push_back(busy); };
        Reader.OnMessage = [this](TMessageKind kind, const std::string &text) {
            Messages.push_back({kind, text});
        };
    }

    TAlturoFileManager Reader;
    // One entry per opened file, holding the status text the reader sent.
    std::vector<std::string> Opened;
    // The running line counts passed to OnLineRead, in the order they arrived.
    std::vector<std::int32_t> Progress;
    // Every busy state change; a finished read, whether or not it succeeded, should leave a true
    // followed by a false.
    std::vector<bool> Busy;
    std::vector<std::pair<TMessageKind, std::string>> Messages;
};

// The expected result of reading one fixture: its point count and its lowest and highest
// elevation.
struct Outcome {
    const char *File;
    TPointLayout Layout;
    std::int32_t Points;
    double Min, Max;
};

// Line ends may be CRLF, CR, mixed or missing at the end of the file; all of these, and the byte
// quirks in the other fixtures, must still read cleanly. too_few_fields.csv reads under plNEZD
// because that layout has no point number column and accepts three fields.
TEST(ReadFile, GoodFilesWhateverTheirLineEnds) {
    const Outcome cases[] = {
        {"three_points_pnezd.csv", plPNEZD, 3, 11.02, 13.5},
        {"crlf_line_ends.csv", plPNEZD, 3, 4.5, 6.5},
        {"cr_line_ends.csv", plPNEZD, 3, 4.5, 6.5},
        {"mixed_line_ends.csv", plPNEZD, 4, 4.5, 7.5},
        {"no_final_line_end.csv", plPNEZD, 2, 5.5, 6.5},
        {"ctrl_z.csv", plPNEZD, 2, 5.5, 6.5},
        {"empty_lines.csv", plPNEZD, 3, 4.5, 6.5},
        {"quoted_comma.csv", plPNEZD, 3, 4.5, 6.5},
        {"byte_order_mark.csv", plPNEZD, 2, 5.5, 6.5},
        {"nul_bytes.csv", plPNEZD, 2, 5.5, 6.5},
        {"invalid_utf8.csv", plPNEZD, 2, 5.5, 6.5},
        {"equal_elevations.csv", plPNEZD, 2, -7.25, -7.25},
        {"too_few_fields.csv", plNEZD, 4, 4.5, 203},
    };
    for (const Outcome &c : cases) {
        TReaderUnderTest t;
        // An empty optional means no line was rejected.
        EXPECT_FALSE(t.Reader.ReadFile(Fixture(c.File), c.Layout)) << c.File;
        const TPointFileInfo &info = t.Reader.FileInfo;
        EXPECT_TRUE(info.FileLoaded) << c.File;
        EXPECT_EQ(info.PointCount, c.Points) << c.File;
        // LastIndex is always PointCount - 1; with 3 points it is 2.
        EXPECT_EQ(info.LastIndex, c.Points - 1) << c.File;
        EXPECT_EQ(t.Reader.Nodes.size(), static_cast<std::size_t>(c.Points)) << c.File;
        EXPECT_DOUBLE_EQ(info.MinElevation, c.Min) << c.File;
        EXPECT_DOUBLE_EQ(info.MaxElevation, c.Max) << c.File;
        EXPECT_EQ(t.Reader.FileName, Fixture(c.File));
        EXPECT_EQ(t.Reader.Layout, c.Layout);
        EXPECT_EQ(t.Busy, (std::vector<bool>{true, false})) << c.File;
        EXPECT_TRUE(t.Messages.empty());
    }
}

// One reader is reused across three files; each read replaces Nodes, which is why Nodes[0] belongs
// to the file just read.
TEST(ReadFile, RecordsHoldTheFieldsAsWritten) {
    TReaderUnderTest t;
    ASSERT_FALSE(t.Reader.ReadFile(Fixture("quoted_comma.csv"), plPNEZD));
    const TAlturoNodeList &nodes = t.Reader.Nodes;
    EXPECT_EQ(nodes[0].Description, "TREE, BIG");
    EXPECT_EQ(nodes[1].Description, "SIGN \"STOP\"");
    EXPECT_EQ(nodes[2].Description, "KERB");
    EXPECT_EQ(nodes[2].PointNo, "3");
    EXPECT_DOUBLE_EQ(nodes[2].Northing, 102);
    EXPECT_DOUBLE_EQ(nodes[2].Easting, 202);

    ASSERT_FALSE(t.Reader.ReadFile(Fixture("byte_order_mark.csv"), plPNEZD));
    // The byte order mark is dropped, so the first point number is exactly "1".
    EXPECT_EQ(t.Reader.Nodes[0].PointNo, "1");
    EXPECT_EQ(t.Reader.Nodes[0].Description, "ต้นไม้");

    ASSERT_FALSE(t.Reader.ReadFile(Fixture("invalid_utf8.csv"), plPNEZD));
    // Bytes that are not valid UTF-8 stay in the description unchanged rather than being replaced.
    EXPECT_EQ(t.Reader.Nodes[0].Description, "\xff\xfe\xc3(");
    EXPECT_EQ(t.Reader.Nodes[1].Description, "\xed\xa0\x80");
}

// Several read blocks: lines straddle the block boundaries, and the list is sized from the
// first block, in whole large blocks, where growing it point by point would have doubled it.
TEST(ReadFile, FileOfManyBlocks) {
    // A random number in the name keeps concurrent test runs from writing the same file.
    const fs::path path = fs::temp_directory_path() /
                          ("alturo-points-" + std::to_string(std::random_device()()) + ".csv");
    // 150,000 lines of about 40 bytes each are enough to span several read blocks.
    constexpr int points = 150'000;
    {
        std::ofstream out(path, std::ios::binary);
        for (int i = 1; i <= points; ++i)
            out << i << ",1500000.125," << 650000 + i << ".5," << (i % 1000) * 0.01
                << ",GROUND\r\n";
    }
    TAlturoFileManager reader;
    reader.FormatSettings = PointDecimal;
    const auto rejection = reader.ReadFile(path.string(), plPNEZD);
    // The file is removed before any ASSERT can return early, so a failing run does not leave it
    // in the temporary directory.
    fs::remove(path);
    ASSERT_FALSE(rejection);
    ASSERT_EQ(reader.FileInfo.PointCount, points);
    // (i % 1000) * 0.01 peaks at i = 999, which gives 9.99.
    EXPECT_DOUBLE_EQ(reader.FileInfo.MaxElevation, 9.99);
    EXPECT_EQ(reader.Nodes.back().PointNo, std::to_string(points));
    EXPECT_DOUBLE_EQ(reader.Nodes.back().Easting, 650000 + points + 0.5);
    constexpr std::size_t recordsInALargeBlock = base::LargeBlock / 32;
    // The bound allows the point count plus an eighth, plus one large block's worth of records.
    // For 150,000 points that is 150,000 + 18,750 + LargeBlock / 32, assuming 32 bytes per record.
    EXPECT_LE(reader.Nodes.capacity(), points + points / 8 + recordsInALargeBlock)
        << "sized once, near the count";
}

TEST(ReadFile, StatusTextAndLineCounts) {
    TReaderUnderTest t;
    const std::string path = Fixture("empty_lines.csv");
    ASSERT_FALSE(t.Reader.ReadFile(path, plPNEZD));
    // The status text begins with a space and puts " : " before the full path.
    EXPECT_EQ(t.Opened, std::vector<std::string>{" Reading file : " + path});
    // The fixture holds three points and its counts run 1, 2, 3, so its empty lines add no entry.
    EXPECT_EQ(t.Progress, (std::vector<std::int32_t>{1, 2, 3}));
}

// Built with ReadBuffer so no fixture file is needed. "1,2,3,4" is a four-field P,N,E,Z line, and
// each of the 10,001 lines must be reported with its own running count, none skipped.
TEST(ReadFile, EveryLineIsCountedInOrder) {
    std::string file;
    for (int i = 0; i < 10'001; ++i)
        file += "1,2,3,4\n";
    TReaderUnderTest t;
    ASSERT_FALSE(t.Reader.ReadBuffer(file, "many.csv", plPNEZD));
    ASSERT_EQ(t.Progress.size(), 10'001u);
    for (std::size_t i = 0; i < t.Progress.size(); ++i)
        ASSERT_EQ(t.Progress[i], static_cast<std::int32_t>(i + 1));
}

// A number that fails to parse gives a Warning whose text starts "Reading file"; a line with the
// wrong field count gives a Plain message whose text starts "Error reading file". Either way, the
// points read before the bad line stay in Nodes, but FileInfo is left unwritten.
TEST(ReadFile, RejectedLines) {
    const struct {
        const char *File;
        TPointLayout Layout;
        TMessageKind Kind;
        std::int32_t LineNo;
        std::size_t PointsBefore;
        std::string Tail; // the message after the quoted path
    } cases[] = {
        // Under P,N,E,Z,D the line names the columns and is skipped; here it is no point.
        {"header_after_empty_lines.csv", plNEZD, TMessageKind::Warning, 1, 0,
         " error at line No. = 1.\r\nThis line No. = 1 is not valid of CSV text file.\r\n"
         "The decimal separator expected is \".\".\r\n"},
        {"bad_number_line_3.csv", plPNEZD, TMessageKind::Warning, 3, 2,
         " error at line No. = 3.\r\nThis line No. = 3 is not valid of CSV text file.\r\n"
         "The decimal separator expected is \".\".\r\n"},
        {"too_few_fields.csv", plPNEZD, TMessageKind::Plain, 3, 2,
         "  is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format."},
        {"blank_line.csv", plENZD, TMessageKind::Plain, 2, 1,
         "  is not valid of [E,N,Z,D]/[E,N,Z] CSV format."},
        {"comma_decimal.csv", plPNEZD, TMessageKind::Warning, 1, 0,
         " error at line No. = 1.\r\nThis line No. = 1 is not valid of CSV text file.\r\n"
         "The decimal separator expected is \".\".\r\n"},
    };
    for (const auto &c : cases) {
        TReaderUnderTest t;
        const std::string path = Fixture(c.File);
        const std::optional<TReadRejection> rejection = t.Reader.ReadFile(path, c.Layout);
        ASSERT_TRUE(rejection) << c.File;
        // The head of the message depends only on its kind; the Tail strings carry the rest,
        // including the double space in the Plain ones.
        const std::string head =
            c.Kind == TMessageKind::Warning ? "Reading file \"" : "Error reading file \"";
        EXPECT_EQ(rejection->Message, head + path + "\"" + c.Tail);
        EXPECT_EQ(rejection->Kind, c.Kind) << c.File;
        EXPECT_EQ(rejection->LineNo, c.LineNo) << c.File;
        EXPECT_FALSE(t.Reader.FileInfo.FileLoaded) << c.File;
        EXPECT_EQ(t.Reader.FileInfo.PointCount, 0) << "written only by a complete read";
        EXPECT_EQ(t.Reader.Nodes.size(), c.PointsBefore) << c.File;
        EXPECT_EQ(t.Reader.FileName, path);
        EXPECT_EQ(t.Progress.size(), c.PointsBefore) << c.File;
        EXPECT_EQ(t.Busy, (std::vector<bool>{true, false})) << c.File;
    }
}

// Under a comma decimal separator the comma fixture reads. The same reader then rejects a file
// written with full stops, which shows the setting is read for each file.
TEST(ReadFile, RegionalDecimalSeparatorFromTheFormatSettings) {
    TReaderUnderTest t;
    t.Reader.FormatSettings = TFormatSettings{",", "."};
    ASSERT_FALSE(t.Reader.ReadFile(Fixture("comma_decimal.csv"), plPNEZD));
    EXPECT_DOUBLE_EQ(t.Reader.FileInfo.MinElevation, -3.125);
    EXPECT_DOUBLE_EQ(t.Reader.Nodes[1].Northing, 1500101.75);

    EXPECT_TRUE(t.Reader.ReadFile(Fixture("three_points_pnezd.csv"), plPNEZD))
        << "a full stop is an error under a comma decimal separator";
}

// A file with no points still counts as loaded. Its range is empty: LastIndex is -1 and both
// elevations are 0.
TEST(ReadFile, FileWithoutPointsIsAnEmptyRange) {
    for (const char *file : {"empty.csv", "only_empty_lines.csv"}) {
        TReaderUnderTest t;
        EXPECT_FALSE(t.Reader.ReadFile(Fixture(file), plNEZD));
        const TPointFileInfo &info = t.Reader.FileInfo;
        EXPECT_TRUE(info.FileLoaded);
        EXPECT_EQ(info.PointCount, 0);
        EXPECT_EQ(info.LastIndex, -1);
        EXPECT_EQ(info.MinElevation, 0.0);
        EXPECT_EQ(info.MaxElevation, 0.0);
        EXPECT_TRUE(t.Reader.Nodes.empty());
        EXPECT_EQ(t.Opened.size(), 1u);
    }
}

// Reading a good file first shows that a failed open also clears what an earlier read loaded. The
// exception text is the system's strerror text: ENOENT for a missing path, EISDIR for a directory.
TEST(ReadFile, UnreadableFileIsAnInOutErrorWithTheSystemText) {
    const struct {
        std::string Path;
        int Error;
    } cases[] = {{Fixture("no_such_file.csv"), ENOENT}, {ALTURO_POINTS_FIXTURES, EISDIR}};
    for (const auto &c : cases) {
        TReaderUnderTest t;
        ASSERT_FALSE(t.Reader.ReadFile(Fixture("three_points_pnezd.csv"), plPNEZD));
        try {
            t.Reader.ReadFile(c.Path, plNEZD);
            ADD_FAILURE() << "read " << c.Path;
        } catch (const EInOutError &error) {
            EXPECT_STREQ(error.what(), std::strerror(c.Error));
        }
        EXPECT_FALSE(t.Reader.FileInfo.FileLoaded) << "nothing is loaded";
        EXPECT_TRUE(t.Reader.Nodes.empty());
        // Busy is paired for both calls, including the one that threw.
        EXPECT_EQ(t.Busy, (std::vector<bool>{true, false, true, false}));
    }
}

// A dialog that answers as the user would.
struct TStubDialog {
    // With no answer the stub behaves as if the user pressed Cancel.
    explicit TStubDialog(std::optional<TOpenDialogChoice> answer = std::nullopt)
        : Answer(std::move(answer)) {}
    std::optional<TOpenDialogChoice> Answer;
    std::vector<TOpenDialogRequest> Requests;
    // The returned lambda captures this, so the stub must outlive every call the reader makes
    // through OpenDialog.
    auto Hook() {
        return [this](const TOpenDialogRequest &request) {
            Requests.push_back(request);
            return Answer;
        };
    }
};

TEST(Execute, AsksForTheFileWithTheThirdEntryPreselected) {
    TReaderUnderTest t;
    TStubDialog dialog;
    t.Reader.OpenDialog = dialog.Hook();
    t.Reader.Execute();
    ASSERT_EQ(dialog.Requests.size(), 1u);
    EXPECT_EQ(dialog.Requests[0].Title, "Open csv text file.");
    // The four comma-separated entries keep their places; the semicolon-separated ones follow.
    EXPECT_EQ(dialog.Requests[0].Filter,
              "Text files[P,N,E,Z,D] or [P,N,E,Z](*.csv)|*.csv|"
              "Text files[P,E,N,Z,D] or [P,E,N,Z](*.csv)|*.csv|"
              "Text files[N,E,Z,D] or [N,E,Z](*.csv)|*.CSV|"
              "Text files[E,N,Z,D] or [E,N,Z](*.csv)|*.csv|"
              "Text files[P;N;E;Z;D] or [P;N;E;Z] semicolon-separated (*.csv)|*.csv|"
              "Text files[P;E;N;Z;D] or [P;E;N;Z] semicolon-separated (*.csv)|*.csv|"
              "Text files[N;E;Z;D] or [N;E;Z] semicolon-separated (*.csv)|*.csv|"
              "Text files[E;N;Z;D] or [E;N;Z] semicolon-separated (*.csv)|*.csv|");
    // Filter indexes count from 1; entry 3 is the [N,E,Z,D] layout.
    EXPECT_EQ(dialog.Requests[0].FilterIndex, 3);
}

TEST(Execute, CancelReadsNothingAndSaysNothing) {
    TReaderUnderTest t;
    TStubDialog dialog;
    t.Reader.OpenDialog = dialog.Hook();
    // Cancel returns false before anything is read: the busy state never changes and no status or
    // message is sent.
    EXPECT_FALSE(t.Reader.Execute());
    EXPECT_FALSE(t.Reader.FileInfo.FileLoaded);
    EXPECT_TRUE(t.Reader.Nodes.empty());
    EXPECT_TRUE(t.Reader.FileName.empty());
    EXPECT_TRUE(t.Messages.empty());
    EXPECT_TRUE(t.Busy.empty());
    EXPECT_TRUE(t.Opened.empty());
}

// Entries 1 to 4 choose the comma layouts in filter order and 5 to 8 choose the same layouts with
// semicolons. Indexes 0 and 9, which lie outside the list, fall back to plNEZD with commas.
TEST(Execute, FilterEntryChoosesTheLayoutAndTheSeparator) {
    // "100,200,5": three fields, which the layouts with a point number refuse. Under semicolons
    // each of its lines is one field.
    const std::string path = Fixture("too_few_fields.csv");
    const struct {
        std::int32_t FilterIndex;
        TPointLayout Layout;
        char Separator;
        bool Read;
    } cases[] = {{1, plPNEZD, ',', false}, {2, plPENZD, ',', false}, {3, plNEZD, ',', true},
                 {4, plENZD, ',', true},   {5, plPNEZD, ';', false}, {6, plPENZD, ';', false},
                 {7, plNEZD, ';', false},  {8, plENZD, ';', false},  {0, plNEZD, ',', true},
                 {9, plNEZD, ',', true}};
    for (const auto &c : cases) {
        TReaderUnderTest t;
        TStubDialog dialog(TOpenDialogChoice{path, c.FilterIndex});
        t.Reader.OpenDialog = dialog.Hook();
        EXPECT_EQ(t.Reader.Execute(), c.Read) << c.FilterIndex;
        EXPECT_EQ(t.Reader.Layout, c.Layout) << c.FilterIndex;
        EXPECT_EQ(t.Reader.Separator, c.Separator) << c.FilterIndex;
        EXPECT_EQ(t.Reader.FileInfo.FileLoaded, c.Read);
        EXPECT_EQ(t.Messages.size(), c.Read ? 0u : 1u) << c.FilterIndex;
        if (!c.Read) {
            EXPECT_EQ(t.Messages[0].first, TMessageKind::Plain);
        } else if (c.Layout == plENZD) {
            // Under plENZD the first field goes to Easting.
            EXPECT_DOUBLE_EQ(t.Reader.Nodes[0].Easting, 1);
        }
    }
}

TEST(Execute, ReportsARejectedLineOnceInItsBox) {
    TReaderUnderTest t;
    const std::string path = Fixture("bad_number_line_3.csv");
    // Entry 1 chooses plPNEZD with commas.
    TStubDialog dialog(TOpenDialogChoice{path, 1});
    t.Reader.OpenDialog = dialog.Hook();
    EXPECT_FALSE(t.Reader.Execute());
    ASSERT_EQ(t.Messages.size(), 1u);
    EXPECT_EQ(t.Messages[0].first, TMessageKind::Warning);
    EXPECT_EQ(t.Messages[0].second, "Reading file \"" + path +
                                        "\" error at line No. = 3.\r\nThis line No. = 3 is not "
                                        "valid of CSV text file.\r\nThe decimal separator "
                                        "expected is \".\".\r\n");
    EXPECT_EQ(t.Reader.Nodes.size(), 2u);
}

TEST(Execute, MissingFileThrowsWithTheBusyStatePaired) {
    TReaderUnderTest t;
    TStubDialog dialog(TOpenDialogChoice{Fixture("no_such_file.csv"), 3});
    t.Reader.OpenDialog = dialog.Hook();
    // The failed open leaves Execute as an exception, yet the busy state still ends false. No
    // file-open status or message is sent.
    EXPECT_THROW(t.Reader.Execute(), EInOutError);
    EXPECT_EQ(t.Busy, (std::vector<bool>{true, false}));
    EXPECT_FALSE(t.Reader.FileInfo.FileLoaded);
    EXPECT_TRUE(t.Opened.empty()) << "the file was never opened";
    EXPECT_TRUE(t.Messages.empty()) << "the caller's general error box reports it";
}

TEST(ReadFile, EveryExampleReadsInItsLayout) {
    const struct {
        const char *File;
        TPointLayout Layout;
        // Only the semicolon example sets a separator; every other example uses this default
        // comma.
        char Separator = ',';
    } examples[] = {
        {"site-survey-nezd.csv", plNEZD},      {"harbour-pnezd.csv", plPNEZD},
        {"road-penzd.csv", plPENZD},           {"drainage-enzd.csv", plENZD},
        {"carpark-header-pnezd.csv", plPNEZD}, {"culvert-semicolon-pnezd.csv", plPNEZD, ';'}};
    for (const auto &e : examples) {
        TReaderUnderTest t;
        const std::string path = std::string(ALTURO_EXAMPLES_DIR "/") + e.File;
        const auto rejection = t.Reader.ReadFile(path, e.Layout, e.Separator);
        // On failure the rejection text is printed, so the reason shows in the test log.
        EXPECT_FALSE(rejection) << (rejection ? rejection->Message : "");
        EXPECT_GE(t.Reader.FileInfo.PointCount, 10) << e.File;
    }
}

} // namespace
