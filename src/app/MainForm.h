// TfrmMain is Alturo's main window: menu, tool bar, status bar, and the working area that the
// settings panel builds. Its commands connect the point file reader, the panel and the CAD
// writer. Every command runs inside the general error guard: an error shows its message in the
// error box, the command ends, the window goes on.
#pragma once

#include "app/ExamplesFolder.h"
#include "app/ImageList.h"
#include "app/RememberedSettings.h"
#include "app/UserPrompts.h"
#include "base/EventPacer.h"
#include "cad/AutocadAuto.h"
#include "points/AlturoFileManager.h"
#include "widgets/BusyCursor.h"

#include <QMainWindow>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QShortcut;
class QStatusBar;
class QToolBar;
class TAlturoText;
class TAnnotationPreview;
class TDetailsButton;
class TfrmAboutBox;
class TfrmFileProps;
namespace drawing {
class TDrawingWindow;
struct TDrawingOverlay;
} // namespace drawing

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The boxes and the file chooser the window asks with; tests put their answers here.
    TUserPrompts Prompts = TUserPrompts::Dialogs();
    // Help > Examples Data Folder...; tests replace its message box and file manager.
    TExamplesFolder ExamplesFolder;
    // The clock a run's progress and the window's events are paced by; tests give their own.
    base::TEventPacer::TNow RunClock;
    // How often a run lets the window show its progress and handle its events (the Stop button,
    // Esc, repainting): often enough to answer Stop at once, seldom enough to cost the run
    // nothing that shows.
    static constexpr std::chrono::milliseconds RunEventInterval{30};

    // The dialogs created at start-up beside the window; not owned.
    TfrmFileProps *frmFileProps = nullptr;
    TfrmAboutBox *frmAboutBox = nullptr;

    // Fits the window to a screen of the given scale factor: tool button and status bar sizes,
    // the image list, the status bar font, then ScaleDPI over the whole window.
    void ScaleToScreen(double factor);

    bool FileLoaded() const { return FFileInfo.FileLoaded; }
    bool Running() const { return FRunning; }
    const TPointFileInfo &FileInfo() const { return FFileInfo; }
    // The file loaded (what the caption and File > Properties... name); empty before the first.
    QString FileName() const;
    TAlturoText *Settings() const { return FSettings.get(); }
    // The picture of the annotation on the options page.
    TAnnotationPreview *Preview() const { return FPreview; }
    TAutocadAuto *Autocad() const { return FAutocad.get(); }
    const TImageList &Images() const { return *FImages; }
    QString StatusText() const;
    // What is remembered between runs; read at creation, written as the window closes.
    TRememberedSettings &Remembered() { return *FRemembered; }
    const std::vector<TRecentFile> &RecentFiles() const { return FRecentFiles; }

    // Menu
    QMenu *mnuFile;
    QAction *mnuFileOpen;
    QMenu *mnuFileRecent; // the last files opened, each with its layout
    QAction *N1;
    QAction *mnuFileProperties;
    QAction *mnuFileResetOptions;
    QAction *N2;
    QAction *mnuFileExit;
    QMenu *mnuEdit;
    QAction *Cut1;
    QAction *Copy1;
    QAction *Paste1;
    QMenu *mnuAutocad;
    QAction *mnuAutocadConnect;
    QMenu *mnuHelp;
    QAction *mnuHelpAbout;
    QAction *MenuItem1;
    QAction *mnuHelpExamples;
    // Tool bar
    QToolBar *ToolBar1;
    QAction *tbtOpenAlturoFile;
    QAction *ToolButton2;
    QAction *tbtConnectAutocad;
    std::array<TImageList, 4> ImageLists; // iml32, iml48, iml64, iml128
    // Status bar, and the button that stops a running job
    QStatusBar *StatusBar1;
    QPushButton *cmdStopRun;
    TDetailsButton *cmdStatusDetails; // the run summary whole; shown while the bar shows it

public slots:
    void mnuFileOpenClick();
    void tbtOpenAlturoFileClick();
    void mnuFilePropertiesClick();
    void mnuFileExitClick();
    void mnuAutocadConnectClick();
    void tbtConnectAutocadClick();
    void mnuHelpAboutClick();
    void mnuHelpExamplesClick();
    void mnuFileResetOptionsClick();
    // Opens the recent file of that place in the list (0 the newest) as Open does; a file that
    // has gone is reported and leaves the list.
    void OpenRecentFile(int index);
    // Opens a file dropped on the window, after asking for its layout.
    void OpenDroppedFile(const QString &path);
    // Stops the running job before its next point (the Stop button and Esc).
    void StopRun();

signals:
    // The window has accepted its closing: the application ends.
    void Closed();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void PlaceWithFrame();
    std::unique_ptr<TAlturoText> FSettings;
    std::unique_ptr<TAlturoFileManager> FFileManager;
    const TAlturoNodeList *FNodes = nullptr;
    TPointFileInfo FFileInfo;
    std::unique_ptr<TAutocadAuto> FAutocad;
    std::unique_ptr<TRememberedSettings> FRemembered;
    TAnnotationPreview *FPreview = nullptr; // the panel's widget tree owns it
    std::vector<TRecentFile> FRecentFiles;

    TBusyCursor FBusy;
    bool FRunning = false;                      // a run writes points, or a file is read
    bool FStoppable = false;                    // the job running is a run, which Stop ends
    std::int32_t FRunPercent = 0;               // the progress the writer reported last
    std::optional<base::TEventPacer> FRunPacer; // for the run under way
    bool FCloseAfterRun = false;
    bool FCentreOnShow = true; // no place was remembered
    bool FFramePlaced = false; // placed once the window manager's frame was known
    QShortcut *FStopShortcut;
    const TImageList *FImages = nullptr;

    // The status text is set for every line read, but handed to the status bar only once the
    // event loop turns (or a command ends): a read of a million lines must not pay a million
    // status bar updates.
    std::string FStatusText;
    bool FStatusFlushPending = false;

    void CreateMenu();
    void CreateToolBar();
    void CreateStatusBar();
    void FormCreate();
    void FormActivate();

    // Reads a file chosen in the open dialog, or the one given (recent files, drops).
    void OpenPointFile(std::optional<TOpenDialogChoice> given = std::nullopt);
    void RememberOpened(const TOpenDialogChoice &choice);
    void ShowFileNotRead(const std::string &path);
    void RebuildRecentMenu();
    void RestoreRemembered();
    void KeepRemembered();
    // A file dragged over the window, if it is one that can be opened.
    std::optional<QString> DroppedFile(const QEvent *event) const;
    void FirePointsToCad();
    std::unique_ptr<TAlturoFileManager> CreateFileManager();
    // Reads a file on a thread of its own while the window goes on answering, its status bar
    // showing the lines read so far.
    void ReadOnThread(TAlturoFileManager &reader, const std::function<void()> &read);
    // Runs `work` on a thread of its own, the window's events handled meanwhile, and returns
    // when it has ended with what it threw, if anything.
    std::exception_ptr RunOnThread(const std::function<void()> &work);
    // The same, passing on what it throws.
    void RunAsideOrThrow(const std::function<void()> &work);
    void ShowLinesRead(const TAlturoFileManager &reader);
    std::atomic<std::int32_t> FLinesRead{0};
    bool FReadingOnThread = false;
    std::unique_ptr<TAutocadAuto> CreateAutocad();
    // A job starts or ends: the commands that would change what it works on are refused
    // meanwhile; a run (`stoppable`) shows the Stop button.
    void SetRunning(bool running, bool stoppable = true);
    // Between two points: when due, the progress goes to the status bar and the window handles
    // its events.
    void HearRun();
    // The run's summary in the status bar, at once, and in the drawing window's, with
    // `overlay` there (View > "Overlapping labels").
    void ShowRunSummary(drawing::TDrawingOverlay overlay);
    // The frames of the last run's colliding labels.
    drawing::TDrawingOverlay RunOverlay() const;
    // The built-in drawing server's window of the last run's drawing; nullptr when it has none.
    drawing::TDrawingWindow *RunDrawingWindow() const;

    void SetStatusText(std::string_view text);
    void FlushStatusText();
    void RunCommand(const std::function<void()> &command);
    // The error box for what a command threw, then the focus on the control at fault.
    void ShowCommandError(const std::exception &error);
};
