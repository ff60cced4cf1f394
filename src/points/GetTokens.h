// TGetTokens splits one text at a single delimiter character into non-empty tokens; the point
// grid uses it to split a column caption at the carriage return into its header lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGetTokens {
public:
    std::string SourceText;
    std::string Delimiter; // one character; empty or longer matches nothing
    std::int32_t MaxTokens = 100;
    std::vector<std::string> Tokens;

    // Appends the tokens of SourceText to Tokens (it does not clear them first) and returns
    // Tokens. At most MaxTokens + 1 tokens are collected.
    std::vector<std::string> &Tokenize();

    // One scanner step; a non-empty source starts a new scan, an empty one continues.
    void GetNextToken(std::string &token, const std::string &source, const std::string &delimiter);
    // 1-based positions, as the scanner counts them.
    std::int32_t SkipDelimiters(const std::string &s, std::int32_t start,
                                const std::string &delimiter) const;
    std::int32_t FindDelimiter(const std::string &s, std::int32_t start,
                               const std::string &delimiter) const;

private:
    std::string FSource;
    std::int32_t FPos = 0;
    std::int32_t FLength = 0;
};
