// TDrawingWindow is the built-in drawing server's own window: it shows the model space of the
// server's drawing while a run writes into it, saves it as DXF and exports it as PNG or SVG.
// Closing it ends that server instance, as closing the CAD program would.
#pragma once

#include "drawing/DrawingApplication.h"
#include "drawing/window/DrawingOverlay.h"
#include "drawing/window/SaveTarget.h"

#include <QMainWindow>
#include <QMessageBox>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class TDetailsButton;

namespace drawing {

class TDrawingView;

class TDrawingWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit TDrawingWindow(std::shared_ptr<TDrawing> drawing, QWidget *parent = nullptr);

    // Registers the drawing server so that each instance a client makes visible shows a window.
    static void RegisterServer();
    // The window of `application`'s drawing, shown or hidden as the application's "Visible" is;
    // nullptr while it has none.
    static TDrawingWindow *ShowFor(const std::shared_ptr<TDrawingApplication> &application);
    static TDrawingWindow *WindowOf(const TDrawing &drawing);
    // Closes every shown window of the server, each asking first about a drawing that is not
    // saved; false as soon as one stays open because the user cancelled.
    static bool CloseAll();
    // Deletes every window of the server, shown or hidden, so that no painting thread outlives
    // the application's own objects when the process ends.
    static void DestroyAll();

    TDrawingView *View;
    QAction *mnuFileSaveAs;
    QAction *mnuFileExport;
    QAction *mnuFileClose;
    QAction *mnuViewFit;
    QAction *mnuViewOverlay; // checkable; captioned by the overlay, hidden until there is one
    QAction *mnuViewLightBackground; // checkable: the light background in place of the dark

    // Outlines to draw over the drawing (they replace any before), shown through the View menu's
    // item of the overlay's caption, which stays as the user left it (a view choice). An overlay
    // without outlines leaves the item disabled.
    void SetOverlay(TDrawingOverlay overlay);

    // The size a new window opens at (nothing: its own) and where a closing window leaves its
    // size; the application sets them to keep the size between runs.
    static inline std::function<std::optional<QSize>()> LoadSize;
    static inline std::function<void(const QSize &)> SaveSize;
    // Places a window that a client makes visible, before it is first shown; the application
    // keeps it clear of its own window's status bar.
    static inline std::function<void(TDrawingWindow &)> PlaceNew;

    // A message for the user in the status bar, whole in its tool tip where the bar cuts it and
    // in the box that the bar's "Details..." button opens.
    void ShowMessage(const QString &text);
    TDetailsButton *cmdDetails; // hidden until there is a message

    // Entities added or changed since the drawing was last saved.
    bool Unsaved() const;

    // The file chooser and the question on closing; tests put their answers here.
    std::function<TChosenFile(QWidget *, const QString &caption, const QStringList &filters)>
        ChooseFile;
    std::function<QMessageBox::StandardButton(QWidget *, const QString &)> AskToSave;
    std::function<void(QWidget *, const QString &)> ShowError;

    // The formats a picture is exported in, in the order of File > Export Picture...'s types.
    enum class TPictureFormat { Png, Svg };

    // File > Save As...: true when the drawing was saved.
    bool SaveAs();
    bool SaveDxf(const QString &path);
    // File > Export Picture...: true when the picture was written.
    bool ExportPicture();
    bool SavePicture(const QString &path, TPictureFormat format);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool FUnsaved = false;
    QString FFileName;

    void UpdateTitle();
};

} // namespace drawing
