/*
 * Registers a factory with the object provider; each application it makes becomes the running
 * object and is then passed to onCreated, if one was given.
 */
#include "DrawingServer.h"

#include "automation/OleAuto.h"

namespace drawing {

void RegisterDrawingServer(TApplicationCreated onCreated) {
    automation::RegisterClass(DrawingServerProgId, [onCreated] {
        auto application = std::make_shared<TDrawingApplication>();
        automation::RegisterActiveObject(DrawingServerProgId, application);
        if (onCreated)
            onCreated(application);
        return application;
    });
}

} // namespace drawing
