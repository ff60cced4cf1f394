// Keeps the settings store of a test run in a folder of its own, removed when the run ends, so
// that no test reads or writes the user's own.
#pragma once

#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

inline void UseTemporarySettingsStore() {
    static QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings().clear();
}
