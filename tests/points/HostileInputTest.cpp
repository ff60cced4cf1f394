// Input that no surveyor writes but a reader meets: it must end in an outcome, never a crash or
// a hang.
#include "points/AlturoFileManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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

TEST(HostileInput, HundredMegabyteLineSpanningManyReadBlocks) {
    const std::size_t length = 100u << 20;
    TTempFile file("long-line.csv");
    {
        std::ofstream out = file.Writer();
        out << "1500000.5,650000.25,12.5,";
        const std::string chunk(1 << 20, 'D');
        for (std::size_t written = 0; written < length; written += chunk.size())
            out << chunk;
        out << "\r\n1500001,650001,-3\r\n";
    }
    TAlturoFileManager reader;
    reader.FormatSettings = PointDecimal;
    ASSERT_FALSE(reader.ReadFile(file.Path(), plNEZD));
    ASSERT_EQ(reader.FileInfo.PointCount, 2);
    EXPECT_EQ(reader.Nodes[0].Description.size(), length);
    EXPECT_DOUBLE_EQ(reader.Nodes[1].Elevation, -3);
    EXPECT_DOUBLE_EQ(reader.FileInfo.MinElevation, -3);
}

TEST(HostileInput, MillionFieldsAndMillionDigits) {
    std::string line = "1,2,3";
    for (int i = 0; i < 1'000'000; ++i)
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
