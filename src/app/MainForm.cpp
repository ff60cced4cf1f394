#include "app/MainForm.h"

#include "app/AnnotationPreview.h"
#include "app/MainFormMetrics.h"
#include "app/OverlappingLabels.h"
#include "app/PointFileDialog.h"
#include "app/RegionalSettings.h"
#include "app/ShownError.h"
#include "app/WindowPlacement.h"
#include "drawing/DrawingApplication.h"
#include "drawing/window/DrawingWindow.h"
#include "settings/panel/AlturoText.h"
#include "widgets/DetailsButton.h"
#include "widgets/ScreenScaling.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <exception>
#include <thread>
#include <utility>

namespace {

// The pixels per inch of the reference screen, at which the window is laid out.
constexpr int ReferenceDpi = 96;
constexpr int StatusBarTextMargin = 4;
const char *const Caption = "Alturo";
const char *const FireQuestion = "Connect to AUTOCAD to write elevation annotation.?";
const char *const ResetQuestion = "Set every option back to its default?";
constexpr int RecentPathPixels = 420; // the longest path a recent file shows, middle elided

QAction *AddItem(QMenu *menu, const char *caption, const char *name) {
    QAction *item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromUtf8(name));
    return item;
}

QAction *AddSeparator(QMenu *menu, const char *name) {
    QAction *separator = menu->addSeparator();
    separator->setObjectName(QString::fromUtf8(name));
    return separator;
}

} // namespace

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(Caption));
    QFont formFont(QStringLiteral("MS Sans Serif"));
    formFont.setPointSize(8); // 11 pixels at 96 pixels per inch
    setFont(formFont);
    ImageLists = {TImageList::Load(32), TImageList::Load(48), TImageList::Load(64),
                  TImageList::Load(128)};
    FImages = &ImageLists[0];
    CreateMenu();
    CreateToolBar();
    CreateStatusBar();

    resize(1000, 710);
    FormCreate();
    FRemembered = std::make_unique<TRememberedSettings>();
    RestoreRemembered();
    setAcceptDrops(true);
    // Files dropped on any control of the window, and Esc during a run, pass here first.
    qApp->installEventFilter(this);
}

void TfrmMain::RestoreRemembered() {
    FRemembered->RestoreOptions(*FSettings);
    FRecentFiles = FRemembered->RecentFiles();
    RebuildRecentMenu();
    // Where it was last, to the pixel, kept inside the screen; else centred, and never larger
    // than what the screen leaves free.
    const std::optional<TWindowPlace> place = FRemembered->WindowPlace();
    FCentreOnShow = !place;
    if (place) {
        // The client area, not the frame: a window manager places a client area exactly where
        // asked, while a frame's place would rest on a guess of the frame before it is drawn.
        setGeometry(QRect(place->Position, place->Size));
        if (place->Maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    FitIntoScreen(this, FCentreOnShow);
}

void TfrmMain::KeepRemembered() {
    FRemembered->KeepOptions(*FSettings);
    // A maximised window keeps the place it goes back to when restored.
    const QRect client = isMaximized() ? normalGeometry() : geometry();
    FRemembered->SetWindowPlace({client.topLeft(), client.size(), isMaximized()});
}

// FormDestroy: the panel lets go of the points before the reader that owns them goes.
TfrmMain::~TfrmMain() {
    FSettings.reset();
    FFileManager.reset();
    FAutocad.reset();
}

void TfrmMain::CreateMenu() {
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // The menus' titles carry access keys (Alt+F opens File); their first items keep the
    // captions users know, and the later ones stand beside them.
    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuFileOpen = AddItem(mnuFile, "Open...", "mnuFileOpen");
    mnuFileOpen->setShortcut(QKeySequence::Open);
    mnuFileRecent = mnuFile->addMenu(QStringLiteral("Open &Recent"));
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    mnuFileRecent->setToolTipsVisible(true);
    N1 = AddSeparator(mnuFile, "N1");
    mnuFileProperties = AddItem(mnuFile, "Properties...", "mnuFileProperties");
    mnuFileProperties->setEnabled(false); // until a file is loaded
    mnuFileResetOptions = AddItem(mnuFile, "Reset options", "mnuFileResetOptions");
    N2 = AddSeparator(mnuFile, "N2");
    mnuFileExit = AddItem(mnuFile, "E&xit", "mnuFileExit");

    // The Edit items are there for the look of a Windows program; they do nothing.
    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    Cut1 = AddItem(mnuEdit, "Cut", "Cut1");
    Cut1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Copy1 = AddItem(mnuEdit, "Copy", "Copy1");
    Copy1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    Paste1 = AddItem(mnuEdit, "Paste", "Paste1");
    Paste1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));

    mnuAutocad = bar->addMenu(QStringLiteral("&Connect"));
    mnuAutocad->setObjectName(QStringLiteral("mnuAutocad"));
    mnuAutocadConnect = AddItem(mnuAutocad, "Fire points to Autocad", "mnuAutocadConnect");

    mnuHelp = bar->addMenu(QStringLiteral("&Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuHelpAbout = AddItem(mnuHelp, "About...", "mnuHelpAbout");
    MenuItem1 = AddSeparator(mnuHelp, "MenuItem1");
    mnuHelpExamples = AddItem(mnuHelp, "Examples Data Folder...", "mnuHelpExamples");

    connect(mnuFileOpen, &QAction::triggered, this, &TfrmMain::mnuFileOpenClick);
    connect(mnuFileProperties, &QAction::triggered, this, &TfrmMain::mnuFilePropertiesClick);
    connect(mnuFileResetOptions, &QAction::triggered, this, &TfrmMain::mnuFileResetOptionsClick);
    connect(mnuFileExit, &QAction::triggered, this, &TfrmMain::mnuFileExitClick);
    connect(mnuAutocadConnect, &QAction::triggered, this, &TfrmMain::mnuAutocadConnectClick);
    connect(mnuHelpAbout, &QAction::triggered, this, &TfrmMain::mnuHelpAboutClick);
    connect(mnuHelpExamples, &QAction::triggered, this, &TfrmMain::mnuHelpExamplesClick);
}

void TfrmMain::CreateToolBar() {
    ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);

    tbtOpenAlturoFile = ToolBar1->addAction(QStringLiteral("Open CSV text file..."));
    tbtOpenAlturoFile->setObjectName(QStringLiteral("tbtOpenAlturoFile"));
    ToolButton2 = ToolBar1->addSeparator();
    ToolButton2->setObjectName(QStringLiteral("ToolButton2"));
    tbtConnectAutocad = ToolBar1->addAction(QStringLiteral("Fire points to Autocad..."));
    tbtConnectAutocad->setObjectName(QStringLiteral("tbtConnectAutocad"));
    // F5 fires as the tool button does: the confirmation still asks.
    tbtConnectAutocad->setShortcut(Qt::Key_F5);
    // The hints; Qt shows an action's tool tip over its button.
    tbtOpenAlturoFile->setToolTip(QStringLiteral("Open CSV text file..."));
    tbtConnectAutocad->setToolTip(QStringLiteral("Fire points to Autocad..."));
    if (QWidget *separator = ToolBar1->widgetForAction(ToolButton2))
        separator->setFixedWidth(5);

    connect(tbtOpenAlturoFile, &QAction::triggered, this, &TfrmMain::tbtOpenAlturoFileClick);
    connect(tbtConnectAutocad, &QAction::triggered, this, &TfrmMain::tbtConnectAutocadClick);
}

void TfrmMain::CreateStatusBar() {
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    cmdStopRun = new QPushButton(QStringLiteral("Stop"), StatusBar1);
    cmdStopRun->setObjectName(QStringLiteral("cmdStopRun"));
    cmdStopRun->setToolTip(QStringLiteral("Stop writing points (Esc)"));
    cmdStopRun->setFocusPolicy(Qt::NoFocus);
    StatusBar1->addPermanentWidget(cmdStopRun);
    cmdStopRun->hide();
    cmdStatusDetails = new TDetailsButton(QApplication::applicationDisplayName(), StatusBar1);
    cmdStatusDetails->setObjectName(QStringLiteral("cmdStatusDetails"));
    cmdStatusDetails->setFocusPolicy(Qt::NoFocus);
    StatusBar1->addPermanentWidget(cmdStatusDetails);
    cmdStatusDetails->hide();
    connect(cmdStopRun, &QPushButton::clicked, this, &TfrmMain::StopRun);

    // Esc also stops from the drawing server's own window, which a run may bring to the front;
    // a modal box keeps its Esc, since Qt does not fire application shortcuts under it.
    FStopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FStopShortcut->setContext(Qt::ApplicationShortcut);
    FStopShortcut->setEnabled(false);
    connect(FStopShortcut, &QShortcut::activated, this, &TfrmMain::StopRun);
}

void TfrmMain::FormCreate() {
    FSettings = std::make_unique<TAlturoText>(this);
    if (!centralWidget())
        setCentralWidget(FSettings->FPageControl);
    FSettings->FormatSettings = RegionalFormatSettings();
    FSettings->ErrorHandler = [this](const std::exception &e) {
        FBusy.Set(false);
        ShowCommandError(e);
    };
    FSettings->ShowBox = [this](TAlturoText::TBoxKind kind, const QString &text) {
        Prompts.ShowMessage(this,
                            kind == TAlturoText::TBoxKind::Warning ? TMessageKind::Warning
                                                                   : TMessageKind::Plain,
                            text);
    };
    FPreview = new TAnnotationPreview(*FSettings);
    ScaleToScreen(ScreenScaleFactor());
}

void TfrmMain::ScaleToScreen(double factor) {
    const int button = ToolButtonSize(factor);
    for (QAction *tool : {tbtOpenAlturoFile, tbtConnectAutocad})
        if (QWidget *w = ToolBar1->widgetForAction(tool))
            w->setFixedSize(button, button);

    const int imageSize = ImageListSize(factor);
    for (const TImageList &list : ImageLists)
        if (list.Size == imageSize)
            FImages = &list;
    ToolBar1->setIconSize(QSize(FImages->Size, FImages->Size));
    tbtOpenAlturoFile->setIcon(FImages->Images.value(0));
    tbtConnectAutocad->setIcon(FImages->Images.value(1));

    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPointSize(9);
    StatusBar1->setFont(statusFont);
    // As a Windows status bar does, this one never gets lower than its text: its height at the
    // 1366 x 768 screen (12 at factor 1) is less than a line of 9-point text.
    const int textHeight = StatusBar1->fontMetrics().height() + StatusBarTextMargin;
    StatusBar1->setMinimumHeight(std::max(StatusBarHeight(factor), textHeight));

    ScaleDPI(this, ReferenceDpi);
}

void TfrmMain::FormActivate() {
    if (FSettings)
        FSettings->ShowPage(1);
}

void TfrmMain::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        // A window manager may frame the window only after the fit queued at showing, with a
        // title bar above where the client was put: by the first activation the frame is known.
        PlaceWithFrame();
        FormActivate();
    }
}

void TfrmMain::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    // Once the window system has put a frame around the window, the frame must fit as well.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(
            this, [this] { PlaceWithFrame(); }, Qt::QueuedConnection);
}

// Centred where no place was remembered, and inside the screen, until a fit knew the frame.
void TfrmMain::PlaceWithFrame() {
    if (!FFramePlaced)
        FFramePlaced = FitIntoScreen(this, FCentreOnShow);
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    // The writer is still on the call stack below the event loop: let it end first.
    if (FRunning) {
        FCloseAfterRun = true;
        StopRun();
        event->ignore();
        return;
    }
    // The drawings are asked about before anything closes: Cancel on any of them means the
    // user does not exit, and every window stays.
    if (!drawing::TDrawingWindow::CloseAll()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    KeepRemembered();
    emit Closed();
}

QString TfrmMain::FileName() const {
    return FFileManager ? QString::fromStdString(FFileManager->FileName) : QString();
}

QString TfrmMain::StatusText() const {
    return StatusBar1->currentMessage();
}

void TfrmMain::SetStatusText(std::string_view text) {
    FStatusText.assign(text);
    if (FStatusFlushPending)
        return;
    FStatusFlushPending = true;
    QMetaObject::invokeMethod(this, &TfrmMain::FlushStatusText, Qt::QueuedConnection);
}

void TfrmMain::FlushStatusText() {
    FStatusFlushPending = false;
    const QString text = QString::fromUtf8(FStatusText.data(), qsizetype(FStatusText.size()));
    if (text != StatusBar1->currentMessage()) {
        StatusBar1->showMessage(text);
        // A text longer than the bar is cut there; the tool tip shows it whole.
        StatusBar1->setToolTip(text);
        cmdStatusDetails->hide(); // until the text is a run's summary again
    }
}

void TfrmMain::RunCommand(const std::function<void()> &command) {
    try {
        command();
        FlushStatusText();
    } catch (const std::exception &e) {
        FBusy.Set(false);
        FlushStatusText();
        ShowCommandError(e);
    }
}

void TfrmMain::ShowCommandError(const std::exception &error) {
    const TShownError shown = TShownError::Of(error, *FSettings);
    Prompts.ShowError(this, shown.Text);
    // The user goes on where the fault is.
    FSettings->FocusControl(shown.Control);
}

std::unique_ptr<TAlturoFileManager> TfrmMain::CreateFileManager() {
    auto reader = std::make_unique<TAlturoFileManager>();
    reader->FormatSettings = RegionalFormatSettings();
    reader->OnFileOpen = [this](TAlturoFileManager &, const std::string &text) {
        QMetaObject::invokeMethod(
            this, [this, text] { SetStatusText(text); }, Qt::QueuedConnection);
    };
    // Every line of a read is reported; the count is shown as the window turns.
    reader->OnLineRead = [this](TAlturoFileManager &sender, std::int32_t lines) {
        FLinesRead.store(lines, std::memory_order_relaxed);
        if (!FReadingOnThread)
            ShowLinesRead(sender);
    };
    reader->RunRead = [this, &reader = *reader](const std::function<void()> &read) {
        ReadOnThread(reader, read);
    };
    reader->OnBusy = [this](bool busy) { FBusy.Set(busy); };
    reader->OnMessage = [this](TMessageKind kind, const std::string &text) {
        FlushStatusText();
        Prompts.ShowMessage(this, kind, QString::fromStdString(text));
    };
    return reader;
}

void TfrmMain::ReadOnThread(TAlturoFileManager &reader, const std::function<void()> &read) {
    FLinesRead = 0;
    FReadingOnThread = true;
    SetRunning(true, false);
    QTimer progress;
    connect(&progress, &QTimer::timeout, this, [this, &reader] { ShowLinesRead(reader); });
    progress.start(RunEventInterval);
    const std::exception_ptr failure = RunOnThread(read);
    FReadingOnThread = false;
    SetRunning(false);
    ShowLinesRead(reader);
    if (failure)
        std::rethrow_exception(failure);
}

std::exception_ptr TfrmMain::RunOnThread(const std::function<void()> &work) {
    std::exception_ptr failure;
    QEventLoop waiting;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    waiting.exec();
    thread.join();
    return failure;
}

void TfrmMain::RunAsideOrThrow(const std::function<void()> &work) {
    if (const std::exception_ptr failure = RunOnThread(work))
        std::rethrow_exception(failure);
}

void TfrmMain::ShowLinesRead(const TAlturoFileManager &reader) {
    const std::int32_t lines = FLinesRead.load(std::memory_order_relaxed);
    if (lines == 0)
        return; // the status bar still says which file is read
    SetStatusText(" Total read = " + std::to_string(lines) +
                  (reader.HeaderSkipped ? " lines successfully, header line skipped."
                                        : " lines successfully."));
}

std::unique_ptr<TAutocadAuto> TfrmMain::CreateAutocad() {
    auto autocad = std::make_unique<TAutocadAuto>();
    autocad->OnBusy = [this](bool busy) { FBusy.Set(busy); };
    autocad->OnIdle = [this] { HearRun(); };
    // After a million points the finding takes a tenth of a second or more: the Stop button,
    // Esc and the drawing window answer meanwhile.
    autocad->RunAside = [this](const std::function<void()> &work) { RunAsideOrThrow(work); };
    autocad->OnError = [this](TAutocadAuto &, const std::string &message) {
        FlushStatusText();
        return Prompts.ChooseAfterError(this, QString::fromStdString(message));
    };
    return autocad;
}

void TfrmMain::mnuFileOpenClick() {
    if (!FRunning)
        RunCommand([this] { OpenPointFile(); });
}

void TfrmMain::OpenPointFile(std::optional<TOpenDialogChoice> given) {
    // The loaded file stays until the new one has been read: a cancelled dialog, a file that
    // cannot be read or a rejected line leave the grid, the bands, the caption, Fire and
    // Properties as they were.
    std::unique_ptr<TAlturoFileManager> reader = CreateFileManager();
    std::optional<TOpenDialogChoice> chosen;
    reader->OpenDialog = [&](const TOpenDialogRequest &request) {
        if (given) {
            chosen = given;
            return chosen;
        }
        // The dialog opens where the last file came from, with its entry preselected.
        TOpenDialogRequest asked = request;
        asked.FilterIndex =
            FRemembered->DialogFilterIndex(static_cast<int>(ToQtFilters(request.Filter).size()));
        asked.InitialDir = FRemembered->DialogFolder().toStdString();
        chosen = Prompts.ChooseFile(this, asked);
        return chosen;
    };
    try {
        reader->Execute();
    } catch (...) {
        if (chosen)
            ShowFileNotRead(chosen->FileName);
        throw;
    }
    if (!chosen)
        return; // cancelled: nothing was read, and the status bar stays as it was
    if (!reader->FileInfo.FileLoaded) {
        ShowFileNotRead(chosen->FileName);
        return;
    }
    RememberOpened(*chosen);

    // The panel and the writer take the new list before the old reader, which owns the list
    // they held, goes at the end of this scope.
    const std::unique_ptr<TAlturoFileManager> previous =
        std::exchange(FFileManager, std::move(reader));
    FFileInfo = FFileManager->FileInfo;
    FNodes = &FFileManager->Nodes;
    FAutocad = CreateAutocad();
    setWindowTitle(QString::fromUtf8(Caption) + QStringLiteral(" - ") +
                   QString::fromStdString(FFileManager->FileName));
    FSettings->FLayout = FFileManager->Layout;
    FSettings->FPoints = FNodes;
    FSettings->FMaxElevation = FFileInfo.MaxElevation;
    FSettings->FMinElevation = FFileInfo.MinElevation;
    FSettings->RefreshPoints();
    mnuFileProperties->setEnabled(true);
    FSettings->LayoutBandRows();
}

// What the status bar showed while the refused file was read no longer holds: it says that
// the file was not read and which file the window still works on.
void TfrmMain::ShowFileNotRead(const std::string &path) {
    std::string text = " File not read : " + path;
    text += FFileInfo.FileLoaded ? "; still loaded : " + FFileManager->FileName
                                 : std::string("; no file is loaded");
    SetStatusText(text);
}

void TfrmMain::tbtOpenAlturoFileClick() {
    mnuFileOpen->trigger();
}

void TfrmMain::mnuFileExitClick() {
    close();
}

void TfrmMain::mnuAutocadConnectClick() {
    if (!FRunning)
        RunCommand([this] { FirePointsToCad(); });
}

void TfrmMain::FirePointsToCad() {
    if (!FFileInfo.FileLoaded)
        return;
    // A stopped run stops only itself: the next one starts with a writer that is not aborted.
    if (FAutocad->StopRequested())
        FAutocad = CreateAutocad();
    FAutocad->Nodes = FNodes;
    FAutocad->Settings = FSettings.get();
    FSettings->ReadSettings();
    FAutocad->OnProgress = [this](TAutocadAuto &, std::int32_t &percent) { FRunPercent = percent; };

    FRunPacer.emplace(RunEventInterval, RunClock);
    // A drawing window that the run opens leaves this window's status bar in sight, where the
    // screen has room: the summary is read there.
    drawing::TDrawingWindow::PlaceNew = [this](drawing::TDrawingWindow &window) {
        PlaceClearOf(&window, this, StatusBar1);
    };
    const struct TPlacing {
        ~TPlacing() { drawing::TDrawingWindow::PlaceNew = nullptr; }
    } placing;
    SetRunning(true);
    try {
        FAutocad->FireToAutocad();
    } catch (...) {
        SetRunning(false);
        // A run refused before its first point has nothing to sum up; one that failed on the
        // way says how far it got.
        if (FAutocad->Summary().Selected > 0)
            ShowRunSummary(RunOverlay());
        throw;
    }
    // Framed on a thread of its own, a frame a colliding label, while the run still keeps the
    // window from changing or freeing the labels it reads.
    // A framing that fails (out of memory) still leaves the window to the user, with the
    // summary, before it is reported.
    drawing::TDrawingOverlay overlay;
    std::exception_ptr failure;
    if (RunDrawingWindow())
        failure = RunOnThread([this, &overlay] { overlay = RunOverlay(); });
    SetRunning(false);
    ShowRunSummary(std::move(overlay));
    if (failure)
        std::rethrow_exception(failure);
}

drawing::TDrawingOverlay TfrmMain::RunOverlay() const {
    return OverlappingLabelsOverlay(FAutocad->Overlaps(), FSettings->FHorizontalScale);
}

void TfrmMain::ShowRunSummary(drawing::TDrawingOverlay overlay) {
    SetStatusText(DescribeFireSummary(FAutocad->Summary()));
    FlushStatusText();
    cmdStatusDetails->SetText(StatusText());
    cmdStatusDetails->show();
    // The drawing window is where the user looks after a run: it shows the summary too.
    if (drawing::TDrawingWindow *window = RunDrawingWindow()) {
        window->ShowMessage(StatusText());
        window->SetOverlay(std::move(overlay));
    }
}

drawing::TDrawingWindow *TfrmMain::RunDrawingWindow() const {
    const auto application = drawing::TDrawingApplication::Of(FAutocad->Application());
    if (!application)
        return nullptr; // another CAD program: it has no window of ours
    return drawing::TDrawingWindow::WindowOf(*application->Drawing());
}

// Lets the status bar show the progress and the Stop button and Esc reach StopRun, at a pace that
// leaves the run its speed: a point takes microseconds, the window's events far longer.
void TfrmMain::HearRun() {
    if (!FRunPacer || !FRunPacer->Due())
        return;
    SetStatusText("Fire points to Autocad = " + std::to_string(FRunPercent) + " %");
    QCoreApplication::processEvents();
    FRunPacer->Restart();
}

// While points are written the window takes no command that would change or free what the
// writer reads; the Stop button and Esc are the way out.
void TfrmMain::SetRunning(bool running, bool stoppable) {
    FRunning = running;
    FStoppable = running && stoppable;
    for (QAction *command : {mnuFileOpen, tbtOpenAlturoFile, mnuAutocadConnect, tbtConnectAutocad})
        command->setEnabled(!running);
    if (QWidget *workArea = centralWidget())
        workArea->setEnabled(!running);
    cmdStopRun->setVisible(FStoppable);
    FStopShortcut->setEnabled(FStoppable);
    if (!running && FCloseAfterRun)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Esc stops the run wherever the focus is, also with a menu open (which would otherwise
        // take the first Esc to close itself); a box of the run's own keeps its Esc.
        if (FStoppable && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
            QApplication::activeModalWidget() == nullptr) {
            while (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            StopRun();
            return true;
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // A point file dropped anywhere on the window, an edit included, opens.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == nullptr || widget->window() != this || !DroppedFile(event))
            break;
        auto *drop = static_cast<QDropEvent *>(event);
        drop->acceptProposedAction();
        if (event->type() == QEvent::Drop) {
            const QString path = *DroppedFile(event);
            // Not inside the drop: the layout question must not hold the source's drag.
            QMetaObject::invokeMethod(
                this, [this, path] { OpenDroppedFile(path); }, Qt::QueuedConnection);
        }
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

std::optional<QString> TfrmMain::DroppedFile(const QEvent *event) const {
    const QMimeData *data = static_cast<const QDropEvent *>(event)->mimeData();
    if (FRunning || data == nullptr || !data->hasUrls() || data->urls().isEmpty() ||
        !data->urls().first().isLocalFile())
        return std::nullopt;
    return data->urls().first().toLocalFile();
}

void TfrmMain::OpenDroppedFile(const QString &path) {
    if (FRunning)
        return;
    const QStringList entries = ToQtFilters(TAlturoFileManager::DialogFilter);
    const std::optional<int> entry = Prompts.ChooseLayout(
        this, path, entries, FRemembered->DialogFilterIndex(static_cast<int>(entries.size())));
    if (!entry)
        return;
    RunCommand([&] { OpenPointFile(TOpenDialogChoice{path.toStdString(), *entry}); });
}

void TfrmMain::OpenRecentFile(int index) {
    if (FRunning || index < 0 || index >= static_cast<int>(FRecentFiles.size()))
        return;
    const TRecentFile file = FRecentFiles[std::size_t(index)];
    if (!QFileInfo::exists(file.Path)) {
        std::erase(FRecentFiles, file);
        FRemembered->SetRecentFiles(FRecentFiles);
        RebuildRecentMenu();
        Prompts.ShowMessage(this, TMessageKind::Warning,
                            QStringLiteral("The file \"%1\" is no longer there; it leaves the "
                                           "list of recent files.")
                                .arg(file.Path));
        return;
    }
    RunCommand([&] {
        OpenPointFile(TOpenDialogChoice{file.Path.toStdString(), file.FilterIndex});
    });
}

void TfrmMain::RebuildRecentMenu() {
    mnuFileRecent->clear();
    const QStringList entries = ToQtFilters(TAlturoFileManager::DialogFilter);
    const QFontMetrics metrics(mnuFileRecent->font());
    for (int i = 0; i < static_cast<int>(FRecentFiles.size()); ++i) {
        const TRecentFile &file = FRecentFiles[std::size_t(i)];
        const QString layout = entries.value(file.FilterIndex - 1);
        const QString path = metrics.elidedText(file.Path, Qt::ElideMiddle, RecentPathPixels);
        QAction *item =
            mnuFileRecent->addAction(QStringLiteral("&%1 %2   %3").arg(i + 1).arg(path, layout));
        item->setToolTip(file.Path);
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
    }
    mnuFileRecent->menuAction()->setEnabled(!FRecentFiles.empty());
}

void TfrmMain::RememberOpened(const TOpenDialogChoice &choice) {
    const QFileInfo file(QString::fromStdString(choice.FileName));
    FRemembered->SetDialogFolder(file.absolutePath());
    FRemembered->SetDialogFilterIndex(choice.FilterIndex);
    FRecentFiles = WithRecentFile(FRecentFiles, {file.absoluteFilePath(), choice.FilterIndex});
    FRemembered->SetRecentFiles(FRecentFiles);
    RebuildRecentMenu();
}

void TfrmMain::mnuFileResetOptionsClick() {
    // Every option the user set is lost by it: the command asks first.
    if (!FRunning && Prompts.Confirm(this, QString::fromUtf8(ResetQuestion)))
        RunCommand([this] { FSettings->ResetOptions(); });
}

void TfrmMain::StopRun() {
    if (!FStoppable || !FAutocad)
        return;
    FAutocad->RequestStop();
}

void TfrmMain::tbtConnectAutocadClick() {
    if (FRunning || !FFileInfo.FileLoaded)
        return;
    if (Prompts.Confirm(this, QString::fromUtf8(FireQuestion)))
        mnuAutocadConnect->trigger();
}
