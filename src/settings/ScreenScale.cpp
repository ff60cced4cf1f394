/*
 * Reads the primary screen's size on each call and passes its width and height to the two-argument
 * overload.
 */
#include "settings/ScreenScale.h"

#include "settings/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

double ScreenScaleFactor() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1.0;
    const QSize size = screen->size();
    return ScreenScaleFactor(size.width(), size.height());
}
