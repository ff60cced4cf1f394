// A run in the window as the user sees it when the window hears the writer only now and then:
// the progress and the summary in the status bar, Stop, and the drawing it writes.
#include "MainFormFixture.h"
#include "QtPrinters.h"

#include "drawing/window/DrawingWindow.h"
#include "settings/panel/AlturoText.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;

namespace {

// `count` points of a survey on a grid `spacing` metres apart, elevations from -2 m upwards.
QString WritePoints(const QTemporaryDir &folder, int count, double spacing) {
    const QString path = folder.filePath("survey_nezd.csv");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < count; ++i)
        file.write(QStringLiteral("%1,%2,%3,SHOT\r\n")
                       .arg(5000 + (i / 10) * spacing, 0, 'f', 3)
                       .arg(2000 + (i % 10) * spacing, 0, 'f', 3)
                       .arg(-2 + 0.37 * i, 0, 'f', 3)
                       .toUtf8());
    return path;
}

class MainFormRunTest : public MainFormTest {
protected:
    QTemporaryDir Folder;

    bool OpenPoints(int count, double spacing) {
        Choice = TOpenDialogChoice{WritePoints(Folder, count, spacing).toStdString(), 3};
        Form->mnuFileOpen->trigger();
        return Form->FileLoaded();
    }
};

} // namespace

// Points that take 10 ms each: the window hears the run every third point. The status bar shows
// the progress then, rising, and the summary word for word at the end; Stop pressed during the
// run is obeyed at the next hearing, a few points later.
TEST_F(MainFormRunTest, HeardEveryFewPointsTheRunShowsItsProgressAndStops) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ASSERT_TRUE(OpenPoints(40, 10));
    PointsTake(10ms);
    QStringList shown;
    QObject::connect(Form->StatusBar1, &QStatusBar::messageChanged,
                     [&shown](const QString &text) { shown << text; });

    Form->mnuAutocadConnect->trigger();

    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.last(), "Done: 40 of 40 points written, 0 skipped after an error, 0 elevations "
                            "in no color band, 0 colliding labels.");
    shown.removeLast();
    EXPECT_GE(shown.size(), 40 / 3 - 1);
    EXPECT_LE(shown.size(), 40 / 3 + 1);
    int last = -1;
    for (const QString &text : shown) {
        const auto match = QRegularExpression("^Fire points to Autocad = (\\d+) %$").match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_GT(match.captured(1).toInt(), last);
        last = match.captured(1).toInt();
    }

    Cad.Probe->Calls.clear();
    int pointsAtStop = -1;
    Cad.Probe->OnCall = [&](const std::string &member) {
        if (member != "addpoint" || Points() != 10)
            return;
        pointsAtStop = Points();
        QTimer::singleShot(0, Form.get(),
                           [&] { QTest::mouseClick(Form->cmdStopRun, Qt::LeftButton); });
    };
    Form->mnuAutocadConnect->trigger();
    ASSERT_EQ(pointsAtStop, 10);
    EXPECT_LE(Points() - pointsAtStop, 3) << "points written after Stop";
    EXPECT_TRUE(Form->StatusText().startsWith(
        QStringLiteral("Stopped: %1 of 40 points written").arg(Points())))
        << Form->StatusText().toStdString();
}

// The window's run, heard at its own pace with the drawing window open, saves the drawing that
// alturo-batch writes from the same file and settings, byte for byte: with labels written as
// set and with labels turned to fit among points closer than their labels are long.
TEST_F(MainFormRunTest, WritesTheDrawingAlturoBatchWrites) {
    const TServerWithWindow server(Cad);
    ASSERT_TRUE(OpenPoints(120, 0.8));
    Form->RunClock = {};
    const struct {
        const char *Item;
        const char *Option;
    } cases[] = {{"Write all", "write"}, {"Turn to fit", "turn"}};
    for (const auto &c : cases) {
        const int item = Form->Settings()->FOverlapsCombo->findText(c.Item);
        ASSERT_GE(item, 0) << c.Item;
        Form->Settings()->FOverlapsCombo->setCurrentIndex(item);
        Form->mnuAutocadConnect->trigger();
        ASSERT_TRUE(Form->StatusText().startsWith("Done: 120 of 120 points written"))
            << Form->StatusText().toStdString();
        drawing::TDrawingWindow *window = DrawingWindow();
        ASSERT_NE(window, nullptr);
        const QString ours = Folder.filePath(QStringLiteral("window-%1.dxf").arg(c.Option));
        ASSERT_TRUE(window->SaveDxf(ours));
        window->close();
        automation::RevokeActiveObject(drawing::DrawingServerProgId); // the next run starts afresh

        const QString theirs = Folder.filePath(QStringLiteral("batch-%1.dxf").arg(c.Option));
        QProcess batch;
        batch.start(ALTURO_BATCH_PROGRAM, {QString::fromStdString(Choice->FileName), "--overlaps",
                                           c.Option, "--quiet", "-o", theirs});
        ASSERT_TRUE(batch.waitForFinished(60000));
        ASSERT_EQ(batch.exitCode(), 0) << batch.readAllStandardError().toStdString();
        QFile a(ours), b(theirs);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        const QByteArray written = a.readAll();
        EXPECT_GT(written.size(), 10000) << c.Option;
        EXPECT_TRUE(written == b.readAll()) << c.Option << ": the drawings differ";
    }
}
