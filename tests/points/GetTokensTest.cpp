/*
 * Checks a tokenizer that splits SourceText at a one-character Delimiter into non-empty tokens,
 * caps how many it collects, and appends each run's tokens to those of earlier runs. Its scanner
 * helpers take one-based positions and return 0 for no delimiter found, and GetNextToken goes on
 * in the text it was last given.
 */
#include "points/GetTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Tokens = std::vector<std::string>;

// A fresh tokenizer per call keeps the appending seen in SecondTokenizeAppends from carrying over
// between cases.
Tokens Tokenize(const std::string &text, const std::string &delimiter = "\r") {
    TGetTokens tokenizer;
    tokenizer.SourceText = text;
    tokenizer.Delimiter = delimiter;
    return tokenizer.Tokenize();
}

TEST(GetTokens, SplitsAtTheDelimiterAndDropsEmptyTokens) {
    const struct {
        std::string Text;
        Tokens Expected;
    } cases[] = {
        {"Northing\r(m.)", {"Northing", "(m.)"}},
        {"Point No.", {"Point No."}},
        {"\r\rNorthing\r\r(m.)\r", {"Northing", "(m.)"}},
        {"\r\r\r", {}},
        {"", {}},
        {" a \r b ", {" a ", " b "}},
        {"\"a\r b\"", {"\"a", " b\""}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokenize(c.Text), c.Expected) << c.Text;
}

TEST(GetTokens, DelimiterOfOtherThanOneCharacterMatchesNothing) {
    EXPECT_EQ(Tokenize("a\rb", ""), Tokens{"a\rb"});
    EXPECT_EQ(Tokenize("a\r\nb", "\r\n"), Tokens{"a\r\nb"});
}

TEST(GetTokens, CollectsOneTokenMoreThanMaxTokens) {
    std::string text;
    for (int i = 1; i <= 150; ++i)
        text += std::to_string(i) + ",";
    const Tokens tokens = Tokenize(text, ",");
    // With the default cap, 150 items give 101 tokens, the last being "101", and MaxTokens 2
    // likewise gives three.
    ASSERT_EQ(tokens.size(), 101u);
    EXPECT_EQ(tokens.back(), "101");

    TGetTokens small;
    small.SourceText = "a b c d";
    small.Delimiter = " ";
    small.MaxTokens = 2;
    EXPECT_EQ(small.Tokenize(), (Tokens{"a", "b", "c"}));
}

TEST(GetTokens, SecondTokenizeAppends) {
    TGetTokens tokenizer;
    tokenizer.SourceText = "a\rb";
    tokenizer.Delimiter = "\r";
    tokenizer.Tokenize();
    EXPECT_EQ(tokenizer.Tokenize(), (Tokens{"a", "b", "a", "b"}));
}

TEST(GetTokens, ScannerPositionsAreOneBased) {
    TGetTokens t;
    const std::string s = ",,ab,c";
    // In ",,ab,c" the commas sit at 1 and 2, so skipping from 1 stops at 'a', position 3, and from
    // 6 ('c') no comma follows, giving 0.
    EXPECT_EQ(t.SkipDelimiters(s, 1, ","), 3);
    EXPECT_EQ(t.SkipDelimiters(",,", 1, ","), 3); // only delimiters: just past the end
    EXPECT_EQ(t.SkipDelimiters(s, 3, ","), 3);
    EXPECT_EQ(t.FindDelimiter(s, 3, ","), 5);
    EXPECT_EQ(t.FindDelimiter(s, 6, ","), 0);
    EXPECT_EQ(t.FindDelimiter(s, 99, ","), 0);

    std::string token;
    t.GetNextToken(token, s, ",");
    EXPECT_EQ(token, "ab");
    // An empty source makes GetNextToken go on in the text it was last given, past "ab".
    t.GetNextToken(token, "", ",");
    EXPECT_EQ(token, "c");
    t.GetNextToken(token, "", ",");
    EXPECT_EQ(token, "");
}

} // namespace
