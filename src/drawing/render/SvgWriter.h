// A drawing as an SVG picture: model space fitted into the picture on the CAD program's dark or
// light background, texts, points and lines in their colours. Needs no display.
#pragma once

#include "drawing/Drawing.h"
#include "drawing/render/AciColors.h"

#include <filesystem>
#include <iosfwd>

namespace drawing {

struct TSvgOptions {
    int Width = 1366; // pixels
    int Height = 768;
    TBackground Background = TBackground::Dark;
};

void WriteSvg(const TDrawing &drawing, std::ostream &out, const TSvgOptions &options = {});

// Saves the picture as one transaction (base::TOutputFile). Throws base::EOutputError, naming
// the file and the system's reason.
void SaveSvgFile(const TDrawing &drawing, const std::filesystem::path &path,
                 const TSvgOptions &options = {});

} // namespace drawing
