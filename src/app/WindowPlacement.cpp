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
    // shown, and after the fit queued at showing), its frame is unknown: leave room for a
    // title bar, or a frame drawn later above a client placed at the top would be off screen.
    QMargins margins = known;
    if (margins.isNull())
        margins.setTop(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));

    const QRect placed =
        PlaceInside(client.marginsAdded(margins), screen->availableGeometry(), centre);
    const QSize clientSize = placed.marginsRemoved(margins).size();
    window->resize(clientSize.expandedTo(window->minimumSize()));
    // move() places the frame as far as Qt knows it, which is the client alone until shown.
    window->move(placed.topLeft() +
                 QPoint(margins.left() - known.left(), margins.top() - known.top()));
    return !known.isNull();
}
