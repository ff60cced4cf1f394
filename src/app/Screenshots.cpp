// alturo-screenshots: starts the main window as the application does, opens a point file through
// the window's own open command (the file chooser answered with the given path and filter entry)
// and saves a picture of each page. scripts/screenshots runs it under Xvfb for the README.
#include "app/AlturoApplication.h"
#include "app/MainForm.h"
#include "automation/OleAuto.h"
#include "drawing/DrawingServer.h"
#include "settings/AlturoText.h"

#include <QAction>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool SavePage(TfrmMain &window, int page, const QString &file) {
    window.Settings()->ShowPage(page);
    QTest::qWait(300); // let the page paint, fonts and all
    QPixmap picture = window.screen()->grabWindow(window.winId());
    if (picture.isNull() || picture.size().isEmpty())
        picture = window.grab();
    return picture.save(file);
}

} // namespace

int main(int argc, char **argv) {
    TAlturoApplication app(argc, argv);
    // The designed defaults, whatever the user's own store remembers.
    QTemporaryDir store;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    if (argc != 4) {
        std::fprintf(stderr, "usage: alturo-screenshots POINT-FILE FILTER-ENTRY OUTPUT-FOLDER\n");
        return 2;
    }
    const QString pointFile = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int filterEntry = QString::fromLocal8Bit(argv[2]).toInt();
    const QDir output(QString::fromLocal8Bit(argv[3]));

    automation::TOleInitializer ole;
    drawing::RegisterDrawingServer();
    TfrmMain window;
    window.Prompts.ChooseFile = [&](QWidget *, const TOpenDialogRequest &) {
        return std::optional<TOpenDialogChoice>(
            TOpenDialogChoice{pointFile.toStdString(), filterEntry});
    };
    window.Prompts.ShowError = [](QWidget *, const QString &message) {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
    };
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.mnuFileOpen->trigger();
    if (!window.FileLoaded()) {
        std::fprintf(stderr, "could not load %s\n", qPrintable(pointFile));
        return 1;
    }
    const bool saved = SavePage(window, 0, output.filePath(QStringLiteral("alturo-points.png"))) &&
                       SavePage(window, 1, output.filePath(QStringLiteral("alturo-options.png")));
    return saved ? 0 : 1;
}
