#include "app/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QRect PlaceInside(const QRect &frame, const QRect &available, bool centre) {
    const QSize size = frame.size().boundedTo(available.size());
    QRect placed(frame.topLeft(), size);
    if (centre)
        placed.moveCenter(available.center());
    placed.moveLeft(
        std::clamp(placed.left(), available.left(), available.right() + 1 - size.width()));
    placed.moveTop(
        std::clamp(placed.top(), available.top(), available.bottom() + 1 - size.height()));
    return placed;
}

bool FitIntoScreen(QWidget *window, bool centre) {
    const QScreen *screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return false;

    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
    // Until the window manager has framed the window (which it may do after the window is
    // shown, and after the fit queued at showing), its frame is unknown. A window put somewhere
    // new leaves room for a title bar, or a frame drawn later above a client placed at the top
    // would be off screen; a window where the user left it stays there to the pixel until a
    // later fit knows its frame.
    QMargins margins = known;
    if (margins.isNull() && centre)
        margins.setTop(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QRect estimated = client.marginsAdded(margins);
    const QRect placed = PlaceInside(estimated, screen->availableGeometry(), centre);
    // A window that fits where it is stays untouched: every move asks the window manager again,
    // and a place restored must come back to the pixel.
    if (placed == estimated)
        return !known.isNull();
    const QRect clientArea(placed.topLeft() + QPoint(margins.left(), margins.top()),
                           placed.marginsRemoved(margins).size().expandedTo(window->minimumSize()));
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // Before the window exists, the client area is what can be placed exactly: a frame's
        // place would rest on Qt's guess of a frame not drawn yet.
        window->setGeometry(clientArea);
        return false;
    }
    window->resize(clientArea.size());
    // move() places the frame as far as Qt knows it, which is the client alone until framed.
    window->move(placed.topLeft() +
                 QPoint(margins.left() - known.left(), margins.top() - known.top()));
    return !known.isNull();
}
