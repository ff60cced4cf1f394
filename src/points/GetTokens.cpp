/*
 * Splits a text into tokens with a 1-based scanner. GetNextToken keeps its own copy of the source
 * and its position between calls, skips a run of delimiters and then takes the bytes up to the
 * next delimiter. Tokenize starts a scan with SourceText and continues with empty sources until a
 * token comes back empty, so an empty SourceText yields no tokens.
 */
#include "points/GetTokens.h"

#include <limits>

namespace {

// A delimiter of any length but one matches no character.
bool IsDelimiter(char c, const std::string &delimiter) {
    return delimiter.size() == 1 && c == delimiter[0];
}

std::int32_t LengthOf(const std::string &s) {
    constexpr auto most = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1);
    // The length is capped one below the int32 maximum so that the scans' i + 1 and FLength + 1
    // cannot overflow.
    return static_cast<std::int32_t>(s.size() < most ? s.size() : most);
}

} // namespace

std::int32_t TGetTokens::FindDelimiter(const std::string &s, std::int32_t start,
                                       const std::string &delimiter) const {
    // Starts below 1 are taken as 1; the result is the 1-based position of the next delimiter, or
    // 0 where there is none.
    for (std::int32_t i = start < 1 ? 1 : start; i <= LengthOf(s); ++i)
        if (IsDelimiter(s[static_cast<std::size_t>(i - 1)], delimiter))
            return i;
    return 0;
}

std::int32_t TGetTokens::SkipDelimiters(const std::string &s, std::int32_t start,
                                        const std::string &delimiter) const {
    std::int32_t i = start < 1 ? 1 : start;
    while (i <= LengthOf(s) && IsDelimiter(s[static_cast<std::size_t>(i - 1)], delimiter))
        ++i;
    return i;
}

void TGetTokens::GetNextToken(std::string &token, const std::string &source,
                              const std::string &delimiter) {
    token.clear();
    if (!source.empty()) {
        FSource = source;
        FPos = 1;
        FLength = LengthOf(FSource);
    } else if (FSource.empty()) {
        // An empty source with no scan in progress gives the empty token.
        return;
    }
    FPos = SkipDelimiters(FSource, FPos, delimiter);
    std::int32_t q = FindDelimiter(FSource, FPos, delimiter);
    // With no further delimiter the token runs to the end of the text: q becomes one past the last
    // position.
    if (q == 0)
        q = FLength + 1;
    // FPos reaches q only when the skip ran to the end, which leaves the token empty and ends
    // Tokenize's loop.
    if (FPos < q)
        token.assign(FSource, static_cast<std::size_t>(FPos - 1),
                     static_cast<std::size_t>(q - FPos));
    FPos = q;
}

std::vector<std::string> &TGetTokens::Tokenize() {
    std::int32_t count = 0;
    std::string token;
    GetNextToken(token, SourceText, Delimiter);
    if (!token.empty()) {
        ++count;
        Tokens.push_back(token);
    }
    while (!token.empty()) {
        GetNextToken(token, std::string(), Delimiter);
        if (!token.empty()) {
            ++count;
            Tokens.push_back(token);
        }
        // count is checked after the push, so the loop stops with MaxTokens + 1 tokens.
        if (count > MaxTokens)
            break;
    }
    return Tokens;
}
