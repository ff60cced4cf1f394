#include "points/PointLine.h"

#include "points/HeaderLine.h"

// Any separator but a semicolon is read as a comma.
bool ParsePlainLine(TPointLayout layout, std::string_view line, TAlturoNodeRef &node,
                    const TFloatReader &numbers, char separator) {
    return separator == ';' ? ParsePlainLine<';'>(layout, line, node, numbers)
                            : ParsePlainLine<','>(layout, line, node, numbers);
}

// Tests whether another layout would read a refused line, so that it can be suggested.
bool LineReadsAs(TPointLayout layout, std::string_view line, char separator,
                 const TFloatReader &numbers, bool firstNonEmpty) {
    TLineFields fields;
    // One field beyond the fewest lets the description be read; any further fields are left
    // unsplit.
    fields.Split(line, RuleOf(layout).FewestFields + 1, separator);
    TAlturoNodeRef node;
    std::size_t failed = 0;
    if (TryParseFields(layout, fields, node, numbers, failed) == TFieldsReading::Point)
        return true;
    return firstNonEmpty && IsHeaderLine(layout, line, separator);
}
