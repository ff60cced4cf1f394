// TLineFields splits one line of a point file into its fields by the point-file rules: fields
// are separated by the separator (a comma, or a semicolon where the file is written so) and by
// blanks (any character of code 32 or less); a field in double quotes keeps its blanks and
// separators, and a pair of double quotes in it stands for one. Under a semicolon a comma is an
// ordinary character.
// The fields are views into the line, so splitting copies nothing but the rare quoted field
// whose quote pairs must be undone; they stay valid until the next Split or until the line
// goes away.
#pragma once

#include "base/WordScan.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

class TLineFields {
public:
    // With a limit, only the first maxFields fields are cut and the rest of the line is not
    // looked at: a record never needs more fields than its layout names.
    void Split(std::string_view line,
               std::size_t maxFields = std::numeric_limits<std::size_t>::max(),
               char separator = ',');

    std::size_t size() const { return FFields.size(); }
    std::string_view operator[](std::size_t i) const { return FFields[i]; }

    // Calls take(text, quotePairs) for every field of the line in order: text is the field
    // without its enclosing quotes; quotePairs says that each "" in it stands for one quote.
    // take returns false to leave the rest of the line unsplit.
    template <class Take>
    static void ForEachField(std::string_view line, char separator, Take &&take);

    // Appends text with each pair of double quotes made one.
    static void AppendWithoutQuotePairs(std::string_view text, std::string &to);

private:
    std::vector<std::string_view> FFields;
    std::string FUnquoted; // the fields whose quote pairs were undone
};

// The fields of one line as strings of their own, in a list that is reused from line to line:
// the strings already in it are overwritten in place, so lines with the same number of fields
// are split without allocating.
void SplitLine(std::string_view line, std::vector<std::string> &fields, char separator = ',');

namespace LineFieldsDetail {

// Blanks, tabs and control characters: every code up to the blank's.
inline constexpr unsigned char Blank = 32;

inline bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= Blank;
}

inline std::size_t SkipBlanks(std::string_view line, std::size_t p) {
    while (p < line.size() && IsBlankOrControl(line[p]))
        ++p;
    return p;
}

// The end of the unquoted field that starts at p: the first separator, blank or control
// character. Fields are short, so eight bytes are tested at once.
inline std::size_t UnquotedFieldEnd(std::string_view line, std::size_t p, char separator) {
    const auto stopWord = [separator](std::uint64_t word) {
        return base::BytesBelow(word, Blank + 1) |
               base::BytesEqual(word, static_cast<unsigned char>(separator));
    };
    const auto stops = [separator](char c) { return c == separator || IsBlankOrControl(c); };
    return base::FindByte(line, p, stopWord, stops);
}

} // namespace LineFieldsDetail

template <class Take>
void TLineFields::ForEachField(std::string_view line, char separator, Take &&take) {
    using LineFieldsDetail::SkipBlanks;
    const char *const at = line.data();
    std::size_t p = 0;
    // The first pass differs: it steps over no separator, and it adds no empty field for a line
    // that holds nothing but blanks.
    for (bool first = true; p < line.size(); first = false) {
        if (!first && at[p] == separator)
            ++p;
        p = SkipBlanks(line, p);
        std::string_view text;
        bool quotePairs = false;
        if (p >= line.size()) {
            if (first)
                return;
        } else if (at[p] == '"') {
            // A missing closing quote lets the field run to the end of the line.
            const std::size_t start = p + 1;
            std::size_t close = line.find('"', start);
            while (close != line.npos && close + 1 < line.size() && at[close + 1] == '"') {
                quotePairs = true;
                close = line.find('"', close + 2);
            }
            const std::size_t end = close == line.npos ? line.size() : close;
            text = std::string_view(at + start, end - start);
            p = close == line.npos ? line.size() : close + 1;
        } else {
            const std::size_t end = LineFieldsDetail::UnquotedFieldEnd(line, p, separator);
            text = std::string_view(at + p, end - p);
            p = end;
        }
        // One call for every kind of field, so that a small take is compiled into the loop.
        if (!take(text, quotePairs))
            return;
        p = SkipBlanks(line, p);
    }
}
