// --overlap-report: the labels of a run that collide, as CSV, one line a collision.
#pragma once

#include "cad/LabelOverlaps.h"
#include "points/AlturoFileManager.h"

#include <cstddef>
#include <ostream>
#include <string>

// The most collisions a report lists: a pile of labels has billions, which no one reads and no
// disk should fill with.
inline constexpr std::size_t MostOverlapReportLines = 10'000'000;

// A header line, then one line a collision in the order of writing: the point whose label meets
// (its number as the point grid shows it, northing, easting), the other point, whether the label
// meets the other's label or covers the other point, and what became of the first point's label
// ("written", "turned", "not turned", "left out"). Fields with a comma, a double quote or a line
// end are quoted; numbers carry a full stop. After `mostLines` collisions, where there are more,
// a last line says that the report stops there; returns whether it did.
bool WriteOverlapReport(std::ostream &out, const TLabelOverlaps &overlaps,
                        const TAlturoNodeList &points, TPointLayout layout,
                        std::size_t mostLines = MostOverlapReportLines);

// The line that ends a report cut at `mostLines`, and the sentence that tells it on the
// terminal: "The overlap report lists the first 10000000 collisions only: more labels collide."
std::string OverlapReportCutText(std::size_t mostLines);
