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

// Saves the drawing as one transaction (base::TOutputFile): nothing half-written is ever left
// under the name. Throws base::EOutputError, naming the file and the system's reason.
void SaveDxfFile(const TDrawing &drawing, const std::filesystem::path &path);

} // namespace drawing
