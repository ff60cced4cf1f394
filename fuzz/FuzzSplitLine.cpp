// libFuzzer target: one line through the field splitter and ParseLine. The first byte picks
// the layout, the regional separators and the field separator; the rest is the line. The
// splitter is checked against a character-by-character reading of the splitting rules, and
// both of its forms (the field strings and the views into the line) must agree; a line that the
// reader takes in one pass must read the same there as under the general rules; a line that
// names the columns is never a point.
#include "points/AlturoFileManager.h"
#include "points/HeaderLine.h"
#include "points/LineFields.h"
#include "points/PointLine.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

bool Blank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// The splitting rules, read one character at a time.
std::vector<std::string> ReferenceSplit(std::string_view line, char separator) {
    std::vector<std::string> fields;
    std::size_t p = 0;
    for (bool first = true; p < line.size(); first = false) {
        if (!first && line[p] == separator)
            ++p;
        while (p < line.size() && Blank(line[p]))
            ++p;
        if (p < line.size()) {
            std::string field;
            if (line[p] == '"') {
                for (++p; p < line.size(); ++p) {
                    if (line[p] != '"') {
                        field += line[p];
                    } else if (p + 1 < line.size() && line[p + 1] == '"') {
                        field += '"';
                        ++p;
                    } else {
                        ++p;
                        break;
                    }
                }
            } else {
                while (p < line.size() && line[p] != separator && !Blank(line[p]))
                    field += line[p++];
            }
            fields.push_back(field);
        } else if (!first) {
            fields.emplace_back();
        }
        while (p < line.size() && Blank(line[p]))
            ++p;
    }
    return fields;
}

const TFormatSettings Formats[] = {{".", ","}, {",", "."}, {",", ""}, {",", " "}, {".", ""}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    const auto layout = static_cast<TPointLayout>(data[0] % 4);
    const TFormatSettings &format = Formats[(data[0] / 4) % std::size(Formats)];
    const char separator = (data[0] / 4 / std::size(Formats)) % 2 == 0 ? ',' : ';';
    const std::string_view line(reinterpret_cast<const char *>(data) + 1, size - 1);

    std::vector<std::string> fields{"left", "over"};
    SplitLine(line, fields, separator);
    if (fields != ReferenceSplit(line, separator))
        std::abort();
    TLineFields views;
    views.Split(line, std::numeric_limits<std::size_t>::max(), separator);
    if (views.size() != fields.size())
        std::abort();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (views[i] != fields[i])
            std::abort();

    TAlturoNode node;
    bool accepted = false;
    try {
        TAlturoFileManager::ParseLine(layout, fields, node, format);
        if (!std::isfinite(node.Northing) || !std::isfinite(node.Easting) ||
            !std::isfinite(node.Elevation))
            std::abort();
        accepted = true;
    } catch (const ECSVExceptionError &) {
    } catch (const EConvertError &) {
    }

    if (accepted && IsHeaderLine(layout, line, separator))
        std::abort();

    TAlturoNodeRef fast;
    if (ParsePlainLine(layout, line, fast, TFloatReader(format), separator)) {
        const auto same = [](double a, double b) {
            return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
        };
        if (!accepted || fast.PointNo != node.PointNo || !same(fast.Northing, node.Northing) ||
            !same(fast.Easting, node.Easting) || !same(fast.Elevation, node.Elevation) ||
            fast.Description != node.Description)
            std::abort();
    }
    return 0;
}
