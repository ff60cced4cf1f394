// Input that no surveyor writes but a reader meets: it must end in an outcome, never a crash or
// a hang.
#include "points/AlturoFileManager.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A file written for one test and removed afterwards.
class TTempFile {
public:
    // Named at random, so that test runs of several build folders at once keep apart.
    explicit TTempFile(const std::string &name)
        : FPath(fs::temp_directory_path() /
                ("alturo-points-" + std::to_string(std::random_device()()) + "-" + name)) {}
    ~TTempFile() {
        std::error_code ignored;
        fs::remove(FPath, ignored);
    }
    std::ofstream Writer() const { return std::ofstream(FPath, std::ios::binary); }
    std::string Path() const { return FPath.string(); }

private:
    fs::path FPath;
};

const TFormatSettings PointDecimal{".", ","};

std::string LongLineMessage(const std::string &path, int lineNo) {
    const std::string n = std::to_string(lineNo);
    return "Reading file \"" + path + "\" error at line No. = " + n + ".\r\nThis line No. = " + n +
           " is longer than 1048576 bytes.\r\n";
}

// No point line is longer than a few hundred bytes: a line of more than 1 MB (the byte-order
// mark counted) is refused with its number, wherever it ends, in one block or many, on disk
// or in memory.
TEST(HostileInput, LineOverOneMegabyteIsRefusedWithItsNumber) {
    constexpr std::size_t limit = std::size_t{1} << 20;
    const std::string good = "1500001,650001,-3\r\n";
    const auto line = [](std::size_t length) {
        std::string text = "1500000.5,650000.25,12.5,";
        return text + std::string(length - text.size(), 'D');
    };
    const struct {
        std::string Bytes;
        int RefusedAt;               // 0: read
        std::size_t Description = 0; // of the first point, where read
    } cases[] = {
        {line(limit) + "\r\n" + good, 0, limit - 25},
        {line(limit), 0, limit - 25},
        {"\xEF\xBB\xBF" + line(limit - 3) + "\n", 0, limit - 28},
        {"\xEF\xBB\xBF" + line(limit - 2) + "\n", 1},
        {good + good + line(limit + 1) + "\n" + good, 3},
        {good + "\n\n" + line(10 * limit) + "\n", 2},
        {good + line(limit + 1), 2},
        {line(limit + 1) + "\x1A", 1},
    };
    TTempFile file("long-line.csv");
    for (const auto &c : cases) {
        file.Writer() << c.Bytes;
        for (const bool onDisk : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Bytes.size() << " bytes, on disk " << onDisk);
            TAlturoFileManager reader;
            reader.FormatSettings = PointDecimal;
            const std::string path = onDisk ? file.Path() : "long.csv";
            const auto rejection =
                onDisk ? reader.ReadFile(path, plNEZD) : reader.ReadBuffer(c.Bytes, path, plNEZD);
            if (c.RefusedAt == 0) {
                ASSERT_FALSE(rejection) << rejection->Message;
                EXPECT_EQ(reader.Nodes[0].Description.size(), c.Description);
                continue;
            }
            ASSERT_TRUE(rejection);
            EXPECT_EQ(rejection->Kind, TMessageKind::Warning);
            EXPECT_EQ(rejection->LineNo, c.RefusedAt);
            EXPECT_EQ(rejection->Message, LongLineMessage(path, c.RefusedAt));
            EXPECT_EQ(reader.Nodes.size(), static_cast<std::size_t>(c.RefusedAt - 1));
        }
    }
}

// A device that never ends a line ends the read at once, with memory bounded; a pipe reads as a
// file does.
TEST(HostileInput, DevicesAndPipes) {
    TAlturoFileManager reader;
    reader.FormatSettings = PointDecimal;
    const auto rejection = reader.ReadFile("/dev/zero", plNEZD);
    ASSERT_TRUE(rejection);
    EXPECT_EQ(rejection->Message, LongLineMessage("/dev/zero", 1));

    TTempFile fifo("points.fifo");
    ASSERT_EQ(mkfifo(fifo.Path().c_str(), 0600), 0) << std::strerror(errno);
    std::thread writer([&] { fifo.Writer() << "1,2,3\n# from a pipe\n4,5,6,TREE\n"; });
    const auto piped = reader.ReadFile(fifo.Path(), plNEZD);
    writer.join();
    EXPECT_FALSE(piped);
    ASSERT_EQ(reader.FileInfo.PointCount, 2);
    EXPECT_EQ(reader.Nodes[1].Description, "TREE");
}

TEST(HostileInput, HalfAMillionFieldsAndMillionDigits) {
    std::string line = "1,2,3";
    for (int i = 0; i < 500'000; ++i)
        line += ",x";
    line += "\n4,5," + std::string(1'000'000, '7') + "\n";
    line += "6,7,0." + std::string(1'000'000, '0') + "1\n";

    TAlturoFileManager reader;
    reader.FormatSettings = PointDecimal;
    const auto rejection = reader.ReadBuffer(line, "many.csv", plNEZD);
    ASSERT_TRUE(rejection) << "a million sevens are out of range";
    EXPECT_EQ(rejection->LineNo, 2);
    ASSERT_EQ(reader.Nodes.size(), 1u);
    EXPECT_EQ(reader.Nodes[0].Description, "x");
}

TEST(HostileInput, RandomBytesEndInAnOutcome) {
    std::mt19937 random(20260615);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; ++round) {
        std::string bytes(64 << 10, '\0');
        for (char &c : bytes)
            c = static_cast<char>(byte(random));
        for (TPointLayout layout : {plPNEZD, plPENZD, plNEZD, plENZD}) {
            TAlturoFileManager reader;
            const auto rejection = reader.ReadBuffer(bytes, "random.bin", layout);
            EXPECT_NE(reader.FileInfo.FileLoaded, rejection.has_value());
            EXPECT_EQ(reader.FileName, "random.bin");
        }
    }
}

} // namespace
