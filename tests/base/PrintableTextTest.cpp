#include "base/PrintableText.h"

#include <gtest/gtest.h>

using base::PrintableText;
using base::TLineEnds;

TEST(PrintableText, ControlCharactersAndStrayBytesBecomeEscapes) {
    const struct {
        std::string_view In;
        const char *Field;   // escaped as a field of one line
        const char *Message; // escaped as a message of several lines
    } cases[] = {
        {"plain text", "plain text", "plain text"},
        {"a\tb", "a\\tb", "a\\tb"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"bell\a del\x7f", "bell\\x07 del\\x7f", "bell\\x07 del\\x7f"},
        {"line\r\nnext\nlast", "line\\r\\nnext\\nlast", "line\r\nnext\nlast"},
        {"over\rwrite", "over\\rwrite", "over\\rwrite"},
        {std::string_view("nul\0here", 8), "nul\\x00here", "nul\\x00here"},
        // C1 controls (U+009B starts an escape sequence on some terminals) and bytes that are
        // no UTF-8: lone, overlong, a surrogate, cut off at the end.
        {"\xc2\x9b"
         "2J",
         "\\u009b2J", "\\u009b2J"},
        {"\xff\xc0\xaf\xed\xa0\x80\xe0\xb8", "\\xff\\xc0\\xaf\\xed\\xa0\\x80\\xe0\\xb8",
         "\\xff\\xc0\\xaf\\xed\\xa0\\x80\\xe0\\xb8"},
        // Printable text of every script stays as it is, a backslash too.
        {"\xe0\xb8\x95\xe0\xb9\x89\xe0\xb8\x99\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x89 \xc2\xb1 C:\\x",
         "\xe0\xb8\x95\xe0\xb9\x89\xe0\xb8\x99\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x89 \xc2\xb1 C:\\x",
         "\xe0\xb8\x95\xe0\xb9\x89\xe0\xb8\x99\xe0\xb9\x84\xe0\xb8\xa1\xe0\xb9\x89 \xc2\xb1 C:\\x"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Field);
        EXPECT_EQ(PrintableText(c.In), c.Field);
        EXPECT_EQ(PrintableText(c.In, TLineEnds::Keep), c.Message);
    }
}
