// Drives Alturo's own main window, as a user does, and times what the user waits for:
//   alturo-bench-window open FILE          File > Open... until the file is ready (grid, elevation
//                                          range, bands and band rows)
//   alturo-bench-window fire FILE [write|turn]
//                                          opens FILE, then times Connect > Fire points to Autocad
//                                          from its start to "Done: ..." in the status bar, into
//                                          the built-in drawing server with its window open
//   alturo-bench-window stop FILE [write|turn]
//                                          fires, presses Stop after a second, and times until the
//                                          run has ended
// Each prints the seconds, the processor seconds, the longest time the window's event loop left
// a timer of 5 ms waiting (how long the window stood still), and the peak memory.
// compare-window-with-batch.sh runs it against alturo-batch on the same files.
#include "app/AlturoApplication.h"
#include "app/MainForm.h"
#include "automation/OleAuto.h"
#include "drawing/window/DrawingWindow.h"
#include "settings/panel/AlturoText.h"

#include "ProcessClock.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using TClock = std::chrono::steady_clock;

// The longest stretch between two turns of the event loop, seen by a timer that asks for one
// every 5 ms; and the longest of those that ended after a moment another thread marks (Stop
// pressed), counted from that moment at most.
class TStallWatch {
public:
    TStallWatch() {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Turn(); });
    }
    void Start() {
        FLongest = {};
        FLongestAfterMark = {};
        FMark = 0;
        FLast = TClock::now();
        FTimer.start();
    }
    void Mark(TClock::time_point at) { FMark = at.time_since_epoch().count(); }
    double LongestSeconds() {
        Turn();
        FTimer.stop();
        return Seconds(FLongest);
    }
    double LongestAfterMarkSeconds() const { return Seconds(FLongestAfterMark); }

private:
    QTimer FTimer;
    TClock::time_point FLast;
    TClock::duration FLongest{};
    TClock::duration FLongestAfterMark{};
    std::atomic<TClock::rep> FMark{0};

    void Turn() {
        const auto now = TClock::now();
        FLongest = std::max(FLongest, now - FLast);
        const TClock::rep mark = FMark;
        if (mark != 0) {
            const auto marked = TClock::time_point(TClock::duration(mark));
            if (now > marked)
                FLongestAfterMark = std::max(FLongestAfterMark, now - std::max(FLast, marked));
        }
        FLast = now;
    }
};

void Print(const char *what, double seconds, double cpuSeconds, double stall) {
    std::printf("%s_seconds %.3f\n", what, seconds);
    std::printf("%s_cpu_seconds %.3f\n", what, cpuSeconds);
    std::printf("%s_longest_stall_ms %.1f\n", what, stall * 1000);
}

} // namespace

int main(int argc, char **argv) {
    TAlturoApplication app(argc, argv);
    QTemporaryDir store; // the panel's defaults, whatever the user's own store remembers
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store.path());
    if (argc < 3 || (std::strcmp(argv[1], "open") != 0 && std::strcmp(argv[1], "fire") != 0 &&
                     std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: alturo-bench-window open|fire|stop FILE [write|turn]\n");
        return 2;
    }
    const std::string mode = argv[1];
    const QString pointFile = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const bool turn = argc > 3 && std::strcmp(argv[3], "turn") == 0;

    automation::TOleInitializer ole;
    drawing::TDrawingWindow::RegisterServer();
    TfrmMain window;
    window.Prompts.ChooseFile = [&](QWidget *, const TOpenDialogRequest &) {
        // The first entry: P,N,E,Z,D, as alturo-make-points writes.
        return std::optional<TOpenDialogChoice>(TOpenDialogChoice{pointFile.toStdString(), 1});
    };
    int errors = 0;
    const auto report = [&errors](QWidget *, const QString &message) {
        std::fprintf(stderr, "error: %s\n", qPrintable(message));
        ++errors;
    };
    window.Prompts.ShowError = report;
    window.Prompts.ShowMessage = [&](QWidget *w, TMessageKind, const QString &m) { report(w, m); };
    window.show();
    QApplication::processEvents();
    TStallWatch stalls;

    stalls.Start();
    double cpu = CpuSeconds();
    auto start = TClock::now();
    window.mnuFileOpen->trigger();
    if (mode == "open")
        Print("open", Seconds(TClock::now() - start), CpuSeconds() - cpu, stalls.LongestSeconds());
    else
        stalls.LongestSeconds();
    if (!window.FileLoaded() || errors > 0) {
        std::fprintf(stderr, "could not load %s\n", qPrintable(pointFile));
        return 1;
    }
    std::printf("points %d\n", window.FileInfo().PointCount);
    std::printf("status %s\n", qPrintable(window.StatusText()));

    if (mode != "open") {
        QComboBox *overlaps = window.Settings()->FOverlapsCombo;
        overlaps->setCurrentIndex(overlaps->findText(turn ? "Turn to fit" : "Write all"));
        std::atomic<bool> finished{false};
        std::atomic<TClock::rep> stopPressed{0};
        std::thread presser;
        if (mode == "stop")
            presser = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                if (finished)
                    return;
                const auto now = TClock::now();
                stopPressed = now.time_since_epoch().count();
                stalls.Mark(now);
                QMetaObject::invokeMethod(&window, &TfrmMain::StopRun, Qt::QueuedConnection);
            });
        stalls.Start();
        cpu = CpuSeconds();
        start = TClock::now();
        window.mnuAutocadConnect->trigger();
        const auto end = TClock::now();
        finished = true;
        Print("fire", Seconds(end - start), CpuSeconds() - cpu, stalls.LongestSeconds());
        if (presser.joinable()) {
            presser.join();
            if (stopPressed != 0) {
                std::printf("stop_to_end_ms %.1f\n",
                            Seconds(end - TClock::time_point(TClock::duration(stopPressed))) *
                                1000);
                std::printf("stop_longest_stall_ms %.1f\n",
                            stalls.LongestAfterMarkSeconds() * 1000);
            }
        }
        std::printf("status %s\n", qPrintable(window.StatusText()));
        if (errors > 0)
            return 1;
    }
    std::printf("peak_mb %.1f\n", PeakMegabytes());
    std::fflush(stdout);
    // The drawing is left unsaved on purpose: no question on the way out. The drawing window
    // goes before the application does, its painting thread with it.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *drawingWindow = qobject_cast<drawing::TDrawingWindow *>(w)) {
            drawingWindow->AskToSave = [](QWidget *, const QString &) {
                return QMessageBox::Discard;
            };
            drawingWindow->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
