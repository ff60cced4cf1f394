// The drawing server's writers under random input: bytes become calls to the server through the
// automation layer (layers, styles, texts, points and lines with random names, texts and
// numbers, the server refusing what a CAD program refuses), and the DXF and SVG written from
// the result are read back and checked here, without ezdxf: the DXF by a small tokenizer (group
// codes, values of their kind, finite numbers, sections, the entity count), the SVG by a small
// XML reader (well-formed, numbers finite, one circle a point and one line a line). Shared by
// the fuzz targets and the replay of their findings under ctest.
#pragma once

#include "drawing/Drawing.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace fuzzing {

// The drawing that `bytes` make through the server.
std::shared_ptr<const drawing::TDrawing> BuildDrawing(std::span<const std::uint8_t> bytes);

// What is wrong with the DXF or SVG written of `drawing`; empty where nothing is.
std::string CheckDxf(const drawing::TDrawing &drawing, std::string_view dxf);
std::string CheckSvg(const drawing::TDrawing &drawing, std::string_view svg);

// Writes both and checks them.
std::string CheckDxfOf(const drawing::TDrawing &drawing);
std::string CheckSvgOf(const drawing::TDrawing &drawing);

} // namespace fuzzing
