/*
 * Decides whether a line is a caption row naming the layout's columns, or a comment line. Each
 * field is folded by dropping a bracketed unit, blanks, dots and underscores and lowering ASCII
 * letters. It must then be its column's letter or one of that column's words, in the order of the
 * layout's Columns text, and the last column may be missing. A line is tried twice, split as the
 * point reader splits it and then at every separator with enclosing quotes stripped, and either
 * split naming the columns makes it a header.
 */
#include "points/HeaderLine.h"

#include "points/FormatSettings.h"
#include "points/LineFields.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

namespace {

struct TColumnNames {
    char Letter;
    std::array<std::string_view, 3> Words; // folded: lower case, no blanks, dots or underscores
};

// The words are compared with folded fields, so they are written folded; the empty words never
// match because an empty name is refused first.
constexpr TColumnNames ColumnNames[] = {
    {'P', {"point", "pointno", "pt"}},  {'N', {"northing", "north", ""}},
    {'E', {"easting", "east", ""}},     {'Z', {"elevation", "elev", ""}},
    {'D', {"description", "desc", ""}},
};

// A unit in brackets at the end of a name ("Elevation (m)", "Z[m]") says nothing of the column.
std::string_view WithoutUnit(std::string_view name) {
    if (name.empty() || (name.back() != ')' && name.back() != ']'))
        return name;
    // The last matching opening bracket starts the unit; with none, or one at the very start as in
    // "(m)", the name is kept whole.
    const std::size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    return open == std::string_view::npos || open == 0 ? name : name.substr(0, open);
}

std::string Folded(std::string_view name) {
    std::string folded;
    for (const char c : WithoutUnit(name)) {
        if (LineFieldsDetail::IsBlankOrControl(c) || c == '.' || c == '_')
            continue;
        folded += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return folded;
}

bool Names(char column, std::string_view field) {
    const std::string name = Folded(field);
    const auto names = std::ranges::find(ColumnNames, column, &TColumnNames::Letter);
    // A single character names a column only as its own letter, in either case once folded: "Z"
    // and "z" both name column 'Z'.
    if (name.size() == 1)
        return name[0] == column - 'A' + 'a';
    return !name.empty() && std::ranges::find(names->Words, name) != names->Words.end();
}

// Trailing empty fields (a separator at the end of the line) name nothing and are left out.
bool NameTheColumns(std::string_view columns, std::vector<std::string_view> fields) {
    while (!fields.empty() && TrimControl(fields.back()).empty())
        fields.pop_back();
    // For Columns "PNEZD" this takes four or five fields; any other count means no header.
    const std::size_t fewest = columns.size() - 1; // the description may be missing
    if (fields.size() < fewest || fields.size() > columns.size())
        return false;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!Names(columns[i], fields[i]))
            return false;
    return true;
}

// The fields between the separators, trimmed, without enclosing quotes.
std::vector<std::string_view> FieldsBetweenSeparators(std::string_view line, char separator) {
    std::vector<std::string_view> fields;
    for (std::size_t from = 0;;) {
        const std::size_t at = line.find(separator, from);
        std::string_view field =
            TrimControl(line.substr(from, at == line.npos ? line.npos : at - from));
        // Quotes are removed only when they enclose the whole trimmed field, and the inside is
        // trimmed again: "\" Elev \"" gives "Elev".
        if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
            field = TrimControl(field.substr(1, field.size() - 2));
        fields.push_back(field);
        if (at == line.npos)
            return fields;
        from = at + 1;
    }
}

} // namespace

bool IsHeaderLine(TPointLayout layout, std::string_view line, char separator) {
    const std::string_view columns = RuleOf(layout).Columns;
    TLineFields readerFields;
    readerFields.Split(line, std::numeric_limits<std::size_t>::max(), separator);
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < readerFields.size(); ++i)
        fields.push_back(readerFields[i]);
    // The reader's split is tried first, and the plain split at every separator only where it
    // fails.
    return NameTheColumns(columns, std::move(fields)) ||
           NameTheColumns(columns, FieldsBetweenSeparators(line, separator));
}

bool IsCommentLine(std::string_view line) {
    // The first character after leading blanks must be '#'; a blank line is not a comment line.
    const std::size_t first = LineFieldsDetail::SkipBlanks(line, 0);
    return first < line.size() && line[first] == '#';
}
