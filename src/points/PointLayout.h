// The words every part of the reader speaks: the four column layouts of a point file with the
// rules of each, and the field separators a point file may use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

enum TPointLayout : std::int32_t { plPNEZD = 0, plPENZD = 1, plNEZD = 2, plENZD = 3 };

struct TLayoutRule {
    std::size_t FewestFields;
    bool HasPointNo;
    bool NorthingFirst;
    const char *Columns; // the column letters in line order, the description last
    const char *Message; // the end of the message of a line with too few fields
};

inline constexpr TLayoutRule LayoutRules[] = {
    {4, true, true, "PNEZD", " is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format."},
    {4, true, false, "PENZD", " is not valid of [P,E,N,Z,D]/[P,E,N,Z] CSV format."},
    {3, false, true, "NEZD", " is not valid of [N,E,Z,D]/[N,E,Z] CSV format."},
    {3, false, false, "ENZD", " is not valid of [E,N,Z,D]/[E,N,Z] CSV format."},
};

// The rule of a layout; nothing for a code outside the four, which callers that hold the layout
// as a plain number (the grid, the settings) may be handed.
inline const TLayoutRule *FindRule(TPointLayout layout) {
    if (layout < plPNEZD || layout > plENZD)
        return nullptr;
    return &LayoutRules[layout];
}

// Throws std::invalid_argument for a value outside the four layouts.
inline const TLayoutRule &RuleOf(TPointLayout layout) {
    if (const TLayoutRule *rule = FindRule(layout))
        return *rule;
    throw std::invalid_argument("unknown point layout");
}

// The layout's column letters as the dialog names them: "P,N,E,Z,D".
std::string LayoutLetters(TPointLayout layout);

// Fields are separated by commas, or by semicolons in files written where the comma is the
// decimal separator. Throws std::invalid_argument for any other separator.
void CheckSeparator(char separator);

// What an entry of the open dialog says of a file: its column layout and its field separator.
// A layout alone names the comma-separated file type of that layout.
struct TPointFileType {
    TPointFileType() = default;
    TPointFileType(TPointLayout layout, char separator = ',')
        : Layout(layout), Separator(separator) {}

    TPointLayout Layout = plNEZD;
    char Separator = ','; // ',' or ';'
};
