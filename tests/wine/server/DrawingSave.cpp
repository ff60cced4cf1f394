/*
 * Registers the built-in drawing server before creating its application through the automation
 * provider, and saves by unwrapping that dispatch to its drawing and writing that as DXF.
 */
#include "DrawingSave.h"

#include "automation/OleAuto.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"

#include <stdexcept>

automation::DispatchPtr NewDrawingApplication() {
    drawing::RegisterDrawingServer();
    return automation::BuiltinProvider().CreateOleObject(drawing::DrawingServerProgId);
}

void SaveDrawing(const automation::DispatchPtr &application, const std::string &path) {
    const auto server = drawing::TDrawingApplication::Of(application);
    // Only a dispatch that wraps the drawing application can be saved.
    if (!server)
        throw std::runtime_error("no drawing to save");
    drawing::SaveDxfFile(*server->Drawing(), path);
}
