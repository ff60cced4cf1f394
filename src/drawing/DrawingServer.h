// The built-in drawing server: it answers for the CAD program's programmatic identifier where no
// CAD program with an automation interface exists.
#pragma once

#include "DrawingApplication.h"

namespace drawing {

inline constexpr const char16_t *DrawingServerProgId = u"AutoCad.Application";

// Registers the server's class with the built-in object provider. Each new application
// registers itself as the running object, so that a later GetActiveObject attaches to its
// drawing.
void RegisterDrawingServer();

} // namespace drawing
