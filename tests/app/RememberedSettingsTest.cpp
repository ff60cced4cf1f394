// What the window remembers between runs: written as it closes, read back by the next window;
// anything in the store that is missing, foreign or out of range means the default.
#include "MainFormFixture.h"
#include "QtPrinters.h"

#include "drawing/window/DrawingView.h"
#include "drawing/window/DrawingWindow.h"
#include "drawing/window/ViewChoices.h"
#include "settings/panel/AlturoText.h"
#include "settings/panel/BandRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

class RememberedTest : public MainFormTest {
protected:
    // Closes the window as the user does, which keeps what is to be remembered, and opens the
    // next one as a new run would.
    void Restart() {
        Form->close();
        NewForm();
    }
    TAlturoText &Panel() { return *Form->Settings(); }

    static QStringList Shown(const TAlturoText &panel) {
        return {panel.FScaleEdit->text(),
                panel.FTextLayerCombo->currentText(),
                panel.FPointsLayerEdit->text(),
                panel.FFontNameCombo->currentText(),
                panel.FTextHeightEdit->text(),
                panel.FDecimalHeightEdit->text(),
                panel.FRotationCombo->currentText(),
                panel.FObliqueCombo->currentText(),
                panel.FMinusStyleCombo->currentText(),
                panel.FDecimalsCombo->currentText(),
                panel.FDecimalPointCombo->currentText(),
                panel.FEveryCombo->currentText(),
                panel.FStyleCombo->currentText(),
                panel.FOverlapsCombo->currentText(),
                panel.FClearanceEdit->text(),
                panel.FAutoBandCheck->isChecked() ? "on" : "off",
                panel.FIntervalEdit->text()};
    }
    const QStringList Defaults = {
        "1000",      "Multiple layers", "Points", "ROMANS", "1.8",         "1.2",       "45", "0",
        "Underline", "1 - Tenths",      "None",   "1",      "User define", "Write all", "0",  "on",
        "5"};
};

TEST_F(RememberedTest, EveryOptionComesBackInTheNextRun) {
    EXPECT_EQ(Shown(Panel()), Defaults);
    Panel().FScaleEdit->setText("500");
    Panel().FTextLayerCombo->setCurrentIndex(0);
    Panel().FPointsLayerEdit->setText("Spot heights");
    Panel().FFontNameCombo->setCurrentIndex(0);
    Panel().FTextHeightEdit->setText("2.5");
    Panel().FDecimalHeightEdit->setText("1.75");
    Panel().FRotationCombo->setEditText("-30");
    Panel().FObliqueCombo->setEditText("15");
    Panel().FMinusStyleCombo->setCurrentIndex(1);
    Panel().FDecimalsCombo->setCurrentIndex(2);
    Panel().FDecimalPointCombo->setCurrentIndex(1);
    Panel().FEveryCombo->setEditText("3");
    Panel().FStyleCombo->setCurrentIndex(2);
    Panel().FOverlapsCombo->setCurrentIndex(olTurnToFit);
    Panel().FClearanceEdit->setText("0.2");
    Panel().FAutoBandCheck->setChecked(false);
    Panel().FIntervalEdit->setText("2.5");
    const QStringList set = Shown(Panel());

    Restart();
    EXPECT_EQ(Shown(Panel()), set);
    EXPECT_FALSE(Panel().FIntervalEdit->isEnabled()) << "manual bounds: no interval";
    EXPECT_FALSE(Panel().FRotationCombo->isEnabled()) << "a preset style fixes the rotation";

    // File > "Reset options" asks first, brings back the defaults, and they are what is kept.
    Answer = false;
    Form->mnuFileResetOptions->trigger();
    EXPECT_EQ(Questions, QStringList{"Set every option back to its default?"});
    EXPECT_EQ(Shown(Panel()), set);
    Answer = true;
    Form->mnuFileResetOptions->trigger();
    EXPECT_EQ(Shown(Panel()), Defaults);
    Restart();
    EXPECT_EQ(Shown(Panel()), Defaults);
}

TEST_F(RememberedTest, ResetOptionsRemakesTheLoadedFilesBands) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    const int rows = Panel().BandRowCount();
    const QString top = Panel().BandRow(rows - 1).To()->text();
    Panel().FIntervalEdit->setText("2");
    Panel().ApplyButtonClick();
    ASSERT_GT(Panel().BandRowCount(), rows);
    Form->mnuFileResetOptions->trigger();
    ASSERT_EQ(Panel().BandRowCount(), rows);
    EXPECT_EQ(Panel().BandRow(rows - 1).To()->text(), top);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
}

TEST_F(RememberedTest, ATextThatIsNoValueIsNotKept) {
    Panel().FScaleEdit->setText("12a");
    Panel().FTextHeightEdit->setText("-1");
    Panel().FPointsLayerEdit->setText("a:b");
    Panel().FDecimalsCombo->setEditText("7 - whatever");
    Restart();
    EXPECT_EQ(Shown(Panel()), Defaults);
}

// A store edited by hand, written by another version or simply damaged: nothing in it may stop
// the window from starting, and every value that is not one of ours means the default.
TEST_F(RememberedTest, ForeignValuesInTheStoreMeanTheDefaults) {
    Form.reset();
    {
        QSettings store;
        store.setValue("options/horizontalScale", "abc");
        store.setValue("options/textHeight", "-1.8");
        store.setValue("options/decimalHeight", "nan");
        store.setValue("options/rotationAngle", "1e300");
        store.setValue("options/obliqueAngle", 86);
        store.setValue("options/textLayer", 5);
        store.setValue("options/decimals", "2 - Hundredths");
        store.setValue("options/selectEvery", 0);
        store.setValue("options/annotationStyle", -1);
        store.setValue("options/overlappingLabels", 3);
        store.setValue("options/overlapClearance", -0.1);
        store.setValue("options/automaticBands", "maybe");
        store.setValue("options/bandInterval", 0);
        store.setValue("options/pointsLayer", QStringList{"a", "b"});
        store.setValue("window/position", "top left");
        store.setValue("window/size", QSize(5, 5));
        store.setValue("openDialog/filterIndex", 99);
        store.setValue("openDialog/folder", "/no/such/folder/anywhere");
        store.setValue("drawingWindow/size", "huge");
        store.setValue("recentFiles/size", "many");
        store.setValue("recentFiles/1/path", 42);
    }
    NewForm();
    EXPECT_EQ(Shown(Panel()), Defaults);
    EXPECT_TRUE(Form->RecentFiles().empty());
    EXPECT_EQ(Form->size(), QSize(1000, 710));
    EXPECT_FALSE(Form->Remembered().DrawingWindowSize());

    Choice.reset();
    Form->mnuFileOpen->trigger();
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].FilterIndex, 3);
    EXPECT_EQ(Requests[0].InitialDir, "");
}

TEST_F(RememberedTest, TheOpenDialogStartsWhereTheLastFileCameFrom) {
    ASSERT_TRUE(Open("five_points_nezd.csv", 4));
    Restart();
    Choice.reset();
    Form->mnuFileOpen->trigger();
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[1].FilterIndex, 4);
    EXPECT_EQ(QString::fromStdString(Requests[1].InitialDir),
              QFileInfo(QString::fromStdString(DataDir)).absoluteFilePath());
}

// The place comes back to the pixel, run after run (a window that crept a pixel a run would
// wander off); a maximised window comes back maximised, and restores to where it was before.
TEST_F(RememberedTest, TheWindowComesBackExactlyWhereItWasInsideTheScreen) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QTest::qWait(10);
    Form->setGeometry(40, 30, 900, 600);
    for (int run = 0; run < 3; ++run) {
        Restart();
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        QTest::qWait(10);
        EXPECT_EQ(Form->geometry(), QRect(40, 30, 900, 600)) << "run " << run;
    }
    Form->showMaximized();
    QTest::qWait(10);
    Restart();
    Form->show();
    QTest::qWait(10);
    EXPECT_TRUE(Form->isMaximized());
    Form->showNormal();
    QTest::qWait(10);
    EXPECT_EQ(Form->geometry(), QRect(40, 30, 900, 600));

    // Kept on a larger screen than this one: it comes back inside this one.
    Form->setGeometry(900, 500, 1200, 900);
    Restart();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QTest::qWait(10);
    EXPECT_TRUE(Form->screen()->availableGeometry().contains(Form->frameGeometry()))
        << Form->frameGeometry();
}

// Drawing windows open at the size the last one closed with, on the background last chosen, with
// the colliding labels framed or not as last chosen.
TEST_F(RememberedTest, DrawingWindowsOpenAsTheLastOneWasLeft) {
    drawing::TViewChoices &choices = drawing::TViewChoices::Instance();
    struct Forget {
        drawing::TViewChoices &Choices;
        ~Forget() {
            drawing::TDrawingWindow::LoadSize = nullptr;
            drawing::TDrawingWindow::SaveSize = nullptr;
            Choices.Keep = nullptr;
            Choices.SetBackground(drawing::TBackground::Dark);
            Choices.SetOverlayShown(false);
        }
    } forget{choices};
    RememberDrawingWindows(Form->Remembered());
    {
        drawing::TDrawingWindow first(std::make_shared<drawing::TDrawing>());
        EXPECT_EQ(first.size(), QSize(1000, 700));
        EXPECT_FALSE(first.mnuViewLightBackground->isChecked());
        first.resize(640, 480);
        first.mnuViewLightBackground->trigger();
        first.SetOverlay({"Overlapping labels", Qt::red, {{{0, 0}, {1, 0}, {1, 1}}}});
        EXPECT_FALSE(first.mnuViewOverlay->isChecked());
        first.mnuViewOverlay->trigger();
        first.close();
    }
    // The next run starts as a first run does until it reads what was kept.
    choices.Keep = nullptr;
    choices.SetBackground(drawing::TBackground::Dark);
    choices.SetOverlayShown(false);
    Restart();
    RememberDrawingWindows(Form->Remembered());
    EXPECT_EQ(choices.Background(), drawing::TBackground::Light);
    drawing::TDrawingWindow second(std::make_shared<drawing::TDrawing>());
    EXPECT_EQ(second.size(), QSize(640, 480));
    EXPECT_TRUE(second.mnuViewLightBackground->isChecked());
    EXPECT_TRUE(second.mnuViewOverlay->isChecked());
    EXPECT_TRUE(second.View->OverlayShown());
}

} // namespace
