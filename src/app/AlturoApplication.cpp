#include "app/AlturoApplication.h"

#include "app/UserPrompts.h"
#include "automation/OleAuto.h"

#include <QEventLoop>
#include <QTimer>

#include <exception>

TAlturoApplication::TAlturoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // The names the settings store is kept under (~/.config/Alturo/Alturo.conf on Linux).
    setOrganizationName(QStringLiteral("Alturo"));
    setApplicationName(QStringLiteral("Alturo"));
    OnException = [](const QString &message) { ShowErrorBox(activeWindow(), message); };
    // A CAD program busy with a command of its own turns calls away for seconds: meanwhile the
    // window keeps painting, and Stop and Esc keep working, instead of the thread sleeping.
    automation::SetBusyWait([](std::chrono::milliseconds wait) {
        QEventLoop loop;
        QTimer::singleShot(wait, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

TAlturoApplication::~TAlturoApplication() {
    automation::SetBusyWait(nullptr);
}

bool TAlturoApplication::notify(QObject *receiver, QEvent *event) {
    // Qt is not built to carry exceptions through its event loop; this is the last place where
    // one can still be turned into a message instead of ending the program.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        OnException(QString::fromUtf8(e.what()));
    } catch (...) {
        OnException(QStringLiteral("Unknown error"));
    }
    return false;
}
