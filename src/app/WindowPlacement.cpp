#include "app/WindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

// How far the window manager's frame reaches beyond the window's client area on each side;
// nothing until the window is framed.
QMargins FrameMargins(const QWidget *window) {
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

} // namespace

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
    const QMargins known = FrameMargins(window);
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

namespace {

// A frame of `size` with its top at `top` and in the middle of `owner` across, moved inside
// `available` across.
QRect AcrossFromOwner(const QSize &size, int top, const QRect &owner, const QRect &available) {
    QRect placed(QPoint(0, top), size);
    placed.moveLeft(owner.left() + (owner.width() - size.width()) / 2);
    placed.moveLeft(
        std::clamp(placed.left(), available.left(), available.right() + 1 - size.width()));
    return placed;
}

} // namespace

std::optional<QRect> PlaceClearOf(const QSize &size, const QRect &owner, const QRect &kept,
                                  const QRect &available, int leastHeight) {
    const QSize whole = size.boundedTo(available.size());
    // Beside the owner: nothing of it covered.
    if (whole == size) {
        const int top =
            std::clamp(owner.top(), available.top(), available.bottom() + 1 - whole.height());
        if (available.right() - owner.right() >= whole.width())
            return QRect(QPoint(owner.right() + 1, top), whole);
        if (owner.left() - available.left() >= whole.width())
            return QRect(QPoint(owner.left() - whole.width(), top), whole);
    }
    // Above what is kept, then below it, as high as the room there allows.
    const int above = kept.top() - available.top();
    const int below = available.bottom() - kept.bottom();
    const int height = std::min(whole.height(), std::max(above, below));
    if (height < leastHeight)
        return std::nullopt;
    const QSize shortened(whole.width(), height);
    const int top = above >= height ? kept.top() - height : kept.bottom() + 1;
    return AcrossFromOwner(shortened, top, owner, available);
}

void PlaceClearOf(QWidget *window, const QWidget *owner, const QWidget *kept) {
    const QScreen *screen = owner->screen();
    if (screen == nullptr)
        return;
    // The window manager frames both windows alike; until the owner is framed, a title bar is
    // what a frame adds.
    QMargins margins = FrameMargins(owner);
    if (margins.isNull())
        margins.setTop(QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize frame = window->size().grownBy(margins);
    const QRect keptArea(kept->mapToGlobal(QPoint(0, 0)), kept->size());
    // A drawing shorter than this shows too little of itself to be worth the place.
    const int leastHeight = std::max(frame.height() / 2, window->minimumSizeHint().height());
    const auto placed = PlaceClearOf(frame, owner->frameGeometry(), keptArea,
                                     screen->availableGeometry(), leastHeight);
    if (!placed)
        return;
    // Before the window exists its client area is what can be placed exactly.
    window->setGeometry(placed->marginsRemoved(margins));
}
