#include "app/ExamplesFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <stdexcept>

namespace {

// The first variable named "appdata" in any letter case, as Windows matches names.
QString AppDataValue(const QProcessEnvironment &environment) {
    for (const QString &name : environment.keys())
        if (name.compare(QStringLiteral("appdata"), Qt::CaseInsensitive) == 0)
            return environment.value(name);
    return {};
}

} // namespace

TExamplesFolder::TExamplesFolder() {
#ifdef Q_OS_WIN
    // Explorer gets the path as its one argument, with no command interpreter between: the path
    // cannot turn into a command, whatever characters it holds. Its process is not waited for:
    // where Explorer is not the running shell it lives as long as its window, and the main
    // window would stay frozen until that closes.
    OpenFolder = [](const QString &folder) {
        return QProcess::startDetached(QStringLiteral("explorer.exe"),
                                       {QDir::toNativeSeparators(folder)});
    };
#else
    // Handing the folder to the desktop as a file URL starts no shell: the path cannot turn
    // into a command, whatever characters it holds.
    OpenFolder = [](const QString &folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
#endif
    ShowMessage = [](QWidget *parent, const QString &text) {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, parent);
        box.exec();
    };
}

QString TExamplesFolder::Path(const QProcessEnvironment &environment) {
    QString base = AppDataValue(environment);
    // An empty base would put the folder at the root of the file system.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString separator = QDir::separator();
    return base + separator + QStringLiteral("Alturo") + separator +
           QStringLiteral("Examples Data");
}

void TExamplesFolder::Execute(QWidget *parent) {
    const QString path = Path(Environment);
    QApplication::clipboard()->setText(path);
    ShowMessage(parent, QStringLiteral("Copy path : \"%1\" to clipboard already.").arg(path));
    if (!OpenFolder(path))
        throw std::runtime_error(
            QStringLiteral("Cannot open the folder \"%1\".").arg(path).toStdString());
}
