#include "batch/OverlapReport.h"

#include "base/NumberText.h"
#include "batch/BatchReport.h"

#include <string>
#include <string_view>

namespace {

// A field as RFC 4180 has it: quoted, with its quotes doubled, where it holds a separator, a
// quote or a line end.
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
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

void WriteOverlapReport(std::ostream &out, const TLabelOverlaps &overlaps,
                        const TAlturoNodeList &points, TPointLayout layout) {
    out << "Point No.,Northing,Easting,Other Point No.,Other Northing,Other Easting,Meets,"
           "Label\n";
    const auto point = [&](std::size_t label) {
        const std::size_t index = overlaps.Labels()[label].Node;
        const TAlturoNodeRef node = points[index];
        return CsvField(PointNumberText(layout, node, index)) + ',' +
               base::ShortestText(node.Northing) + ',' + base::ShortestText(node.Easting);
    };
    for (const TLabelOverlap &overlap : overlaps.Overlaps())
        out << point(overlap.Label) << ',' << point(overlap.Other) << ','
            << (overlap.Kind == TOverlapKind::Label ? "label" : "point") << ','
            << OutcomeText(overlaps.Labels()[overlap.Label].Outcome) << '\n';
}
