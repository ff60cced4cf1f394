// The point list: records and texts kept apart in blocks, lists of parts joined without copying.
#include "points/AlturoNodeList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AlturoNodeList, PartsJoinedInOrder) {
    TAlturoNodeList list = {{"1", 10, 20, 30, "a"}};
    TAlturoNodeList tail;
    TAlturoNodeList empty;
    tail.push_back(TAlturoNode{"2", 11, 21, 31, ""});
    tail.push_back(TAlturoNode{"", 12, 22, 32, "ccc"});
    list.splice(std::move(empty));
    list.splice(std::move(tail));
    EXPECT_TRUE(tail.empty());
    list.push_back(TAlturoNode{"4", 13, 23, 33, "d"});

    ASSERT_EQ(list.size(), 4u);
    std::string joined;
    for (const TAlturoNodeRef point : list)
        joined += std::string(point.PointNo) + ":" + std::string(point.Description) + ";";
    EXPECT_EQ(joined, "1:a;2:;:ccc;4:d;");
    EXPECT_EQ(list[2].Elevation, 32);
    EXPECT_EQ(list.back().Easting, 23);
}

// Descriptions that share a hash, or run to lengths of several length bytes, come back as they
// went in, however often they repeat.
TEST(AlturoNodeList, TextsComeBackAsStored) {
    const std::vector<std::string> texts = {
        "ABCDEB", "AXCDEB", "", "GROUND", std::string(200, 'x'), std::string(20000, 'y'),
        "ต้นไม้",   "ABCDEB"};
    TAlturoNodeList list;
    for (int i = 0; i < 100; ++i)
        list.push_back(TAlturoNode{std::to_string(i), 0, 0, i * 1.0, texts[i % texts.size()]});
    ASSERT_EQ(list.size(), 100u);
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i].PointNo, std::to_string(i));
        EXPECT_EQ(list[i].Description, texts[i % texts.size()]) << i;
        EXPECT_EQ(list[i].Elevation, static_cast<double>(i));
    }
}

} // namespace
