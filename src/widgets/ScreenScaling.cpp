#include "widgets/ScreenScaling.h"

#include "widgets/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QWidget>

#include <cmath>

namespace {

struct TDpiScale {
    int ReferenceDpi;
    int ScreenDpiX;
    int ScreenDpiY;
    int X(int v) const { return ScaleDpiValue(v, ScreenDpiX, ReferenceDpi); }
    int Y(int v) const { return ScaleDpiValue(v, ScreenDpiY, ReferenceDpi); }
};

// A widget in a layout gets its geometry from the layout; what the layout takes from the widget
// is its minimum and maximum size, so those are scaled with the geometry. Unset limits stay unset.
void ScaleSizeLimits(QWidget *w, const TDpiScale &s) {
    const QSize minSize = w->minimumSize();
    const QSize maxSize = w->maximumSize();
    auto scaleMax = [](int v, auto scale) { return v >= QWIDGETSIZE_MAX ? v : scale(v); };
    w->setMinimumSize(s.X(minSize.width()), s.Y(minSize.height()));
    w->setMaximumSize(scaleMax(maxSize.width(), [&](int v) { return s.X(v); }),
                      scaleMax(maxSize.height(), [&](int v) { return s.Y(v); }));
}

void ScaleControl(QWidget *w, const TDpiScale &s) {
    // The size of a window is its client area, as its layout in pixels gives it.
    const QRect r = w->isWindow() ? QRect(w->pos(), w->size()) : w->geometry();
    const int left = s.X(r.x());
    const int top = s.Y(r.y());
    const int width = s.X(r.width());
    const int height = s.Y(r.height());
    ScaleSizeLimits(w, s);
    w->move(left, top);
    w->resize(width, height);

    // A font given in points already grows with the screen's pixels per inch in Qt; scaling its
    // size again would scale it twice (and every control on the pages inherits it). Only a
    // page control font given in pixels is scaled.
    if (auto *pages = qobject_cast<QTabWidget *>(w)) {
        QFont font = pages->font();
        if (font.pixelSize() > 0) {
            font.setPixelSize(s.Y(font.pixelSize()));
            pages->setFont(font);
        }
    }

    // Other windows (menus, pop-ups, dialogs owned by this one) are scaled by their own creator.
    for (QObject *child : w->children()) {
        auto *cw = qobject_cast<QWidget *>(child);
        if (cw && !cw->isWindow())
            ScaleControl(cw, s);
    }
}

} // namespace

double ScreenScaleFactor() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return 1.0;
    const QSize size = screen->size();
    return ScreenScaleFactor(size.width(), size.height());
}

void ScaleDPI(QWidget *control, int referenceDpi, int screenDpiX, int screenDpiY) {
    if (!control || (screenDpiX == referenceDpi && screenDpiY == referenceDpi))
        return;
    ScaleControl(control, TDpiScale{referenceDpi, screenDpiX, screenDpiY});
}

void ScaleDPI(QWidget *control, int referenceDpi) {
    if (!control)
        return;
    const QScreen *screen = control->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    ScaleDPI(control, referenceDpi, static_cast<int>(std::lround(screen->logicalDotsPerInchX())),
             static_cast<int>(std::lround(screen->logicalDotsPerInchY())));
}
