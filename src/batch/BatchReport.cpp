/*
 * Turns a read point file and the panel's settings into the text alturo-batch prints: the file's
 * properties, the colour bands, the point list, and a rejected line with a layout hint. Every text
 * that came from a file or the settings passes through PrintableText before it reaches the stream.
 * Numbers go through FormatFixed with the user's separators and are padded by character count, so
 * the columns line up.
 */
#include "batch/BatchReport.h"

#include "base/PrintableText.h"
#include "base/Utf16.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// printf's "%<width>s" for UTF-8: the width counts characters, not bytes, so that a regional
// separator of several bytes does not shift the column.
std::string PadLeft(std::string text, std::size_t width) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). For example, "12", a
    // two-byte separator and "345" make 7 bytes but 6 characters, so a width of 8 adds 2 spaces.
    const auto characters = static_cast<std::size_t>(std::ranges::count_if(
        text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    // A width of 0, the default in Fixed, never pads.
    if (characters < width)
        text.insert(0, width - characters, ' ');
    return text;
}

// A number as the terminal is to show it: the decimal separator is the user's text, escaped as
// every text is, and padded to `width` characters where a width is given.
std::string Fixed(double value, int decimals, const TFormatSettings &format, int width = 0) {
    // Escaping comes before padding, so the width counts the characters as printed, escapes
    // included.
    return PadLeft(base::PrintableText(FormatFixed(value, decimals, format)),
                   static_cast<std::size_t>(width));
}

std::string ColorName(std::uint32_t color) {
    // A colour without a palette name prints as eight hex digits, e.g. 255 as "0x000000FF".
    if (const auto name = PaletteName(color))
        return std::string(*name);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", color);
    return hex;
}

} // namespace

void WriteMessage(std::ostream &out, std::string_view message) {
    out << base::PrintableText(message, base::TLineEnds::Keep) << '\n';
}

std::string LayoutItemText(TPointLayout layout, char separator) {
    std::string text;
    switch (layout) {
    case plPNEZD:
        text = "Point No.,Northing,Easting,Elevation,Description";
        break;
    case plPENZD:
        text = "Point No.,Easting,Northing,Elevation,Description";
        break;
    case plNEZD:
        text = "Northing,Easting,Elevation";
        break;
    case plENZD:
        text = "Easting,Northing,Elevation";
        break;
    }
    // The separator replaces every comma, so ';' gives "Northing;Easting;Elevation".
    std::ranges::replace(text, ',', separator);
    return text;
}

void WriteFileProperties(std::ostream &out, const TAlturoFileManager &reader,
                         const TFormatSettings &format) {
    // Elevations have 3 decimals and a width of 8. A skipped header line is noted on the count
    // line.
    out << "File Name : " << base::PrintableText(reader.FileName) << '\n'
        << "Formay type : " << LayoutItemText(reader.Layout, reader.Separator) << '\n'
        << "Min Elevation : " << Fixed(reader.FileInfo.MinElevation, 3, format, 8) << " m.\n"
        << "Max Elevation : " << Fixed(reader.FileInfo.MaxElevation, 3, format, 8) << " m.\n"
        << "Number of point : " << reader.Nodes.size() << " points"
        << (reader.HeaderSkipped ? ", header line skipped\n" : "\n");
}

void WriteRejection(std::ostream &err, const TReadRejection &rejection) {
    WriteMessage(err, rejection.Message);
    const std::string readsAs = ReadsAsText(rejection);
    // There is no hint when no other layout reads the line.
    if (readsAs.empty())
        return;
    // The --layout values are the layouts' letters in lower case.
    std::string values;
    // "N,E,Z,D" becomes "nezd", and the layouts are joined with " or ".
    for (const TPointLayout layout : rejection.ReadsAs) {
        std::string value = LayoutLetters(layout);
        std::erase(value, ',');
        std::ranges::transform(value, value.begin(), [](char c) { return c - 'A' + 'a'; });
        values.append(values.empty() ? "" : " or ").append(value);
    }
    err << "hint: " << readsAs << " (--layout " << values << ")\n";
}

void WriteColorBands(std::ostream &out, const TAlturoSettings &settings) {
    // Band bounds use the panel's decimal count and the settings' own separators, not the format
    // the other reports take.
    const int decimals = settings.FDecimals;
    out << "Color bands : " << settings.FBandCount << '\n' << "From\tTo\tColor\tLayer\n";
    // Only the first FBandCount bands are printed.
    for (std::int32_t k = 0; k < settings.FBandCount; ++k) {
        const TColorBand &band = settings.FBands[static_cast<std::size_t>(k)];
        out << Fixed(band.FromElevation, decimals, settings.FormatSettings) << '\t'
            << Fixed(band.ToElevation, decimals, settings.FormatSettings) << '\t'
            << ColorName(band.Color) << '\t'
            << base::PrintableText(base::Utf16ToUtf8(band.LayerName)) << '\n';
    }
}

std::string PointNumberText(TPointLayout layout, const TAlturoNodeRef &point, std::size_t index) {
    // Layouts without a point number show the running number from 1.
    return RuleOf(layout).HasPointNo ? std::string(point.PointNo) : std::to_string(index + 1);
}

void WritePointList(std::ostream &out, const TAlturoNodeList &points, TPointLayout layout,
                    const TFormatSettings &format) {
    const bool northingFirst = RuleOf(layout).NorthingFirst;
    out << "Point No.\t"
        << (northingFirst ? "Northing (m.)\tEasting (m.)" : "Easting (m.)\tNorthing (m.)")
        << "\tElevation (m.)\tDescription\n";
    // The index counts every point in list order, so it matches the grid's running number.
    std::size_t index = 0;
    for (const TAlturoNodeRef point : points) {
        out << base::PrintableText(PointNumberText(layout, point, index++));
        // The two coordinate columns follow the layout's order, as the header line above names
        // them.
        const double first = northingFirst ? point.Northing : point.Easting;
        const double second = northingFirst ? point.Easting : point.Northing;
        out << '\t' << Fixed(first, 3, format, 10) << '\t' << Fixed(second, 3, format, 10) << '\t'
            << Fixed(point.Elevation, 3, format, 10) << '\t'
            << base::PrintableText(point.Description) << '\n';
    }
}
