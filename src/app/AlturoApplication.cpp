#include "app/AlturoApplication.h"

#include "app/UserPrompts.h"

#include <exception>

TAlturoApplication::TAlturoApplication(int &argc, char **argv) : QApplication(argc, argv) {
    // The names the settings store is kept under (~/.config/Alturo/Alturo.conf on Linux).
    setOrganizationName(QStringLiteral("Alturo"));
    setApplicationName(QStringLiteral("Alturo"));
    OnException = [](const QString &message) { ShowErrorBox(activeWindow(), message); };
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
