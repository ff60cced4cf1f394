/*
 * Keeps one window for each drawing in a static map from the drawing's address to a guarded window
 * pointer, and shows, hides, creates or forgets those windows as the server application's
 * "Visible" changes. When a window is destroyed it removes itself from the map and revokes the
 * active object, if that object is still its own application. Each window builds its menus and
 * keeps their check marks in step with the shared TViewChoices. It tracks whether the drawing is
 * unsaved, saves it as DXF and exports a PNG or SVG picture. File choice, questions and errors go
 * through replaceable function members that the constructor fills with dialogs.
 */
#include "drawing/window/DrawingWindow.h"

#include "automation/OleAuto.h"
#include "base/OutputFile.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"
#include "drawing/render/SvgWriter.h"
#include "drawing/window/DrawingView.h"
#include "drawing/window/ViewChoices.h"
#include "widgets/DetailsButton.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

#include <exception>
#include <map>
#include <utility>

namespace drawing {

namespace {

// The window of each drawing that has one.
std::map<const TDrawing *, QPointer<TDrawingWindow>> &Windows() {
    // Made on first use; entries leave only through a window's destroyed handler, and the QPointer
    // turns null if a window goes before that handler runs.
    static std::map<const TDrawing *, QPointer<TDrawingWindow>> windows;
    return windows;
}

// A closed window ends its server instance: the next run starts a new one instead of writing
// into a drawing nobody sees.
void EndInstance(const std::weak_ptr<TDrawingApplication> &instance) {
    // The application already ended: there is no registration of its own left to revoke.
    const auto application = instance.lock();
    if (!application)
        return;
    try {
        // Revokes only when the object running under the identifier is this same application, so
        // an instance registered later keeps running.
        const auto running = automation::BuiltinProvider().GetActiveObject(DrawingServerProgId);
        if (TDrawingApplication::Of(running) == application)
            automation::RevokeActiveObject(DrawingServerProgId);
    } catch (const std::exception &) {
        // Nothing runs under the identifier any more: nothing to end.
    }
}

std::filesystem::path LocalPath(const QString &path) {
    // Built from UTF-16, so characters of any script in the chosen name reach the filesystem path.
    return std::filesystem::path(path.toStdU16String());
}

// The PNG as one transaction, as every file is written: nothing half-written under the name.
void SavePng(const QImage &picture, const std::filesystem::path &path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoded wholly in memory, so the output file is opened only once the full PNG is at hand.
    picture.save(&buffer, "PNG");
    base::TOutputFile file(path);
    file.Stream().write(bytes.constData(), bytes.size());
    file.Commit();
}

} // namespace

TDrawingWindow::TDrawingWindow(std::shared_ptr<TDrawing> drawing, QWidget *parent)
    : QMainWindow(parent), View(new TDrawingView(std::move(drawing), this)) {
    setCentralWidget(View);
    // The size it had last, or 1000 x 700; never larger than the screen leaves free, with room
    // for a title bar, so that the whole window can be reached on a small screen.
    QSize size = (LoadSize ? LoadSize() : std::nullopt).value_or(QSize(1000, 700));
    // boundedTo takes the smaller of each side: a saved 1400 x 900 on a screen leaving 1366 x 728
    // free, with a 30-pixel title bar, opens at 1366 x 698.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() -
                              QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight)));
    resize(size);
    // A drawing handed over with entities already in it counts as unsaved from the start.
    FUnsaved = !View->Drawing()->Entities().empty();

    QMenu *file = menuBar()->addMenu(tr("&File"));
    mnuFileSaveAs = file->addAction(tr("Save &As..."), this, &TDrawingWindow::SaveAs);
    mnuFileSaveAs->setShortcut(QKeySequence::SaveAs);
    mnuFileExport = file->addAction(tr("&Export Picture..."), this, &TDrawingWindow::ExportPicture);
    file->addSeparator();
    mnuFileClose = file->addAction(tr("&Close"), this, &QWidget::close);
    mnuFileClose->setShortcut(QKeySequence::Close);
    QMenu *view = menuBar()->addMenu(tr("&View"));
    mnuViewFit = view->addAction(tr("&Fit to Window"), View, &TDrawingView::FitToWindow);
    mnuViewFit->setShortcut(Qt::Key_Home);
    // Its caption and visibility are set by SetOverlay once there is an overlay.
    mnuViewOverlay = view->addAction(QString());
    mnuViewOverlay->setCheckable(true);
    mnuViewOverlay->setVisible(false);
    view->addSeparator();
    // Colours such as maroon and navy are dark on the dark background; CAD programs let their
    // users choose a light one, as every window here does.
    mnuViewLightBackground = view->addAction(tr("&Light background"));
    mnuViewLightBackground->setCheckable(true);
    TViewChoices &choices = TViewChoices::Instance();
    // Copies the shared choices into this window's check marks and view. It runs now and on every
    // Changed, so a choice made in any window shows in all of them.
    const auto showChoices = [this] {
        const TViewChoices &chosen = TViewChoices::Instance();
        mnuViewLightBackground->setChecked(chosen.Background() == TBackground::Light);
        mnuViewOverlay->setChecked(chosen.OverlayShown());
        View->ShowOverlay(chosen.OverlayShown());
    };
    showChoices();
    // Only writes the shared choice; this window itself follows it through Changed and
    // showChoices.
    connect(mnuViewLightBackground, &QAction::toggled, this, [](bool light) {
        TViewChoices::Instance().SetBackground(light ? TBackground::Light : TBackground::Dark);
    });
    connect(mnuViewOverlay, &QAction::toggled, this,
            [](bool shown) { TViewChoices::Instance().SetOverlayShown(shown); });
    connect(&choices, &TViewChoices::Changed, this, showChoices);

    cmdDetails = new TDetailsButton(tr("Drawing"), statusBar());
    statusBar()->addPermanentWidget(cmdDetails);
    cmdDetails->hide();

    // Dialog defaults; tests replace these after construction.
    ChooseFile = ChooseSaveFile;
    AskToSave = [](QWidget *parent, const QString &question) {
        return QMessageBox::question(parent, tr("Drawing"), question,
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                     QMessageBox::Save);
    };
    ShowError = [](QWidget *parent, const QString &message) {
        QMessageBox::critical(parent, tr("Drawing"), message);
    };
    connect(View, &TDrawingView::DrawingChanged, this, [this] {
        // Only the first change after a save retitles the window; later ones skip UpdateTitle.
        if (!FUnsaved) {
            FUnsaved = true;
            UpdateTitle();
        }
    });
    UpdateTitle();
}

void TDrawingWindow::RegisterServer() {
    RegisterDrawingServer([](const std::shared_ptr<TDrawingApplication> &application) {
        const std::weak_ptr<TDrawingApplication> instance = application;
        // A weak pointer: the observer is kept by the application's own drawing, through which a
        // strong one would keep the application alive.
        application->Drawing()->AddObserver([instance](TDrawingChange change, std::size_t) {
            if (change != TDrawingChange::Visibility)
                return;
            if (const auto shown = instance.lock())
                ShowFor(shown);
        });
    });
}

TDrawingWindow *TDrawingWindow::WindowOf(const TDrawing &drawing) {
    const auto found = Windows().find(&drawing);
    // data() is null when the window was deleted before its entry left the map.
    return found == Windows().end() ? nullptr : found->second.data();
}

bool TDrawingWindow::CloseAll() {
    // A copy: each window that closes leaves the map.
    const auto windows = Windows();
    // Stops at the first window the user keeps open; windows closed before it stay closed.
    for (const auto &[drawing, window] : windows)
        if (window && window->isVisible() && !window->close())
            return false;
    return true;
}

void TDrawingWindow::DestroyAll() {
    // A copy: each window that goes leaves the map.
    const auto windows = Windows();
    for (const auto &[drawing, window] : windows)
        delete window.data();
}

TDrawingWindow *TDrawingWindow::ShowFor(const std::shared_ptr<TDrawingApplication> &application) {
    const TDrawing *drawing = application->Drawing().get();
    TDrawingWindow *window = WindowOf(*drawing);
    // Hidden, not deleted: the window and its view come back as they were when the application is
    // made visible again.
    if (!application->Visible()) {
        if (window)
            window->hide();
        return window;
    }
    if (!window) {
        window = new TDrawingWindow(application->Drawing());
        // Closing then deletes the window, which fires destroyed and so runs the handler below.
        window->setAttribute(Qt::WA_DeleteOnClose);
        Windows()[drawing] = window;
        const std::weak_ptr<TDrawingApplication> instance = application;
        // The drawing's address is captured only as the map key to erase.
        connect(window, &QObject::destroyed, [drawing, instance] {
            Windows().erase(drawing);
            EndInstance(instance);
        });
        // Placed before the first show, so the window never appears at another spot first.
        if (PlaceNew)
            PlaceNew(*window);
    }
    window->show();
    window->raise();
    return window;
}

void TDrawingWindow::SetOverlay(TDrawingOverlay overlay) {
    mnuViewOverlay->setText(overlay.Caption);
    mnuViewOverlay->setVisible(true);
    // An overlay without outlines leaves the item shown but disabled.
    mnuViewOverlay->setEnabled(!overlay.Outlines.empty());
    View->SetOverlay(std::move(overlay));
}

void TDrawingWindow::ShowMessage(const QString &text) {
    statusBar()->showMessage(text);
    statusBar()->setToolTip(text);
    cmdDetails->SetText(text);
    cmdDetails->show();
}

bool TDrawingWindow::Unsaved() const {
    // Entities gathered but not yet published also count, such as those a run wrote since the
    // event loop last turned.
    return FUnsaved || View->Drawing()->EntityChangesPending();
}

void TDrawingWindow::UpdateTitle() {
    const QString name = FFileName.isEmpty() ? tr("Drawing1.dxf") : QFileInfo(FFileName).fileName();
    setWindowTitle(tr("Alturo drawing server - %1%2").arg(name, FUnsaved ? "*" : ""));
}

bool TDrawingWindow::SaveAs() {
    const QStringList types{tr("DXF drawing (*.dxf)")};
    const TChosenFile chosen = ChooseFile(this, tr("Save drawing as"), types);
    // An empty path means the user cancelled the chooser: false without saving.
    return !chosen.Path.isEmpty() && SaveDxf(TSaveTarget::Of(chosen, types).Path);
}

bool TDrawingWindow::SaveDxf(const QString &path) {
    // Changes heard of later would mark the saved drawing unsaved.
    View->Drawing()->PublishEntityChanges();
    try {
        SaveDxfFile(*View->Drawing(), LocalPath(path));
    } catch (const std::exception &e) {
        ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
    // Name and flag change only after SaveDxfFile returned; a throw leaves the title as it was.
    FFileName = path;
    FUnsaved = false;
    UpdateTitle();
    return true;
}

bool TDrawingWindow::ExportPicture() {
    // In the order of TPictureFormat.
    const QStringList types{tr("PNG picture (*.png)"), tr("SVG picture (*.svg)")};
    const TChosenFile chosen = ChooseFile(this, tr("Export picture"), types);
    if (chosen.Path.isEmpty())
        return false;
    const TSaveTarget target = TSaveTarget::Of(chosen, types);
    // The chosen type's position becomes the format: type 0 gives Png, type 1 gives Svg.
    return SavePicture(target.Path, static_cast<TPictureFormat>(target.Type));
}

bool TDrawingWindow::SavePicture(const QString &path, TPictureFormat format) {
    // Both formats fit the whole drawing into the view's present size, whatever zoom or pan the
    // view shows.
    const QSize size = View->size();
    try {
        if (format == TPictureFormat::Svg) {
            SaveSvgFile(*View->Drawing(), LocalPath(path),
                        {size.width(), size.height(), TViewChoices::Instance().Background()});
        } else {
            SavePng(View->Picture(size), LocalPath(path));
        }
    } catch (const std::exception &e) {
        ShowError(this, QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TDrawingWindow::closeEvent(QCloseEvent *event) {
    // An empty drawing closes without a question, even when marked unsaved.
    if (Unsaved() && !View->Drawing()->Entities().empty()) {
        const auto answer =
            AskToSave(this, tr("The drawing holds %n entities that are not saved. Save them first?",
                               "", static_cast<int>(View->Drawing()->Entities().size())));
        // Save goes through SaveAs; cancelling its chooser or a failed save keeps the window open,
        // as Cancel does.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !SaveAs())) {
            event->ignore();
            return;
        }
    }
    // The size is kept only when the close goes ahead.
    if (SaveSize)
        SaveSize(size());
    event->accept();
}

} // namespace drawing
