/*
 * Checks a reader that takes text in blocks of any size and hands each complete line to a handler.
 * Each of \r\n, \n and \r ends a line, a leading byte-order mark is dropped, Ctrl-Z ends the
 * input, and Finish passes on a last line that has no end. Once the handler returns false, Feed
 * returns false and no further line is delivered.
 */
#include "points/LineReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Feeds the text in blocks of the given size, so that every line end, the byte-order mark and
// Ctrl-Z fall at every place a block boundary can put them.
Lines Cut(std::string_view text, std::size_t blockSize) {
    Lines lines;
    TLineReader reader;
    const auto keep = [&](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    for (std::size_t at = 0; at < text.size(); at += blockSize)
        reader.Feed(text.substr(at, blockSize), keep);
    // Without Finish, a last line with no end, as in "last without end", would be lost.
    reader.Finish(keep);
    return lines;
}

// The mark is dropped only as the first three bytes: later or incomplete it stays in the line, and
// Ctrl-Z at the very start still yields one empty line.
TEST(LineReader, LineEndsCtrlZAndByteOrderMarkInBlocksOfEverySize) {
    const struct {
        std::string_view Text;
        Lines Expected;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"last without end", {"last without end"}},
        {"a\nb\x1A"
         "c\nd\n",
         {"a", "b"}},
        {"\x1A"
         "a\n",
         {""}},
        {"\xEF\xBB\xBF"
         "a\nb",
         {"a", "b"}},
        {"\xEF\xBB\xBF\r\na", {"", "a"}},
        {"a\n\xEF\xBB\xBF"
         "b",
         {"a", "\xEF\xBB\xBF"
               "b"}},
        {"\xEF\xBB", {"\xEF\xBB"}},
        {std::string_view("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"", {}},
        {"abcdefghijklmnop\tq\x01r\nstuvwxyz0123456789\r\nABCDEFGH\x1A"
         "IJ",
         {"abcdefghijklmnop\tq\x01r", "stuvwxyz0123456789", "ABCDEFGH"}},
        {"\xFF\xFE\x80\x9A\x1B\x1C\x1D\x1E\x1F ~\x7F\xC3\xA9\r",
         {"\xFF\xFE\x80\x9A\x1B\x1C\x1D\x1E\x1F ~\x7F\xC3\xA9"}},
    };
    // Block sizes run up to one past the text's length, so the last size feeds all of it as one
    // block.
    for (const auto &c : cases)
        for (std::size_t blockSize = 1; blockSize <= c.Text.size() + 1; ++blockSize)
            EXPECT_EQ(Cut(c.Text, blockSize), c.Expected)
                << '[' << c.Text << "] in blocks of " << blockSize;
}

TEST(LineReader, StopsWhenTheHandlerSaysSo) {
    TLineReader reader;
    Lines lines;
    const auto firstTwo = [&](std::string_view line) {
        lines.emplace_back(line);
        return lines.size() < 2;
    };
    EXPECT_FALSE(reader.Feed("a\nb\nc\n", firstTwo));
    EXPECT_FALSE(reader.Feed("d\n", firstTwo));
    reader.Finish(firstTwo);
    EXPECT_EQ(lines, (Lines{"a", "b"}));
}

} // namespace
