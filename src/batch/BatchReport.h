// What alturo-batch prints for --info and --list: the file's properties as the properties
// dialog shows them, the colour bands the panel would show, and the points as the point grid
// lists them.
#pragma once

#include "points/AlturoFileManager.h"
#include "points/FormatSettings.h"
#include "settings/AlturoSettings.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

// A message on its own line, with every control character that came from a file or the command
// line shown as an escape (\t, \x1b), so it cannot act on the terminal; line ends stay.
void WriteMessage(std::ostream &out, std::string_view message);

// The properties dialog's layout item for a layout code, with the fields separated as in the
// file.
std::string LayoutItemText(TPointLayout layout, char separator = ',');

// Path, layout, "%8.3f m." lowest and highest elevation, "%d points" (and whether a header
// line was skipped).
void WriteFileProperties(std::ostream &out, const TAlturoFileManager &reader,
                         const TFormatSettings &format);

// One tab-separated line a band: from, to, colour name, layer.
void WriteColorBands(std::ostream &out, const TAlturoSettings &settings);

// The reader's message of a rejected line, then, where other layouts read line 1, a line such
// as "hint: line 1 reads as N,E,Z,D or E,N,Z,D (--layout nezd or enzd)".
void WriteRejection(std::ostream &err, const TReadRejection &rejection);

// The number of a point as the point grid shows it: the file's point number, or the running
// number (from 1) in the layouts without one.
std::string PointNumberText(TPointLayout layout, const TAlturoNodeRef &point, std::size_t index);

// A header line, then one tab-separated line a point with the grid's five columns.
void WritePointList(std::ostream &out, const TAlturoNodeList &points, TPointLayout layout,
                    const TFormatSettings &format);
