#include "app/ExamplesFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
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
    FolderExists = [](const QString &folder) { return QFileInfo(folder).isDir(); };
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
    const QString copied = QStringLiteral("Copy path : \"%1\" to clipboard already.").arg(path);
    // A file manager asked for a missing folder shows an error of its own, or nothing at all,
    // and leaves the user no wiser.
    if (!FolderExists(path)) {
        ShowMessage(parent, copied + QStringLiteral("\n\nThe folder does not exist yet: the setup "
                                                    "program puts the example point files there, "
                                                    "and so does scripts/run in a build of "
                                                    "Alturo. Or copy the files of the "
                                                    "\"examples\" folder of the sources into it."));
        return;
    }
    ShowMessage(parent, copied);
    if (!OpenFolder(path))
        throw std::runtime_error(
            QStringLiteral("Cannot open the folder \"%1\".").arg(path).toStdString());
}
