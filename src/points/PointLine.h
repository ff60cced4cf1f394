// One line of a point file read as a point: in one pass where it has the common shape, else
// split by the general rules and its fields taken as the layout says.
#pragma once

#include "points/AlturoDef.h"
#include "points/FormatSettings.h"
#include "points/LineFields.h"
#include "points/PointLayout.h"

#include <string_view>

// What a layout makes of a line's fields.
enum class TFieldsReading { Point, TooFewFields, NoNumber };

// How the numbers of a file whose fields the separator separates are read: between semicolons
// a comma can only be a decimal comma.
inline TDecimalMarks DecimalMarksOf(char separator) {
    return separator == ';' ? TDecimalMarks::CommaOrPoint : TDecimalMarks::Regional;
}

// The fields are taken in the order in which they stand in the line, so that the first number
// that does not convert is the one reported (`failedField`). Node is a TAlturoNode, or a
// TAlturoNodeRef whose texts stay views into the line. Throws nothing: a line that is no point
// is as common as a comment, and costs no more than a point.
template <class Fields, class Node>
TFieldsReading TryParseFields(TPointLayout layout, const Fields &fields, Node &node,
                              const TFloatReader &numbers, std::size_t &failedField) {
    const TLayoutRule &rule = RuleOf(layout);
    if (fields.size() < rule.FewestFields)
        return TFieldsReading::TooFewFields;
    std::size_t next = 0;
    if (rule.HasPointNo)
        node.PointNo = TrimControl(fields[next++]);
    double &first = rule.NorthingFirst ? node.Northing : node.Easting;
    double &second = rule.NorthingFirst ? node.Easting : node.Northing;
    for (double *value : {&first, &second, &node.Elevation}) {
        if (!numbers.TryRead(fields[next], *value)) {
            failedField = next;
            return TFieldsReading::NoNumber;
        }
        ++next;
    }
    node.Description = next < fields.size() ? TrimControl(fields[next]) : std::string_view();
    return TFieldsReading::Point;
}

// The same, throwing ECSVExceptionError for too few fields and EConvertError for the first field
// that is no number.
template <class Fields, class Node>
void ParseFields(TPointLayout layout, const Fields &fields, Node &node,
                 const TFloatReader &numbers) {
    std::size_t failed = 0;
    switch (TryParseFields(layout, fields, node, numbers, failed)) {
    case TFieldsReading::Point:
        return;
    case TFieldsReading::TooFewFields:
        throw ECSVExceptionError(RuleOf(layout).Message);
    case TFieldsReading::NoNumber:
        TFloatReader::ThrowInvalid(fields[failed]);
    }
}

// The shape of nearly every line of a point file, read in one pass: no field starts with a
// blank, a control character or a quote, every field before the description ends at a single
// separator, and the numbers are plain decimals. Fills node exactly as the general rules would;
// false, with node's contents undefined, for any other line, which those rules then take.
bool ParsePlainLine(TPointLayout layout, std::string_view line, TAlturoNodeRef &node,
                    const TFloatReader &numbers, char separator = ',');

// Whether the layout takes the line: as a point, or, where it is the file's first non-empty
// line, as the line that names the columns.
bool LineReadsAs(TPointLayout layout, std::string_view line, char separator,
                 const TFloatReader &numbers, bool firstNonEmpty);

// The same with the separator a constant of the reader's line loop, which this is compiled
// into, so that it is compared with as with a literal. Each number is read where it stands,
// since the byte that ends a number is the one that ends its field.
template <char Separator>
bool ParsePlainLine(TPointLayout layout, std::string_view line, TAlturoNodeRef &node,
                    const TFloatReader &numbers) {
    // Where the decimal separator is the field separator, a separator may belong to a number.
    if (numbers.PlainDecimal() == 0 || numbers.PlainDecimal() == Separator)
        return false;
    const TLayoutRule &rule = RuleOf(layout);
    const char *p = line.data();
    const char *const end = p + line.size();
    // The end of the text field that starts at p, or nullptr for a field of another shape.
    const auto textEnd = [&]() -> const char * {
        if (p != end && (LineFieldsDetail::IsBlankOrControl(*p) || *p == '"'))
            return nullptr;
        return p + LineFieldsDetail::UnquotedFieldEnd(
                       std::string_view(p, static_cast<std::size_t>(end - p)), 0, Separator);
    };
    if (rule.HasPointNo) {
        const char *const stop = textEnd();
        if (stop == nullptr || stop == end || *stop != Separator)
            return false;
        node.PointNo = std::string_view(p, static_cast<std::size_t>(stop - p));
        p = stop + 1;
    }
    double &first = rule.NorthingFirst ? node.Northing : node.Easting;
    double &second = rule.NorthingFirst ? node.Easting : node.Northing;
    for (double *value : {&first, &second, &node.Elevation}) {
        const char *const stop = numbers.ScanPlain(p, end, *value);
        const bool last = value == &node.Elevation;
        if (stop == nullptr || (stop == end ? !last : *stop != Separator))
            return false;
        p = stop == end ? end : stop + 1;
    }
    const char *const stop = textEnd();
    if (stop == nullptr)
        return false;
    node.Description = std::string_view(p, static_cast<std::size_t>(stop - p));
    return true;
}
