#include "points/AlturoFileManager.h"
#include "points/LineFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

Fields Split(std::string_view line) {
    Fields fields;
    SplitLine(line, fields);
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

// Under semicolons the rules are the same with the separator swapped: a comma is an ordinary
// character, so a decimal comma needs no quotes.
TEST(SplitLine, SemicolonSeparated) {
    const struct {
        std::string_view Line;
        Fields Expected;
    } cases[] = {
        {"12;1520365,907;668129,051;12,843;KERB",
         {"12", "1520365,907", "668129,051", "12,843", "KERB"}},
        {" 13 ; 1,5 ;; \"A;B\" ;\t\xE0\xB8\x95\xE0\xB9\x89\xE0\xB8\x99 X",
         {"13", "1,5", "", "A;B", "\xE0\xB8\x95\xE0\xB9\x89\xE0\xB8\x99", "X"}},
        {"a,b;c", {"a,b", "c"}},
        {";", {"", ""}},
        {"\"x\"\"y\";z;", {"x\"y", "z", ""}},
    };
    for (const auto &c : cases) {
        Fields fields;
        SplitLine(c.Line, fields, ';');
        EXPECT_EQ(fields, c.Expected) << '[' << c.Line << ']';
    }
}

TEST(SplitLine, ReusedListHoldsOnlyTheNewFields) {
    Fields fields{"stale", "stale", "stale", "stale", "stale", "stale"};
    SplitLine("x,y", fields);
    EXPECT_EQ(fields, (Fields{"x", "y"}));
    SplitLine("1,2,3,4", fields);
    EXPECT_EQ(fields, (Fields{"1", "2", "3", "4"}));
}

// Field ends are searched eight bytes at a time: every kind of end must be found wherever it
// stands in such a group, and bytes above 127 (UTF-8 text, and 0xAC and 0xA0, which differ from
// a comma and a blank only in their top bit) must never pass for one.
TEST(SplitLine, FieldEndsAtEveryPlaceInTheScannedBytes) {
    const char ends[] = {',', ' ', '\t', '\r', '\x01', '\0'};
    const char texts[] = {'7', '\xAC', '\xA0', '\xE0'};
    for (const char end : ends)
        for (const char text : texts)
            for (std::size_t length = 1; length <= 19; ++length) {
                std::string line(length, text);
                line.push_back(end);
                line.append("9,9");
                const Fields fields = Split(line);
                ASSERT_GE(fields.size(), 2u);
                EXPECT_EQ(fields[0], std::string(length, text))
                    << "end " << int(end) << " after " << length << " of " << int(text);
            }
}

// A limited split cuts the same first fields as a full one and leaves the rest of the line.
TEST(SplitLine, LimitedSplitGivesTheFirstFieldsOfTheFullOne) {
    const std::string_view lines[] = {
        "1,100.5,200.25,12.345,TREE A,extra",
        " \"a \"\"b\"\"\" , , c\td,e,\"f,g\"",
        "1,2,",
        ",,,,,,",
        "",
        "   ",
    };
    for (const std::string_view line : lines) {
        const Fields all = Split(line);
        TLineFields limited;
        for (std::size_t limit = 0; limit <= all.size() + 1; ++limit) {
            limited.Split(line, limit);
            ASSERT_EQ(limited.size(), std::min(limit, all.size())) << line << " / " << limit;
            for (std::size_t i = 0; i < limited.size(); ++i)
                EXPECT_EQ(limited[i], all[i]) << line << " / " << limit;
        }
    }
}

} // namespace
