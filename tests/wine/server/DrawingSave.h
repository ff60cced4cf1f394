// The built-in drawing server as the test COM server holds it: a new application, and the
// drawing saved as DXF.
#pragma once

#include "automation/Dispatch.h"

#include <string>

automation::DispatchPtr NewDrawingApplication();
void SaveDrawing(const automation::DispatchPtr &application, const std::string &path);
