// The built-in drawing server: it answers for the CAD program's programmatic identifier where no
// CAD program with an automation interface exists.
#pragma once

#include "DrawingApplication.h"

#include <functional>
#include <memory>

namespace drawing {

inline constexpr const char16_t *DrawingServerProgId = u"AutoCad.Application";

// Registers the server's class with the built-in object provider. Each new application
// registers itself as the running object, so that a later GetActiveObject attaches to its
// drawing. `onCreated` sees every new application before a client does: the desktop application
// gives it its window there.
using TApplicationCreated = std::function<void(const std::shared_ptr<TDrawingApplication> &)>;
void RegisterDrawingServer(TApplicationCreated onCreated = {});

} // namespace drawing
