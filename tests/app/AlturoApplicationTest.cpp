/*
 * Checks two event-loop behaviours of the application object. An exception thrown in an event
 * handler, whether the event is sent or posted, goes to OnException instead of escaping.
 * WaitWhileBusy keeps handling queued events for about the whole wait.
 */
#include "QtPrinters.h"

#include "app/AlturoApplication.h"
#include "automation/OleAuto.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Throws only on QEvent::User, so Qt's other events to the object pass through as usual.
class TThrowingObject : public QObject {
public:
    bool event(QEvent *event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("\"abc\" is an invalid float");
        return QObject::event(event);
    }
};

} // namespace

TEST(AlturoApplication, ErrorEscapingAnEventHandlerIsShownAndTheLoopGoesOn) {
    auto *app = qobject_cast<TAlturoApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    QStringList shown;
    const auto saved = app->OnException;
    app->OnException = [&shown](const QString &message) { shown << message; };

    TThrowingObject target;
    QEvent event(QEvent::User);
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    EXPECT_NO_THROW(QCoreApplication::processEvents());

    // Restored here so that the captured reference to `shown` does not outlive this test.
    app->OnException = saved;
    EXPECT_EQ(shown, QStringList({"\"abc\" is an invalid float", "\"abc\" is an invalid float"}));
}

TEST(AlturoApplication, WaitingForABusyCadProgramHandlesEvents) {
    bool handled = false;
    QTimer::singleShot(0, [&handled] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    automation::WaitWhileBusy(std::chrono::milliseconds(100));
    EXPECT_TRUE(handled);
    // 90 instead of 100 leaves slack for timer granularity.
    EXPECT_GE(clock.elapsed(), 90);
}
