// Alturo's start-up: the application, the automation system for this thread, the drawing
// server that answers for the CAD program, the main window and the two dialogs beside it.
#include "app/AboutBox.h"
#include "app/AlturoApplication.h"
#include "app/FileProps.h"
#include "app/MainForm.h"
#include "app/RememberedSettings.h"
#include "automation/OleAuto.h"
#include "drawing/window/DrawingWindow.h"

#include <QIcon>
#include <QSize>

int main(int argc, char **argv) {
    TAlturoApplication app(argc, argv);
    QIcon icon;
    for (int size : {32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/icons/alturo-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    automation::TOleInitializer ole;
    // The drawing server shows its own window when a run makes it visible.
    drawing::TDrawingWindow::RegisterServer();
    TRememberedSettings remembered;
    RememberDrawingWindows(remembered);

    TfrmMain frmMain;
    app.OnException = [&frmMain](const QString &message) {
        frmMain.Prompts.ShowError(QApplication::activeWindow(), message);
    };
    // Both dialogs live hidden until the end; as the window's children they open centred on it.
    frmMain.frmFileProps = new TfrmFileProps(&frmMain);
    frmMain.frmAboutBox = new TfrmAboutBox(&frmMain);

    // Closing the main window ends the application: it has closed the drawing windows first,
    // each asking about a drawing that was not saved; what is left closes with it.
    QObject::connect(&frmMain, &TfrmMain::Closed, &app, &QApplication::closeAllWindows,
                     Qt::QueuedConnection);

    frmMain.show();
    const int exitCode = QApplication::exec();
    // Windows closed at the end wait for a deletion that the ended event loop no longer does;
    // their painting threads stop here, before the application's objects go.
    drawing::TDrawingWindow::DestroyAll();
    return exitCode;
}
