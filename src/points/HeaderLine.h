// The first line of a point file may name its columns, as data collectors, rover software and
// CAD programs write them: the layout's letters ("P,N,E,Z,D") or words ("Point,Northing,
// Easting,Elevation,Description"). The reader skips such a line where it would refuse it as a
// point.
#pragma once

#include "points/AlturoFileManager.h"

#include <string_view>

// Whether the line names the columns of the layout, in its order: a name for every column,
// except that the description may be missing. A name is the column's letter or one of its
// words (Point, PointNo, Pt; Northing, North; Easting, East; Elevation, Elev, Z; Description,
// Desc), in any case, written with or without blanks, dots and underscores ("Point No."), and
// with or without a unit in brackets ("Elevation (m)"). The fields are those of the reader's
// rules, or those between the separators, so that a name may hold blanks.
bool IsHeaderLine(TPointLayout layout, std::string_view line, char separator);
