#include "batch/OverlapReport.h"

#include "base/NumberText.h"
#include "batch/BatchReport.h"

#include <string>
#include <string_view>

namespace {

// A plain decimal number, as a spreadsheet reads it: [+-]digits[.digits][e[+-]digits].
bool IsPlainNumber(std::string_view text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > start;
    };
    const auto sign = [&] {
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
    };
    sign();
    if (!digits())
        return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits())
            return false;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        sign();
        if (!digits())
            return false;
    }
    return at == text.size();
}

// A text a spreadsheet opening the report would take for a formula: it starts with =, +, -, @,
// a tab or a carriage return and is no number.
bool ReadsAsFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsPlainNumber(text);
}

// A field as RFC 4180 has it: quoted, with its quotes doubled, where it holds a separator, a
// quote or a line end. A text that would run as a formula is quoted behind an apostrophe, which
// spreadsheets show as the text it is.
std::string CsvField(std::string_view text) {
    const bool formula = ReadsAsFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + '"';
}

const char *OutcomeText(TLabelOutcome outcome) {
    switch (outcome) {
    case TLabelOutcome::Written:
        return "written";
    case TLabelOutcome::Turned:
        return "turned";
    case TLabelOutcome::NotTurned:
        return "not turned";
    case TLabelOutcome::LeftOut:
        return "left out";
    }
    return "";
}

} // namespace

std::string OverlapReportCutText(std::size_t mostLines) {
    return "The overlap report lists the first " + std::to_string(mostLines) +
           " collisions only: more labels collide.";
}

bool WriteOverlapReport(std::ostream &out, const TLabelOverlaps &overlaps,
                        const TAlturoNodeList &points, TPointLayout layout, std::size_t mostLines) {
    out << "Point No.,Northing,Easting,Other Point No.,Other Northing,Other Easting,Meets,"
           "Label\n";
    const auto point = [&](std::size_t label) {
        const std::size_t index = overlaps.Labels()[label].Node;
        const TAlturoNodeRef node = points[index];
        return CsvField(PointNumberText(layout, node, index)) + ',' +
               base::ShortestText(node.Northing) + ',' + base::ShortestText(node.Easting);
    };
    std::size_t lines = 0;
    const bool whole = overlaps.ForEachOverlap([&](const TLabelOverlap &overlap) {
        if (lines++ == mostLines)
            return false;
        out << point(overlap.Label) << ',' << point(overlap.Other) << ','
            << (overlap.Kind == TOverlapKind::Label ? "label" : "point") << ','
            << OutcomeText(overlaps.Labels()[overlap.Label].Outcome) << '\n';
        return true;
    });
    if (!whole)
        out << CsvField(OverlapReportCutText(mostLines)) << '\n';
    return !whole;
}
