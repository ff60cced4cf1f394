// A drawing as a DXF file: AutoCAD 2007 (AC1021), the oldest version written in UTF-8, so that
// every Unicode layer name and text is kept as it is (in the 2000 format they would be \U+
// escapes, which readers such as ezdxf take for invalid characters in a layer name). Units are
// metres.
#pragma once

#include "Drawing.h"

#include <filesystem>
#include <iosfwd>

namespace drawing {

void WriteDxf(const TDrawing &drawing, std::ostream &out);

// Writes a temporary file beside `path` and renames it into place, so that nothing half-written
// is ever left under the name. Throws std::runtime_error with the path when it cannot.
void SaveDxfFile(const TDrawing &drawing, const std::filesystem::path &path);

} // namespace drawing
