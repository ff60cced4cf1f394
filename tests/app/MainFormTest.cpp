/*
 * Drives the main window the way a user would, through its menus, tool bar, keys and drops, while
 * the fixture's stubbed prompts and probed CAD provider answer and record. It covers the layout
 * and captions, scaling to a screen factor, opening CSV files through the open dialog's filter
 * entries, the status bar text, and runs that fire points into a drawing. After each action the
 * tests read back the window's state, the prompts it raised (Requests, Questions, Messages,
 * Errors, WriteErrors) and the CAD calls the probe counted. Runs are stopped from the probe's
 * OnCall hook by posting work to the event loop, so the stop reaches the window between two
 * points. Tests that need a real drawing window hold a TServerWithWindow for their whole length.
 */
#include "MainFormFixture.h"
#include "QtPrinters.h"

#include "app/MainForm.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingServer.h"
#include "drawing/render/AciColors.h"
#include "drawing/window/DrawingView.h"
#include "drawing/window/DrawingWindow.h"
#include "points/grid/AlturoFileGrid.h"
#include "settings/ColorPalette.h"
#include "settings/panel/AlturoText.h"
#include "settings/panel/BandRow.h"
#include "settings/panel/ColorPicker.h"
#include "widgets/DetailsButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPolygonF>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The text of a setting's edit or editable drop-down.
QString TextIn(const QWidget *control) {
    // Settings controls are taken to be either a QLineEdit or a QComboBox: the edit cast is tried
    // first and any other control is read as a drop-down's current text.
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    return qobject_cast<const QComboBox *>(control)->currentText();
}

// Puts a text in a setting's edit or editable drop-down without leaving it, so that the check
// made on leaving an edit stays out of what a test sees.
void TypeInto(QWidget *control, const QString &text) {
    // Same dispatch as TextIn. A QLineEdit gets setText; anything else is treated as a combo box
    // and gets setEditText, which only shows on an editable combo.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else
        qobject_cast<QComboBox *>(control)->setEditText(text);
}

// The classic items keep their captions and places; the others ("Open Recent", "Reset
// options") stand beside them, and the menus' titles carry access keys.
TEST_F(MainFormTest, MenuItemsCaptionsShortcutsAndSeparators) {
    // Expected layout of each menu, in menu bar order. Items is compared position by position, so
    // an item or separator added anywhere shifts every later pair, and the count check fails
    // first.
    const struct {
        QMenu *Menu;
        const char *Title;
        std::vector<std::pair<const char *, const char *>> Items; // caption ("-": separator), keys
    } menus[] = {
        {Form->mnuFile,
         "&File",
         {{"Open...", "Ctrl+O"},
          {"Open &Recent", ""},
          {"-", ""},
          {"Properties...", ""},
          {"Reset options", ""},
          {"-", ""},
          {"E&xit", ""}}},
        {Form->mnuEdit, "&Edit", {{"Cut", "Ctrl+X"}, {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"}}},
        {Form->mnuAutocad, "&Connect", {{"Fire points to Autocad", ""}}},
        {Form->mnuHelp, "&Help", {{"About...", ""}, {"-", ""}, {"Examples Data Folder...", ""}}},
    };
    // The bar must hold exactly the four menus of the table, in the same order, because bar[m] is
    // matched to menus[m].
    const QList<QAction *> bar = Form->menuBar()->actions();
    ASSERT_EQ(bar.size(), 4);
    for (std::size_t m = 0; m < std::size(menus); ++m) {
        EXPECT_EQ(bar[qsizetype(m)]->menu(), menus[m].Menu);
        EXPECT_EQ(menus[m].Menu->title(), menus[m].Title);
        const QList<QAction *> items = menus[m].Menu->actions();
        ASSERT_EQ(items.size(), qsizetype(menus[m].Items.size())) << menus[m].Title;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const auto &[caption, keys] = menus[m].Items[std::size_t(i)];
            // For a separator only isSeparator() is checked, not its text. In File, for example,
            // the third and sixth entries must be separators.
            if (QString(caption) == "-") {
                EXPECT_TRUE(items[i]->isSeparator()) << menus[m].Title << " " << i;
                continue;
            }
            // An empty keys string builds an empty QKeySequence, so an item listed with "" must
            // have no shortcut at all.
            EXPECT_EQ(items[i]->text(), caption);
            EXPECT_EQ(items[i]->shortcut(), QKeySequence(QString(keys)));
        }
    }
    // Both start disabled because SetUp clears QSettings before the window is made, so no recent
    // list survives from an earlier test.
    EXPECT_FALSE(Form->mnuFileProperties->isEnabled()) << "nothing to show before a load";
    EXPECT_FALSE(Form->mnuFileRecent->menuAction()->isEnabled()) << "no recent file yet";
    // F5 sits on the tool button's action, not on the menu item, so the keyboard path goes through
    // the question the tool button asks, as the keyboard test checks.
    EXPECT_EQ(Form->tbtConnectAutocad->shortcut(), QKeySequence(Qt::Key_F5));
}

// Sizes at the reference screen, factor 1: the window's default size, the tool bar's three actions
// and the separator's 5-pixel widget.
TEST_F(MainFormTest, WindowToolBarAndStatusBarAtTheReferenceScreen) {
    EXPECT_EQ(Form->windowTitle(), "Alturo");
    EXPECT_EQ(Form->size(), QSize(1000, 710));
    EXPECT_EQ(Form->centralWidget(), Form->Settings()->FPageControl);

    const QList<QAction *> tools = Form->ToolBar1->actions();
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools[0], Form->tbtOpenAlturoFile);
    EXPECT_TRUE(tools[1]->isSeparator());
    EXPECT_EQ(tools[2], Form->tbtConnectAutocad);
    EXPECT_EQ(Form->tbtOpenAlturoFile->toolTip(), "Open CSV text file...");
    EXPECT_EQ(Form->tbtConnectAutocad->toolTip(), "Fire points to Autocad...");
    // The separator's own widget is measured, so a change in separator width shows here even when
    // the buttons stay the same.
    EXPECT_EQ(Form->ToolBar1->widgetForAction(tools[1])->width(), 5);
    EXPECT_FALSE(Form->tbtOpenAlturoFile->icon().isNull());
    EXPECT_FALSE(Form->tbtConnectAutocad->icon().isNull());

    EXPECT_EQ(Form->StatusBar1->font().family(), "Tahoma");
    EXPECT_EQ(Form->StatusBar1->font().pointSize(), 9);
    EXPECT_TRUE(Form->cmdStopRun->isHidden());

    // Activating the window shows the options page.
    Form->Settings()->ShowPage(0);
    // Page 0 is shown first so the check below sees the switch that activation makes. Index 1 is
    // the options page, the one ShowPage(1) reaches in the other tests.
    Form->show();
    Form->activateWindow();
    // If the window manager never activates the window, the assertion stops the test before the
    // page check can give a misleading result.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    EXPECT_EQ(Form->Settings()->FPageControl->currentIndex(), 1);
}

TEST_F(MainFormTest, ToolBarSizesAndImageListFollowTheScaleFactor) {
    // Each case gives a screen factor with the expected button side, icon set size and least
    // status bar height. Worked: 1920/1366 ≈ 1.4056 gives 32 × 1.4056 ≈ 45 px buttons and 12 ×
    // 1.4056 ≈ 16.9, so 17 px; the icons stay at 32, below the 1.51 step the metrics test shows.
    // 2160/768 = 2.8125 gives 90 px buttons and 33.75, so 34 px.
    const struct {
        double Factor;
        int Button;
        int Images;
        int StatusBar;
    } cases[] = {
        {1.0, 32, 32, 12},          {1920.0 / 1366, 45, 32, 17}, {1440.0 / 768, 60, 48, 22},
        {2160.0 / 768, 90, 64, 34}, {4.0, 128, 128, 48},         {4.5, 144, 32, 54},
    };
    for (const auto &c : cases) {
        // The same window is rescaled case after case, so every result must depend on the new
        // factor alone and not on the scale left by the previous case.
        Form->ScaleToScreen(c.Factor);
        // The button is the tool bar's widget for the open action. The scaled side is carried by
        // its minimum size, not by its current size.
        const QWidget *button = Form->ToolBar1->widgetForAction(Form->tbtOpenAlturoFile);
        EXPECT_EQ(button->minimumSize(), QSize(c.Button, c.Button)) << c.Factor;
        EXPECT_EQ(Form->Images().Size, c.Images) << c.Factor;
        EXPECT_EQ(Form->ToolBar1->iconSize(), QSize(c.Images, c.Images)) << c.Factor;
        // The height at the reference screen, or the text's where that is more.
        const int text = Form->StatusBar1->fontMetrics().height();
        // The minimum height must reach both the scaled height and the font's line height. It must
        // also equal the scaled value or stay within 8 px of the text height. Worked: at factor 1
        // with a 14 px line, the scaled 12 is too low, so the minimum may be 14 to 21.
        EXPECT_GE(Form->StatusBar1->minimumHeight(), c.StatusBar) << c.Factor;
        EXPECT_GE(Form->StatusBar1->minimumHeight(), text) << c.Factor;
        EXPECT_TRUE(Form->StatusBar1->minimumHeight() == c.StatusBar ||
                    Form->StatusBar1->minimumHeight() < text + 8)
            << c.Factor;
    }
}

TEST_F(MainFormTest, OpenFillsTheWindowFromTheChosenFileAndLayout) {
    // Entry 3 reads the file as N,E,Z,D (plNEZD). Entry 4, used at the end, reads the same columns
    // as E,N,Z,D.
    ASSERT_TRUE(Open("five_points_nezd.csv", 3));

    // The ChooseFile stub records each request. Exactly one dialog was asked for, with the title,
    // the filter string and the preselected entry that the window passed in.
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Title, "Open csv text file.");
    EXPECT_EQ(Requests[0].Filter, TAlturoFileManager::DialogFilter);
    EXPECT_EQ(Requests[0].FilterIndex, 3);

    const QString path = QString::fromStdString(DataDir + "/five_points_nezd.csv");
    EXPECT_EQ(Form->windowTitle(), "Alturo - " + path);
    // The comparison is exact, so the leading space is part of the message.
    EXPECT_EQ(Form->StatusText(), " Total read = 5 lines successfully.");
    EXPECT_TRUE(Form->mnuFileProperties->isEnabled());

    const TAlturoText &settings = *Form->Settings();
    EXPECT_EQ(settings.FLayout, plNEZD);
    ASSERT_NE(settings.FPoints, nullptr);
    EXPECT_EQ(settings.FPoints->size(), 5u);
    // -0.75 and 16.0 are the lowest and highest elevations of the five points read. The grid check
    // in the failed-open test reads the same 16.000.
    EXPECT_DOUBLE_EQ(settings.FMinElevation, -0.75);
    EXPECT_DOUBLE_EQ(settings.FMaxElevation, 16.0);
    EXPECT_GT(settings.BandRowCount(), 0);
    EXPECT_EQ(Form->FileInfo().PointCount, 5);
    EXPECT_TRUE(Messages.empty());
    EXPECT_TRUE(Errors.empty());

    // The tool button opens the same way; the fourth filter entry reads the file as E,N,Z,D.
    Choice = TOpenDialogChoice{DataDir + "/five_points_nezd.csv", 4};
    // The tool button also goes through the ChooseFile stub, which makes a second request.
    // Rereading the same file with entry 4 swaps the layout to E,N,Z,D.
    Form->tbtOpenAlturoFile->trigger();
    EXPECT_EQ(Requests.size(), 2u);
    EXPECT_TRUE(Form->FileLoaded());
    EXPECT_EQ(Form->Settings()->FLayout, plENZD);
}

// A semicolon-separated export with a header line and comments opens through its entry; the
// status bar says that the header line was skipped.
TEST_F(MainFormTest, SemicolonEntryReadsAnExportWithAHeaderLine) {
    // Entry 7 is the semicolon entry. Three points remain after the header line and comment lines
    // are set aside.
    ASSERT_TRUE(Open("semicolon_header_nezd.csv", 7));
    EXPECT_EQ(Form->StatusText(), " Total read = 3 lines successfully, header line skipped.");
    const TAlturoText &settings = *Form->Settings();
    EXPECT_EQ(settings.FLayout, plNEZD);
    ASSERT_EQ(settings.FPoints->size(), 3u);
    // Fields are split only at semicolons, so a comma inside a description stays part of it.
    EXPECT_EQ((*settings.FPoints)[0].Description, "KERB, EDGE");
    EXPECT_DOUBLE_EQ(settings.FMinElevation, -1.25);
    EXPECT_TRUE(Messages.empty());
}

// Between semicolons a comma can only be a decimal comma: through the semicolon entries a file
// reads with decimal commas and with decimal points on an English and on a German system, and a
// number that still fails is reported with the separators expected.
TEST_F(MainFormTest, SemicolonEntryReadsDecimalCommasAndPointsInEveryRegion) {
    // QLocale::setDefault changes the locale that a default-constructed QLocale uses. Both files
    // must read the same under a decimal-point region and a decimal-comma region.
    for (const QLocale &region :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        QLocale::setDefault(region);
        for (const char *file : {"semicolon_commas_pnezd.csv", "semicolon_points_pnezd.csv"}) {
            SCOPED_TRACE(region.name().toStdString() + " " + file);
            // Entry 5 reads P,N,E,Z,D with semicolons. Each Open replaces the file read before it.
            ASSERT_TRUE(Open(file, 5));
            EXPECT_EQ(Form->StatusText(), " Total read = 3 lines successfully.");
            const TAlturoText &settings = *Form->Settings();
            ASSERT_EQ(settings.FPoints->size(), 3u);
            // Reading 1493712.408 from the comma file shows that the comma was taken as the
            // decimal separator and not as a thousands separator.
            EXPECT_DOUBLE_EQ((*settings.FPoints)[0].Northing, 1493712.408);
            EXPECT_DOUBLE_EQ((*settings.FPoints)[1].Elevation, -0.574);
            EXPECT_EQ((*settings.FPoints)[1].Description, "INVERT, IN");
        }
        Messages.clear();
        Open("semicolon_thousands_pnezd.csv", 5); // the file read before stays loaded
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_TRUE(Messages[0].second.endsWith("This line No. = 2 is not valid of CSV text "
                                                "file.\r\nThe decimal separator expected is "
                                                "\",\" or \".\".\r\n"))
            << Messages[0].second.toStdString();
    }
    // Puts the C locale back as the default, so later tests parse numbers under the locale they
    // start with.
    QLocale::setDefault(QLocale::c());
    // A rejected line goes to ShowMessage, not to ShowError, so the error list stays empty in both
    // regions.
    EXPECT_TRUE(Errors.isEmpty());
}

// The loaded file goes only once a new one has been read: a cancelled dialog, a rejected line
// or a file that cannot be read leave everything as it was, and the caption, the grid and
// File > Properties... all still describe the loaded file, as the status bar says.
TEST_F(MainFormTest, CancelledOrFailedOpenKeepsTheLoadedFile) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    // Snapshot of the loaded state: the caption, the file name, the points list pointer and the
    // band row count. The pointer must stay identical, so a failed attempt may not even rebuild
    // the list.
    const QString caption = Form->windowTitle();
    const QString file = Form->FileName();
    const TAlturoNodeList *points = Form->Settings()->FPoints;
    const int rows = Form->Settings()->BandRowCount();

    // Each attempt is named for SCOPED_TRACE. The loop then reads Choice as the attempt left it to
    // tell whether a file was actually tried.
    const std::pair<const char *, std::function<void()>> attempts[] = {
        {"cancel", [this] { Cancel(); }},
        {"rejected line", [this] { Open("bad_number_line2.csv"); }},
        {"missing file", [this] { Open("no_such_file.csv"); }},
    };
    const QString loaded = Form->StatusText();
    for (const auto &[name, attempt] : attempts) {
        SCOPED_TRACE(name);
        attempt();
        // Cancel resets Choice, so an empty path marks the cancelled case, where the status text
        // must stay as it was. A tried file gives "File not read : <tried>; still loaded :
        // <current>".
        const QString tried = QString::fromStdString(Choice ? Choice->FileName : "");
        EXPECT_EQ(Form->StatusText(),
                  Choice ? " File not read : " + tried + "; still loaded : " + Form->FileName()
                         : loaded);
        EXPECT_TRUE(Form->FileLoaded());
        EXPECT_EQ(Form->windowTitle(), caption);
        EXPECT_EQ(Form->FileName(), file);
        EXPECT_EQ(Form->Settings()->FPoints, points);
        // The grid keeps its six rows and the 16.000 cell of the five points still loaded.
        EXPECT_EQ(Form->Settings()->FGrid->RowCount(), 6);
        EXPECT_EQ(Form->Settings()->FGrid->Cells(3, 5), "    16.000");
        EXPECT_EQ(Form->Settings()->BandRowCount(), rows);
        EXPECT_TRUE(Form->mnuFileProperties->isEnabled());
    }
    // Over the three attempts, the rejected line raised one message box and the missing file one
    // error box. Cancel raised neither.
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Errors.size(), 1);

    // The loaded points still fire. The tool button asks its question once, and all five points
    // reach the probe.
    Cad.Probe->Calls.clear();
    Form->tbtConnectAutocad->trigger();
    EXPECT_EQ(Questions.size(), 1);
    EXPECT_EQ(Points(), 5);
}

TEST_F(MainFormTest, RejectedLineIsReportedInItsBoxAndNothingIsLoaded) {
    const QString path = QString::fromStdString(DataDir + "/bad_number_line2.csv");
    const struct {
        std::int32_t FilterIndex;
        TMessageKind Kind;
        QString Text;
    } cases[] = {
        {3, TMessageKind::Warning,
         "Reading file \"" + path +
             "\" error at line No. = 2.\r\nThis line No. = 2 is not valid of CSV text file.\r\n"
             "The decimal separator expected is \".\".\r\n"},
        // Three fields are too few for point number, northing, easting and elevation; the
        // layouts without a point number read them, which the box says in a paragraph of its own.
        {1, TMessageKind::Plain,
         "Error reading file \"" + path +
             "\"  is not valid of [P,N,E,Z,D]/[P,N,E,Z] CSV format.\r\n\r\nHint: line 1 reads as "
             "N,E,Z,D or E,N,Z,D; choose that file type in the open dialog."},
    };
    for (const auto &c : cases) {
        Messages.clear();
        // Open returns FileLoaded(). With nothing loaded before, a rejected file leaves none,
        // which explains the bare caption, the disabled Properties item and the "no file is
        // loaded" ending.
        EXPECT_FALSE(Open("bad_number_line2.csv", c.FilterIndex));
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].first, c.Kind);
        EXPECT_EQ(Messages[0].second, c.Text);
        EXPECT_EQ(Form->windowTitle(), "Alturo");
        EXPECT_FALSE(Form->mnuFileProperties->isEnabled());
        EXPECT_EQ(Form->StatusText(), " File not read : " + path + "; no file is loaded");
    }
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(MainFormTest, FileThatCannotBeReadGoesToTheErrorBox) {
    // The file does not exist, so the failure goes to ShowError rather than to the message box
    // that a rejected line uses.
    EXPECT_FALSE(Open("no_such_file.csv"));
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_FALSE(Errors[0].isEmpty());
    EXPECT_EQ(Form->windowTitle(), "Alturo");
    EXPECT_FALSE(Form->FileLoaded());
}

// Without a loaded file both commands do nothing. No provider object is created, and the tool
// button does not even ask its question.
TEST_F(MainFormTest, FiringBeforeAnyOpenDoesNothing) {
    Form->mnuAutocadConnect->trigger();
    Form->tbtConnectAutocad->trigger();
    EXPECT_EQ(Cad.Created, 0);
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(MainFormTest, FireWritesEveryPointAndShowsTheProgress) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    QStringList shown;
    QObject::connect(Form->StatusBar1, &QStatusBar::messageChanged,
                     [&shown](const QString &text) { shown << text; });
    // The hook runs inside each addpoint call, so it sees the window mid-run: Stop visible,
    // Running() true and the settings disabled. The flag keeps what the last point saw.
    bool stopShownDuringRun = false;
    Cad.Probe->OnCall = [&](const std::string &member) {
        if (member == "addpoint")
            stopShownDuringRun = !Form->cmdStopRun->isHidden() && Form->Running() &&
                                 !Form->centralWidget()->isEnabled();
    };

    // The trigger returns only when the run has ended, so everything below reads the window after
    // the run.
    Form->mnuAutocadConnect->trigger();

    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_TRUE(Questions.isEmpty()) << "the menu command asks nothing";
    EXPECT_EQ(Cad.Created, 1);
    EXPECT_EQ(Points(), 5);
    EXPECT_GE(Texts(), 5);
    const QString summary = "Done: 5 of 5 points written, 0 skipped after an error, 0 elevations "
                            "in no color band, 0 colliding labels.";
    // Every status message, in order: four progress steps and then the summary, with nothing else
    // shown between them.
    EXPECT_EQ(shown, QStringList({"Fire points to Autocad = 25 %", "Fire points to Autocad = 50 %",
                                  "Fire points to Autocad = 75 %", "Fire points to Autocad = 100 %",
                                  summary}));
    EXPECT_EQ(Form->StatusText(), summary);
    EXPECT_TRUE(stopShownDuringRun);
    EXPECT_FALSE(Form->Running());
    EXPECT_TRUE(Form->cmdStopRun->isHidden());
    EXPECT_TRUE(Form->centralWidget()->isEnabled());
}

// After a run the drawing window frames each colliding label (View > "Overlapping labels"), in a
// colour far from every colour a band's text can take and from either background.
TEST_F(MainFormTest, FireFramesTheCollidingLabelsInTheDrawingWindow) {
    // While the server is held, the run writes into a real drawing window, whose overlay and
    // status bar this test reads. When the test ends, the probe is in place again.
    const TServerWithWindow server(Cad);
    ASSERT_TRUE(Open("overlapping_nezd.csv"));
    EXPECT_TRUE(Form->cmdStatusDetails->isHidden()) << "no run summed up yet";
    // Rotation is typed as 0 before the run. With that setting, this file must give exactly two
    // colliding labels in the summary.
    Form->Settings()->FRotationCombo->setEditText("0");
    Form->mnuAutocadConnect->trigger();
    EXPECT_TRUE(Form->StatusText().endsWith("in no color band, 2 colliding labels."))
        << Form->StatusText().toStdString();

    drawing::TDrawingWindow *window = DrawingWindow();
    ASSERT_NE(window, nullptr);
    // The summary also where the user looks after a run, whole in the tool tips and in the box
    // that each bar's "Details..." opens, to read and copy.
    EXPECT_EQ(window->statusBar()->currentMessage(), Form->StatusText());
    EXPECT_EQ(window->statusBar()->toolTip(), Form->StatusText());
    EXPECT_EQ(Form->StatusBar1->toolTip(), Form->StatusText());
    // Both Details buttons, the drawing window's and the main window's, must open a box that holds
    // the whole summary, read-only but selectable so it can be copied.
    for (TDetailsButton *details : {window->cmdDetails, Form->cmdStatusDetails}) {
        EXPECT_FALSE(details->isHidden());
        details->click();
        ASSERT_NE(details->DetailsBox(), nullptr);
        EXPECT_TRUE(details->DetailsBox()->isVisible());
        EXPECT_EQ(details->DetailsText()->toPlainText(), Form->StatusText());
        EXPECT_TRUE(details->DetailsText()->isReadOnly());
        EXPECT_TRUE(details->DetailsText()->textInteractionFlags() & Qt::TextSelectableByMouse);
        details->DetailsBox()->close();
    }
    const drawing::TDrawingOverlay &overlay = window->View->Overlay();
    EXPECT_EQ(window->mnuViewOverlay->text(), "Overlapping labels");
    EXPECT_TRUE(window->mnuViewOverlay->isEnabled());
    ASSERT_EQ(overlay.Outlines.size(), 2u);
    // Each frame holds its label's point, the third point is in none.
    for (const auto &[frame, easting] :
         {std::pair{overlay.Outlines[0], 2000.0}, std::pair{overlay.Outlines[1], 2003.0}}) {
        QPolygonF polygon;
        for (const drawing::TPlanePoint &p : frame)
            polygon << QPointF(p.X, p.Y);
        // Frame points are taken as X = easting and Y = northing. Both colliding points lie on
        // northing 1000.
        EXPECT_TRUE(polygon.containsPoint(QPointF(easting, 1000), Qt::OddEvenFill)) << easting;
        EXPECT_FALSE(polygon.containsPoint(QPointF(2050, 1050), Qt::OddEvenFill));
    }

    // Every colour that can be on screen: both backgrounds, and the ACI colour of each palette
    // entry drawn on each background.
    std::vector<drawing::TRgb> shown;
    for (const auto background : {drawing::TBackground::Dark, drawing::TBackground::Light}) {
        shown.push_back(drawing::BackgroundColor(background));
        for (const TPaletteEntry &entry : ColorPalette)
            shown.push_back(drawing::AciColor(TAutocadAuto::ColorToAci(entry.Value), background));
    }
    // The overlay colour must be more than 128 away from each of them in straight RGB distance.
    // Worked: pure red (255,0,0) is 255 away from black but only 128 from (255,128,0), so it would
    // fail.
    for (const drawing::TRgb &colour : shown)
        EXPECT_GT(std::hypot(overlay.Color.red() - colour.R, overlay.Color.green() - colour.G,
                             overlay.Color.blue() - colour.B),
                  128)
            << int(colour.R) << "," << int(colour.G) << "," << int(colour.B);
    // The drawing is unsaved after the run. Answering Discard lets the window close without
    // waiting on a real save box.
    window->AskToSave = [](QWidget *, const QString &) { return QMessageBox::Discard; };
    window->close();
}

TEST_F(MainFormTest, ToolButtonAsksFirstAndNoWritesNothing) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));

    // Answer false makes the Confirm stub refuse. The question must be asked with FireQuestion's
    // exact text, and no CAD object may be created.
    Answer = false;
    Form->tbtConnectAutocad->trigger();
    EXPECT_EQ(Questions, QStringList{FireQuestion});
    EXPECT_EQ(Cad.Created, 0);

    Answer = true;
    Form->tbtConnectAutocad->trigger();
    EXPECT_EQ(Questions.size(), 2);
    EXPECT_EQ(Points(), 5);
}

TEST_F(MainFormTest, WriteErrorOffersRetrySkipOrStop) {
    const struct {
        TErrorChoice Choice;
        int Points;
    } cases[] = {
        {TErrorChoice::Retry, 5}, // the failed point is written again
        {TErrorChoice::Skip, 4},  // the first point is left out
        {TErrorChoice::Stop, 0},  // the run ends at the first point
    };
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    for (const auto &c : cases) {
        // Calls are cleared for each case, so Points() counts only this run. The loaded file stays
        // the same across all cases.
        Cad.Probe->Calls.clear();
        Cad.Probe->FailMember = "addtext";
        Cad.Probe->Failures = 1;
        ErrorChoice = c.Choice;
        WriteErrors.clear();

        Form->mnuAutocadConnect->trigger();

        // One failure leads to one ChooseAfterError prompt, whatever the answer, and the prompt
        // carries the provider's error text.
        EXPECT_EQ(WriteErrors.size(), 1) << int(c.Choice);
        EXPECT_TRUE(WriteErrors.value(0).contains("Key not found"));
        EXPECT_EQ(Points(), c.Points) << int(c.Choice);
        EXPECT_FALSE(Form->Running());
    }
    EXPECT_TRUE(Errors.isEmpty());

    // A stopped run stops only itself: the next one writes everything.
    Cad.Probe->Calls.clear();
    // The last case used up Failures, so this run writes all five points. A Stop answer must not
    // leave the window refusing later runs.
    Form->mnuAutocadConnect->trigger();
    EXPECT_EQ(Points(), 5);
}

TEST_F(MainFormTest, EscOrStopButtonEndsARunningJobAndBlocksOtherCommands) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    // Requests are counted after the open, so any dialog asked for during a run shows up as an
    // extra request.
    const std::size_t requests = Requests.size();

    // The same stop is made twice: once through StopRun, as the Esc shortcut would, and once by
    // clicking the Stop button.
    for (const char *how : {"Esc", "Stop"}) {
        Cad.Probe->Calls.clear();
        int createdBefore = Cad.Created;
        // At the second point the hook tries the open command and both fire commands while the run
        // is still on the stack, and all of them must be refused. The stop is posted rather than
        // called, so it arrives through the event loop, which the run must serve between points.
        Cad.Probe->OnCall = [&, how](const std::string &member) {
            if (member != "addpoint" || Points() != 2)
                return;
            // Commands that would free or change what the writer reads are refused.
            Form->mnuFileOpen->trigger();
            Form->mnuAutocadConnect->trigger();
            Form->tbtConnectAutocad->trigger();
            // The user's stop reaches the window between two points, through the event loop.
            QTimer::singleShot(0, Form.get(), [&, how] {
                if (QString(how) == "Esc")
                    Form->StopRun(); // what the Esc shortcut calls
                else
                    QTest::mouseClick(Form->cmdStopRun, Qt::LeftButton);
            });
        };

        Form->mnuAutocadConnect->trigger();

        // Exactly two points: the posted stop is handled before the third addpoint call.
        EXPECT_EQ(Points(), 2) << how;
        EXPECT_EQ(Form->StatusText(), "Stopped: 2 of 5 points written, 0 skipped after an error, "
                                      "0 elevations in no color band, 0 colliding labels.");
        EXPECT_TRUE(Form->centralWidget()->isEnabled()) << "the controls are back at once";
        EXPECT_EQ(Cad.Created, createdBefore + 1) << how << ": no second run";
        EXPECT_EQ(Requests.size(), requests) << how << ": no open during the run";
        EXPECT_FALSE(Form->Running());
        EXPECT_TRUE(Form->cmdStopRun->isHidden());
        EXPECT_TRUE(Form->mnuFileOpen->isEnabled());
        EXPECT_TRUE(Form->FileLoaded());
    }
    EXPECT_TRUE(Questions.isEmpty());
}

TEST_F(MainFormTest, EscKeyReachesTheStopCommand) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    // After the first point a real Esc key event goes to the window, so the shortcut's wiring is
    // tested and not only StopRun.
    Cad.Probe->OnCall = [&](const std::string &member) {
        if (member == "addpoint" && Points() == 1)
            QTimer::singleShot(0, Form.get(), [&] { QTest::keyClick(Form.get(), Qt::Key_Escape); });
    };
    Form->mnuAutocadConnect->trigger();
    EXPECT_EQ(Points(), 1);
}

// An open menu takes Esc to close itself: during a run that Esc also stops the run.
TEST_F(MainFormTest, EscStopsTheRunAlsoWithAMenuOpen) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    bool menuWasOpen = false;
    // Two nested posts. The first opens the File menu as a popup. The second runs once the popup
    // is up and sends Esc to it, or to the window if no popup became active.
    Cad.Probe->OnCall = [&](const std::string &member) {
        if (member != "addpoint" || Points() != 1)
            return;
        QTimer::singleShot(0, Form.get(), [&] {
            Form->mnuFile->popup(Form->mapToGlobal(QPoint(10, 10)));
            QTimer::singleShot(0, Form.get(), [&] {
                QWidget *menu = QApplication::activePopupWidget();
                menuWasOpen = menu != nullptr;
                QTest::keyClick(menu ? menu : Form.get(), Qt::Key_Escape);
            });
        });
    };
    Form->mnuAutocadConnect->trigger();
    EXPECT_TRUE(menuWasOpen);
    // Only fewer than five points is required, because the two posted steps let the run go on for
    // an unknown number of points.
    EXPECT_LT(Points(), 5);
    EXPECT_TRUE(Form->StatusText().startsWith("Stopped: ")) << Form->StatusText().toStdString();
    // The same Esc also closed the menu, so no popup is left open after the run.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MainFormTest, ClosingDuringARunStopsItAndThenCloses) {
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    int closed = 0;
    // Counting Closed shows when the close really completes, as opposed to when it was asked for.
    QObject::connect(Form.get(), &TfrmMain::Closed, [&closed] { ++closed; });
    // The close is posted from inside the run. The window must stop the run, write no further
    // point, and finish closing only after the writer has returned.
    Cad.Probe->OnCall = [&](const std::string &member) {
        if (member == "addpoint" && Points() == 1)
            QTimer::singleShot(0, Form.get(), [&] { Form->close(); });
    };
    Form->mnuAutocadConnect->trigger();
    EXPECT_EQ(Points(), 1);
    EXPECT_EQ(closed, 0) << "not while the writer is on the stack";
    // qWait lets the held-back close run once the event loop is free.
    QTest::qWait(20);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(closed, 1);
}

// Exit asks about the drawing that is not saved; Cancel there means "do not exit".
TEST_F(MainFormTest, ExitAsksAboutTheDrawingAndCancelKeepsBothWindows) {
    const TServerWithWindow server(Cad);
    Form->show();
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    Form->mnuAutocadConnect->trigger();
    const QPointer<drawing::TDrawingWindow> window = DrawingWindow();
    ASSERT_TRUE(window);
    // Starts as Cancel: the first Exit must ask once and keep both windows open and Closed unsent.
    auto answer = QMessageBox::Cancel;
    int questions = 0;
    window->AskToSave = [&](QWidget *, const QString &) {
        ++questions;
        return answer;
    };
    int closed = 0;
    QObject::connect(Form.get(), &TfrmMain::Closed, [&closed] { ++closed; });

    Form->mnuFileExit->trigger();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closed, 0);

    answer = QMessageBox::Discard;
    Form->mnuFileExit->trigger();
    EXPECT_EQ(questions, 2);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_EQ(closed, 1);
    // Deferred deletes are flushed so that the QPointer becomes null if the drawing window was
    // deleted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window) << "the drawing window closed before the main window";
}

TEST_F(MainFormTest, ErrorInACommandGoesToTheErrorBoxAndTheWindowGoesOn) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    // "abc" in the scale edit is no number. The run is refused before any CAD object is created,
    // and the error names the text.
    Form->Settings()->FScaleEdit->setText("abc");

    Form->mnuAutocadConnect->trigger();

    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains("abc")) << Errors[0].toStdString();
    EXPECT_EQ(Cad.Created, 0);
    EXPECT_FALSE(Form->Running());
    EXPECT_TRUE(Form->centralWidget()->isEnabled());

    // With a valid scale, the same window runs normally, so the refused run left no running state
    // behind.
    Form->Settings()->FScaleEdit->setText("500");
    Form->mnuAutocadConnect->trigger();
    EXPECT_EQ(Points(), 5);
}

// A setting the CAD program would refuse is refused before any CAD call, in the error box that
// names the setting by the caption shown beside its control, and its value; no drawing is
// started, so none is left modified. The focus is then on the control, on the "Options" page.
TEST_F(MainFormTest, SettingsTheDrawingCannotTakeAreRefusedBeforeAnyCadCall) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Form->Settings()->ShowPage(1);
    // Captions of the options page's visible labels, trimmed. Each refusal must name a caption the
    // user can actually see.
    const auto shownCaptions = [this] {
        QStringList captions;
        for (const QLabel *label : Form->Settings()->FOptionsTab->findChildren<QLabel *>())
            if (label->isVisible())
                captions << label->text().trimmed();
        return captions;
    };
    // Each case types one out-of-range value into one control. The message quotes the caption and
    // the value as typed: for example 86 for an oblique angle limited to -85 to 85.
    const struct {
        QWidget *Control;
        const char *Text;
        const char *Caption;
        const char *Message;
    } cases[] = {
        {Form->Settings()->FTextHeightEdit, "-1.8",
         "Text font height :", "\"Text font height :\" must be more than 0, not -1.8."},
        {Form->Settings()->FDecimalHeightEdit, "0",
         "Text font height :", "\"Text font height :\" (decimal part) must be more than 0, not 0."},
        {Form->Settings()->FScaleEdit, "0",
         "Horizontal scale 1 :", "\"Horizontal scale 1 :\" must be more than 0, not 0."},
        {Form->Settings()->FPointsLayerEdit, "a:b", "Points layer :",
         "\"Points layer :\" must be a name a drawing can hold (without \":\"), not \"a:b\"."},
        {Form->Settings()->FObliqueCombo, "86", "Text oblique angle :",
         "\"Text oblique angle :\" must lie between -85 and 85 degrees, not 86."},
        {Form->Settings()->FEveryCombo, "0",
         "Select point every :", "\"Select point every :\" must be 1 or more, not 0."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        // The good text is kept so it can be put back after the case. Otherwise later cases would
        // be refused for this control instead of their own.
        const QString good = TextIn(c.Control);
        Errors.clear();
        TypeInto(c.Control, c.Text);
        Form->Settings()->ShowPage(0); // the user fires from the "Points" page
        Form->mnuAutocadConnect->trigger();
        ASSERT_EQ(Errors.size(), 1);
        EXPECT_EQ(Errors[0], c.Message);
        EXPECT_TRUE(shownCaptions().contains(c.Caption)) << "no label shows the caption";
        // After a refusal the options page is shown, the control has focus, and it lies fully
        // inside the scroll area's viewport once its rectangle is mapped into the viewport's
        // coordinates.
        EXPECT_EQ(Form->Settings()->FPageControl->currentWidget(), Form->Settings()->FOptionsTab);
        EXPECT_EQ(QApplication::focusWidget(), c.Control);
        const QWidget *page = Form->Settings()->FOptionsScroll->viewport();
        EXPECT_TRUE(
            page->rect().contains(QRect(c.Control->mapTo(page, QPoint(0, 0)), c.Control->size())))
            << "scrolled into view";
        EXPECT_EQ(Cad.Created, 0);
        // No call reached the probe at all, so no drawing was started.
        EXPECT_TRUE(Cad.Probe->Calls.empty());
        EXPECT_FALSE(Form->Running());
        TypeInto(c.Control, good);
    }
}

// A text that is no number stops the run before it starts; the box says which control holds it,
// in a second line, and the focus is on that control.
TEST_F(MainFormTest, TextThatIsNoNumberIsShownWithTheControlThatHoldsIt) {
    ASSERT_TRUE(Open("five_points_nezd.csv"));
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    TAlturoText &panel = *Form->Settings();
    ASSERT_GE(panel.BandRowCount(), 2);
    panel.ShowPage(1);
    // Bounds are typed in the manual mode.
    QTest::mouseClick(panel.FAutoBandCheck, Qt::LeftButton, {},
                      QPoint(4, panel.FAutoBandCheck->height() / 2));
    // The click lands near the left edge, on the indicator. The assertion confirms that automatic
    // bands are off, which the band bound case needs.
    ASSERT_FALSE(panel.FAutoBandCheck->isChecked());
    // The second band row's From edit. Its message names the row by its 1-based number, color band
    // 2.
    QLineEdit *secondFrom = panel.BandRow(1).From();
    const struct {
        QWidget *Control;
        const char *Text;
        const char *Message;
    } cases[] = {
        {panel.FRotationCombo, "12a",
         "\"12a\" is an invalid float\nThe text is in \"Text rotation angle :\"."},
        {panel.FEveryCombo, "x",
         "\"x\" is an invalid integer\nThe text is in \"Select point every :\"."},
        {panel.FTextHeightEdit, "1.8mm",
         "\"1.8mm\" is an invalid float\nThe text is in \"Text font height :\"."},
        {secondFrom, "1o0",
         "\"1o0\" is an invalid float\nThe text is in \"From Elevation ≥\" of color band 2."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const QString good = TextIn(c.Control);
        Errors.clear();
        TypeInto(c.Control, QString::fromUtf8(c.Text));
        panel.ShowPage(0);
        Form->mnuAutocadConnect->trigger();
        ASSERT_EQ(Errors.size(), 1);
        // Converted from UTF-8 because the band caption in the expected text holds the ≥ sign.
        EXPECT_EQ(Errors[0], QString::fromUtf8(c.Message));
        EXPECT_EQ(Cad.Created, 0);
        EXPECT_EQ(panel.FPageControl->currentWidget(), panel.FOptionsTab);
        EXPECT_EQ(QApplication::focusWidget(), c.Control);
        TypeInto(c.Control, good);
    }
}

TEST_F(MainFormTest, FileWithoutPointsLoadsAndFiringWritesNothing) {
    // A file with no point lines still loads. Zero points give zero band rows, and a run over them
    // writes nothing and raises no error.
    ASSERT_TRUE(Open("no_points.csv"));
    EXPECT_EQ(Form->FileInfo().PointCount, 0);
    EXPECT_EQ(Form->Settings()->BandRowCount(), 0);

    Form->mnuAutocadConnect->trigger();

    EXPECT_EQ(Points(), 0);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join("\n").toStdString();
    EXPECT_FALSE(Form->Running());
}

} // namespace

namespace {

// Ctrl+O opens, F5 fires after the question, Alt+F opens the File menu, and Tab goes through
// the options page in reading order.
TEST_F(MainFormTest, KeyboardReachesTheCommandsAndEveryOption) {
    Form->show();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

    Choice = TOpenDialogChoice{DataDir + "/five_points_nezd.csv", 3};
    // Ctrl+O sent to the window must reach File > Open..., which asks the ChooseFile stub exactly
    // once.
    QTest::keyClick(Form.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(Requests.size(), 1u);
    ASSERT_TRUE(Form->FileLoaded());

    Answer = false;
    // F5 belongs to the tool button's action, so it asks the fire question, and Answer false
    // declines it.
    QTest::keyClick(Form.get(), Qt::Key_F5);
    EXPECT_EQ(Questions, QStringList{FireQuestion});
    EXPECT_EQ(Cad.Created, 0);

    QWidget *opened = nullptr;
    // Posted before Alt+F, this runs once the menu has opened. It records the active popup and
    // closes it so the test can go on.
    QTimer::singleShot(0, Form.get(), [&opened] {
        opened = QApplication::activePopupWidget();
        if (opened)
            opened->close();
    });
    QTest::keyClick(Form.get(), Qt::Key_F, Qt::AltModifier);
    QTest::qWait(1);
    EXPECT_EQ(opened, Form->mnuFile);

    // The window is activated again, since the popup took activation away.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    TAlturoText &panel = *Form->Settings();
    panel.ShowPage(1);
    // Tabbing starts from the style combo on the options page. The loop stops at Apply or after 40
    // presses, so a chain that never reaches Apply still ends.
    panel.FStyleCombo->setFocus();
    QTest::qWait(1);
    QList<QWidget *> visited{QApplication::focusWidget()};
    for (int k = 0; k < 40 && visited.last() != panel.FApplyButton; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget();
    }
    const QList<QWidget *> expected = {
        panel.FStyleCombo,        panel.FScaleEdit,         panel.FTextLayerCombo,
        panel.FPointsLayerEdit,   panel.FFontNameCombo,     panel.FTextHeightEdit,
        panel.FDecimalHeightEdit, panel.FRotationCombo,     panel.FMinusStyleCombo,
        panel.FDecimalsCombo,     panel.FDecimalPointCombo, panel.FEveryCombo,
        panel.FObliqueCombo,      panel.FOverlapsCombo,     panel.FClearanceEdit,
        panel.FAutoBandCheck,     panel.FIntervalEdit};
    ASSERT_GE(visited.size(), expected.size());
    EXPECT_EQ(visited.mid(0, expected.size()), expected);
    // Then each row's enabled controls (the bounds and layer names are disabled in automatic
    // mode: the colour pickers), then Apply.
    QList<QWidget *> rows;
    // In automatic mode each band row adds only its colour pickers, one Colors() widget per row,
    // in row order.
    for (int k = 0; k < panel.BandRowCount(); ++k)
        rows << panel.BandRow(k).Colors();
    rows << panel.FApplyButton;
    EXPECT_EQ(visited.mid(expected.size()), rows);
}

} // namespace
