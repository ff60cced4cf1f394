#include "DrawingServer.h"

#include "automation/OleAuto.h"

namespace drawing {

void RegisterDrawingServer() {
    automation::RegisterClass(DrawingServerProgId, [] {
        auto application = std::make_shared<TDrawingApplication>();
        automation::RegisterActiveObject(DrawingServerProgId, application);
        return application;
    });
}

} // namespace drawing
