// The dialogs' tests need a QApplication before any widget exists.
#include "TemporarySettingsStore.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
    // No display on a build machine; an explicit choice (xcb under Xvfb) is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    UseTemporarySettingsStore();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
