// --overlap-report: the labels of a run that collide, as CSV, one line a collision.
#pragma once

#include "cad/LabelOverlaps.h"
#include "points/AlturoFileManager.h"

#include <ostream>

// A header line, then one line a collision in the order of writing: the point whose label meets
// (its number as the point grid shows it, northing, easting), the other point, whether the label
// meets the other's label or covers the other point, and what became of the first point's label
// ("written", "turned", "not turned", "left out"). Fields with a comma, a double quote or a line
// end are quoted; numbers carry a full stop.
void WriteOverlapReport(std::ostream &out, const TLabelOverlaps &overlaps,
                        const TAlturoNodeList &points, TPointLayout layout);
