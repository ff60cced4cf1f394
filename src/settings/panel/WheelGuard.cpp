/*
 * Installs one shared event filter on guarded controls. While a control lacks the focus, the
 * filter takes over its wheel events and hands them to the nearest enclosing scroll area that can
 * still move in the wheel's direction.
 */
#include "settings/panel/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace {

// Whether `bar` can still move the way the wheel turns (towards the user: down or right).
bool CanScroll(const QScrollBar *bar, int delta) {
    if (bar == nullptr || bar->minimum() == bar->maximum())
        return false;
    // A negative delta asks the value to grow, so it needs room below the maximum; a positive
    // delta needs room above the minimum.
    return delta < 0 ? bar->value() < bar->maximum() : bar->value() > bar->minimum();
}

class TWheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Wheel)
            return QObject::eventFilter(watched, event);
        auto *control = qobject_cast<QWidget *>(watched);
        if (control == nullptr || control->hasFocus())
            return QObject::eventFilter(watched, event);

        auto *wheel = static_cast<QWheelEvent *>(event);
        // A wheel turn with no vertical part counts as sideways and uses the horizontal bar.
        const bool sideways = wheel->angleDelta().y() == 0;
        const int delta = sideways ? wheel->angleDelta().x() : wheel->angleDelta().y();
        for (QWidget *w = control->parentWidget(); w != nullptr; w = w->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            if (area == nullptr)
                continue;
            QScrollBar *bar = sideways ? area->horizontalScrollBar() : area->verticalScrollBar();
            if (CanScroll(bar, delta)) {
                // Only the first area that can move gets the event; an area already at its end
                // passes it outward.
                QCoreApplication::sendEvent(bar, wheel);
                break;
            }
        }
        return true; // the control itself never sees it
    }
};

TWheelGuard *Guard() {
    // One filter serves every guarded control; it is created on first use as a child of the
    // application object.
    static auto *guard = new TWheelGuard(QCoreApplication::instance());
    return guard;
}

} // namespace

void GuardAgainstWheel(QWidget *control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(Guard());
}
