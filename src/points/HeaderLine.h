// The lines of a point file that are no points and are skipped where they would be refused as
// points: a first line that names the columns, as data collectors, rover software and CAD
// programs write it (the layout's letters, "P,N,E,Z,D", or words, "Point,Northing,Easting,
// Elevation,Description"), and comment lines.
#pragma once

#include "points/PointLayout.h"

#include <string_view>

// Whether the line names the columns of the layout, in its order: a name for every column,
// except that the description may be missing. A name is the column's letter or one of its
// words (Point, PointNo, Pt; Northing, North; Easting, East; Elevation, Elev, Z; Description,
// Desc), in any case, written with or without blanks, dots and underscores ("Point No."), and
// with or without a unit in brackets ("Elevation (m)"). The fields are those of the reader's
// rules, or those between the separators, so that a name may hold blanks.
bool IsHeaderLine(TPointLayout layout, std::string_view line, char separator);

// A line whose first character above the blanks is '#', the comment tag of the point files of
// CAD programs.
bool IsCommentLine(std::string_view line);
