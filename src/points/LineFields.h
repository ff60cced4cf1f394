// TLineFields splits one line of a point file into its fields by the point-file rules: fields
// are separated by commas and by blanks (any character of code 32 or less); a field in double
// quotes keeps its blanks and commas, and a pair of double quotes in it stands for one.
// The fields are views into the line, so splitting copies nothing but the rare quoted field
// whose quote pairs must be undone; they stay valid until the next Split or until the line
// goes away.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TLineFields {
public:
    void Split(std::string_view line);

    std::size_t size() const { return FFields.size(); }
    std::string_view operator[](std::size_t i) const { return FFields[i]; }

    // Calls take(text, quotePairs) for every field of the line in order: text is the field
    // without its enclosing quotes; quotePairs says that each "" in it stands for one quote.
    template <class Take> static void ForEachField(std::string_view line, Take &&take);

    // Appends text with each pair of double quotes made one.
    static void AppendWithoutQuotePairs(std::string_view text, std::string &to);

private:
    std::vector<std::string_view> FFields;
    std::string FUnquoted; // the fields whose quote pairs were undone
};

namespace LineFieldsDetail {

inline bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

inline std::size_t SkipBlanks(std::string_view line, std::size_t p) {
    while (p < line.size() && IsBlankOrControl(line[p]))
        ++p;
    return p;
}

} // namespace LineFieldsDetail

template <class Take> void TLineFields::ForEachField(std::string_view line, Take &&take) {
    using LineFieldsDetail::IsBlankOrControl;
    using LineFieldsDetail::SkipBlanks;
    std::size_t p = 0;
    // The first pass differs: it steps over no comma, and it adds no empty field for a line
    // that holds nothing but blanks.
    for (bool first = true; p < line.size(); first = false) {
        if (!first && line[p] == ',')
            ++p;
        p = SkipBlanks(line, p);
        if (p >= line.size()) {
            if (!first)
                take(std::string_view(), false);
        } else if (line[p] == '"') {
            // A missing closing quote lets the field run to the end of the line.
            const std::size_t start = p + 1;
            bool quotePairs = false;
            std::size_t close = line.find('"', start);
            while (close != line.npos && close + 1 < line.size() && line[close + 1] == '"') {
                quotePairs = true;
                close = line.find('"', close + 2);
            }
            const std::size_t end = close == line.npos ? line.size() : close;
            take(line.substr(start, end - start), quotePairs);
            p = close == line.npos ? line.size() : close + 1;
        } else {
            std::size_t end = p;
            while (end < line.size() && line[end] != ',' && !IsBlankOrControl(line[end]))
                ++end;
            take(line.substr(p, end - p), false);
            p = end;
        }
        p = SkipBlanks(line, p);
    }
}
