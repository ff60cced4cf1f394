#include "points/AlturoFileManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

Fields Split(std::string_view line) {
    Fields fields;
    TAlturoFileManager::SplitLine(line, fields);
    return fields;
}

TEST(SplitLine, Table) {
    const struct {
        std::string_view Line;
        Fields Expected;
    } cases[] = {
        {"1,100.5,200.25,12.345", {"1", "100.5", "200.25", "12.345"}},
        {"1, 100.5, 200.25, 12.345, TREE A", {"1", "100.5", "200.25", "12.345", "TREE", "A"}},
        {"1, 100.5, 200.25, 12.345, \"TREE A\"", {"1", "100.5", "200.25", "12.345", "TREE A"}},
        {"  a  ,  b  ", {"a", "b"}},
        {"a b\tc", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a", ""}},
        {"a, ", {"a", ""}},
        {",", {"", ""}},
        {",,", {"", "", ""}},
        {"", {}},
        {"   ", {}},
        {"\"a, b\",c", {"a, b", "c"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"\"\"", {""}},
        {"\"\",\"\"", {"", ""}},
        {"\"open to the end, really", {"open to the end, really"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"ab\"cd\",e", {"ab\"cd\"", "e"}},
        {"a , , b", {"a", "", "b"}},
        {std::string_view("a\0b", 3), {"a", "b"}},
        {"\xE0\xB8\x95\xE0\xB9\x89\xE0\xB8\x99,\xFF",
         {"\xE0\xB8\x95\xE0\xB9\x89\xE0\xB8\x99", "\xFF"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Split(c.Line), c.Expected) << '[' << c.Line << ']';
}

TEST(SplitLine, ReusedListHoldsOnlyTheNewFields) {
    Fields fields{"stale", "stale", "stale", "stale", "stale", "stale"};
    TAlturoFileManager::SplitLine("x,y", fields);
    EXPECT_EQ(fields, (Fields{"x", "y"}));
    TAlturoFileManager::SplitLine("1,2,3,4", fields);
    EXPECT_EQ(fields, (Fields{"1", "2", "3", "4"}));
}

} // namespace
