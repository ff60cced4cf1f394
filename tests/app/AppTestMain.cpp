// Runs the application's tests inside the application object on the offscreen platform, with the
// built-in drawing server registered as the application does at start-up.
#include "drawing/DrawingServer.h"

#include "TemporarySettingsStore.h"
#include "app/AlturoApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
    // No display on a build machine; an explicit choice (xcb under Xvfb) is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TAlturoApplication app(argc, argv);
    UseTemporarySettingsStore();
    // The window fires into whatever answers for the CAD program: here the built-in server.
    drawing::RegisterDrawingServer();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
