// TAlturoApplication is the Qt application with Alturo's general error box: an error that no
// command handled reaches it from any event handler, is shown, and the application goes on.
// While a busy CAD program turns calls away, it keeps handling events.
#pragma once

#include <QApplication>

#include <functional>

class TAlturoApplication : public QApplication {
    Q_OBJECT
public:
    TAlturoApplication(int &argc, char **argv);
    ~TAlturoApplication() override;

    // Shows the message of an error that escaped an event handler; the error box by default.
    std::function<void(const QString &message)> OnException;

    bool notify(QObject *receiver, QEvent *event) override;
};
