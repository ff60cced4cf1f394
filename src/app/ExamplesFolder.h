// TExamplesFolder, the Help > Examples Data Folder... command: it tells the user where the
// example point files live (on the clipboard and in a message box) and opens that folder in the
// desktop's file manager.
#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <functional>

class QWidget;

class TExamplesFolder {
public:
    TExamplesFolder();

    // The "appdata" variable's value (the name matched without regard to case), or the
    // platform's per-user data folder where it is unset or empty, followed by "Alturo" and
    // "Examples Data".
    static QString Path(const QProcessEnvironment &environment);

    // Copies the path to the clipboard, says so, then opens the folder. A folder that does not
    // exist (a build that was not installed) is not opened: the message says how the example
    // files get there. Throws std::runtime_error when the file manager cannot be started.
    void Execute(QWidget *parent);

    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    std::function<bool(const QString &folder)> FolderExists;
    // The desktop's file manager by default; false when it could not be started.
    std::function<bool(const QString &folder)> OpenFolder;
    std::function<void(QWidget *parent, const QString &text)> ShowMessage;
};
