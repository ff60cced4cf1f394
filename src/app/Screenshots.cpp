// alturo-screenshots: starts the main window as the application does, opens a point file from
// the "Options" page (where the window's activation puts the user) through the window's own
// open command (the file chooser answered with the given path and filter entry), saves a picture
// of each page, then fires the points into the drawing server and saves a picture of its window,
// and one with the labels that collide framed.
// scripts/screenshots runs it under Xvfb for the README.
#include "app/AlturoApplication.h"
#include "app/MainForm.h"
#include "automation/OleAuto.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingServer.h"
#include "drawing/window/DrawingView.h"
#include "drawing/window/DrawingWindow.h"
#include "settings/panel/AlturoText.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

bool SaveWindow(QWidget &window, const QString &file) {
    QTest::qWait(300); // let the window paint, fonts and all
    QPixmap picture = window.screen()->grabWindow(window.winId());
    if (picture.isNull() || picture.size().isEmpty())
        picture = window.grab();
    return picture.save(file);
}

bool SavePage(TfrmMain &window, int page, const QString &file) {
    window.Settings()->ShowPage(page);
    return SaveWindow(window, file);
}

// The drawing server's window of the run just made.
drawing::TDrawingWindow *DrawingWindow() {
    const auto running = automation::GetActiveObject(drawing::DrawingServerProgId);
    const auto application = drawing::TDrawingApplication::Of(running);
    return application ? drawing::TDrawingWindow::WindowOf(*application->Drawing()) : nullptr;
}

} // namespace

int main(int argc, char **argv) {
    TAlturoApplication app(argc, argv);
    // The panel's defaults, whatever the user's own store remembers.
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
    drawing::TDrawingWindow::RegisterServer();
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
    window.Settings()->ShowPage(1);
    window.mnuFileOpen->trigger();
    if (!window.FileLoaded()) {
        std::fprintf(stderr, "could not load %s\n", qPrintable(pointFile));
        return 1;
    }
    if (!SavePage(window, 1, output.filePath(QStringLiteral("alturo-options.png"))) ||
        !SavePage(window, 0, output.filePath(QStringLiteral("alturo-points.png"))))
        return 1;

    window.mnuAutocadConnect->trigger();
    drawing::TDrawingWindow *drawingWindow = DrawingWindow();
    if (drawingWindow == nullptr) {
        std::fprintf(stderr, "the run showed no drawing window\n");
        return 1;
    }
    drawingWindow->resize(1000, 700);
    drawingWindow->View->FitToWindow();
    const auto painted = [drawingWindow] {
        return QTest::qWaitFor([drawingWindow] { return drawingWindow->View->PictureDone(); },
                               10000);
    };
    if (!painted() ||
        !SaveWindow(*drawingWindow, output.filePath(QStringLiteral("alturo-drawing.png"))))
        return 1;
    // The labels that collide, framed (View > "Overlapping labels").
    drawingWindow->mnuViewOverlay->trigger();
    if (!painted() ||
        !SaveWindow(*drawingWindow, output.filePath(QStringLiteral("alturo-overlaps.png"))))
        return 1;
    // The drawing is left unsaved on purpose: no question on the way out.
    drawingWindow->AskToSave = [](QWidget *, const QString &) { return QMessageBox::Discard; };
    return 0;
}
