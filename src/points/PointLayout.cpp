/*
 * Builds the layout's letter list and checks separators.
 */
#include "points/PointLayout.h"

std::string LayoutLetters(TPointLayout layout) {
    std::string letters;
    for (const char *c = RuleOf(layout).Columns; *c != '\0'; ++c)
        letters.append(letters.empty() ? "" : ",").append(1, *c);
    return letters;
}

void CheckSeparator(char separator) {
    if (separator != ',' && separator != ';')
        throw std::invalid_argument("unknown field separator");
}
