// The main window on the screen it runs on: ctest runs these tests once for each screen of
// tests/app/screens (800 x 600, the 1366 x 768 reference screen, 1920 x 1080, and 1366 x 768 at
// twice the scale, as a 192-dpi screen gives it).
#include "QtPrinters.h"

#include "app/MainForm.h"
#include "app/WindowPlacement.h"
#include "drawing/Drawing.h"
#include "drawing/window/DrawingWindow.h"
#include "points/grid/AlturoFileGrid.h"
#include "points/grid/PointCellDelegate.h"
#include "settings/panel/AlturoText.h"
#include "settings/panel/BandRow.h"
#include "settings/panel/ColorPicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const std::string DataDir = ALTURO_APP_TEST_DATA;

// Where a widget lies in one of the widgets that hold it.
QRect GeometryIn(const QWidget *widget, const QWidget *holder) {
    return {widget->mapTo(holder, QPoint(0, 0)), widget->size()};
}

class ScreenTest : public ::testing::Test {
protected:
    std::unique_ptr<TfrmMain> Form = std::make_unique<TfrmMain>();

    void ShowForm() {
        Form->Prompts.ShowError = [](QWidget *, const QString &text) {
            ADD_FAILURE() << text.toStdString();
        };
        Form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        QTest::qWait(10); // the second fit, once the frame is known
    }
    QRect Available() const { return Form->screen()->availableGeometry(); }

    // Opens a file of the test data through "Open", the user choosing it in the file dialog.
    void OpenFile(const std::string &file) {
        Form->Prompts.ChooseFile = [file](QWidget *, const TOpenDialogRequest &) {
            return std::optional<TOpenDialogChoice>(TOpenDialogChoice{DataDir + "/" + file, 3});
        };
        Form->mnuFileOpen->trigger();
        ASSERT_TRUE(Form->FileLoaded());
    }

    // Opens a file (by default one of five points) from the options page, as the user does.
    void OpenFromOptionsPage(const std::string &file = "five_points_nezd.csv") {
        Form->Settings()->ShowPage(1);
        ASSERT_NO_FATAL_FAILURE(OpenFile(file));
        QTest::qWait(10);
    }

    // Scrolls the options page to a control and tells whether it is then in view: wholly, or
    // across the whole view where it is wider than that (the Apply button).
    bool ReachableOnOptionsPage(QWidget *control) const {
        QScrollArea *page = Form->Settings()->FOptionsScroll;
        const QRect r = GeometryIn(control, page->widget());
        page->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
        const QRect view = page->viewport()->rect();
        const QRect shown = GeometryIn(control, page->viewport());
        const QRect seen = shown.intersected(view);
        const bool wide = shown.width() > view.width();
        return control->isVisible() && seen.height() == shown.height() &&
               seen.width() == (wide ? view.width() : shown.width());
    }
};

TEST_F(ScreenTest, WindowLiesInsideTheAvailableArea) {
    const QSize reference(1000, 710);
    const bool fits =
        Available().width() >= reference.width() && Available().height() >= reference.height() + 40;
    ShowForm();
    EXPECT_TRUE(Available().contains(Form->frameGeometry()))
        << Form->frameGeometry() << " in " << Available();
    EXPECT_GE(Form->menuBar()->mapToGlobal(QPoint(0, 0)).y(), Available().top());
    if (fits) {
        EXPECT_EQ(Form->size(), reference);
        EXPECT_LE((Form->frameGeometry().center() - Available().center()).manhattanLength(), 2)
            << "centred";
    }
}

TEST_F(ScreenTest, EveryOptionCanBeScrolledIntoView) {
    ShowForm();
    Form->Settings()->ShowPage(1);
    QWidget *options = Form->Settings()->FOptionsClient;
    int controls = 0;
    for (QWidget *control : options->findChildren<QWidget *>()) {
        const bool input = qobject_cast<QLineEdit *>(control) != nullptr ||
                           qobject_cast<QComboBox *>(control) != nullptr ||
                           qobject_cast<QCheckBox *>(control) != nullptr ||
                           qobject_cast<QPushButton *>(control) != nullptr;
        if (!input || qobject_cast<QComboBox *>(control->parentWidget()))
            continue; // a combo box's own line edit goes with it
        ++controls;
        EXPECT_TRUE(ReachableOnOptionsPage(control))
            << control->metaObject()->className() << " " << control->geometry() << " in "
            << Form->Settings()->FOptionsScroll->viewport()->geometry();
    }
    EXPECT_GE(controls, 16);
}

// On the reference screen the whole options page is in view, band rows and all, with no scroll bar;
// on every screen the band area never scrolls across (the page does, where it must), and each
// band row's controls lie inside it, layer name and all.
TEST_F(ScreenTest, TheOptionsPageScrollsOnceAndTheBandRowsFitAcross) {
    ShowForm();
    OpenFromOptionsPage();
    TAlturoText &text = *Form->Settings();
    ASSERT_GE(text.BandRowCount(), 2);
    QScrollArea *page = text.FOptionsScroll;
    QScrollArea *bands = text.FBandScrollBox;
    EXPECT_FALSE(bands->horizontalScrollBar()->isVisible());
    const QRect bandArea = bands->viewport()->rect();
    for (int k = 0; k < text.BandRowCount(); ++k)
        for (int position = 0; position < TBandRow::ControlCount; ++position) {
            const QWidget *control = text.BandRow(k).Control(position);
            const QRect shown = GeometryIn(control, bands->viewport());
            EXPECT_GE(shown.left(), bandArea.left()) << "row " << k << " control " << position;
            EXPECT_LE(shown.right(), bandArea.right()) << "row " << k << " control " << position;
        }
    EXPECT_GE(
        text.BandRow(0).Layer()->width(),
        text.BandRow(0).Layer()->fontMetrics().horizontalAdvance(text.BandRow(0).Layer()->text()));

    if (Available().width() >= 1366 && Available().height() >= 738) {
        EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(page->verticalScrollBar()->isVisible());
        const QRect view = page->viewport()->rect();
        for (QWidget *control : text.FOptionsClient->findChildren<QWidget *>()) {
            if (!control->isVisible() || bands->viewport()->isAncestorOf(control))
                continue; // the rows are inside the band area, which scrolls down
            const QRect shown = GeometryIn(control, page->viewport());
            EXPECT_TRUE(view.contains(shown))
                << control->metaObject()->className() << " " << shown << " in " << view;
        }
    }
}

// On every screen the "AutoCad" group fits the page across, reflowed where the page is narrow:
// before a file brings band rows, the page never scrolls across; every control of the group lies
// inside the view's width, no two controls overlapping.
TEST_F(ScreenTest, TheAutoCadGroupFitsThePageAcross) {
    ShowForm();
    Form->Settings()->ShowPage(1);
    QTest::qWait(10);
    TAlturoText &text = *Form->Settings();
    QScrollArea *page = text.FOptionsScroll;
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    const QRect view = page->viewport()->rect();
    std::vector<std::pair<QWidget *, QRect>> controls;
    for (QWidget *control : text.FAutoCadGroup->findChildren<QWidget *>()) {
        if (!control->isVisible() || qobject_cast<QComboBox *>(control->parentWidget()) ||
            control->children().contains(text.FScaleEdit))
            continue; // a combo box's own line edit goes with it; the client holds them all
        const QRect r = GeometryIn(control, page->viewport());
        EXPECT_GE(r.left(), view.left()) << control->metaObject()->className() << " " << r;
        EXPECT_LE(r.right(), view.right()) << control->metaObject()->className() << " " << r;
        if (qobject_cast<QLineEdit *>(control) == nullptr &&
            qobject_cast<QComboBox *>(control) == nullptr)
            continue;
        for (const auto &[other, otherRect] : controls)
            EXPECT_FALSE(r.intersects(otherRect)) << r << " overlaps " << otherRect;
        controls.emplace_back(control, r);
    }
    EXPECT_EQ(controls.size(), 14u);
}

// The preview lies inside the window across: beside the options where there is room, else below
// them, where the page scrolls down to it.
TEST_F(ScreenTest, ThePreviewIsInsideTheWindowAcross) {
    ShowForm();
    Form->Settings()->ShowPage(1);
    QTest::qWait(10);
    TAlturoText &text = *Form->Settings();
    ASSERT_TRUE(text.FPreviewGroup->isVisible());
    QWidget *view = text.FOptionsScroll->viewport();
    const QRect preview = GeometryIn(text.FPreviewGroup, text.FOptionsClient);
    EXPECT_LE(preview.right(), view->width() - 1) << preview << " across " << view->width();
    EXPECT_TRUE(ReachableOnOptionsPage(text.FPreviewGroup));
    const QRect inWindow = GeometryIn(text.FPreviewGroup, Form.get());
    EXPECT_TRUE(Form->rect().contains(inWindow)) << inWindow << " in " << Form->rect();
}

// Every column of the point grid shows its texts whole, the descriptions too, inside the window.
TEST_F(ScreenTest, TheGridShowsEveryTextWhole) {
    ShowForm();
    ASSERT_NO_FATAL_FAILURE(OpenFile("long_descriptions_nezd.csv"));
    Form->Settings()->ShowPage(0);
    QTest::qWait(10);
    TAlturoFileGrid &grid = *Form->Settings()->FGrid;
    const QFontMetrics cell(TPointCellDelegate::CellFont());
    for (int column = 0; column < grid.ColCount(); ++column) {
        const int right = grid.columnViewportPosition(column) + grid.columnWidth(column);
        EXPECT_LE(right, grid.viewport()->width()) << "column " << column;
        for (int row = 1; row <= 3; ++row) {
            const QString text = grid.Cells(column, row).trimmed();
            EXPECT_LT(cell.horizontalAdvance(text) + TPointCellDelegate::RightMargin,
                      grid.columnWidth(column))
                << text.toStdString();
        }
    }
}

// With a file of many bands open the page still never scrolls across: where a band row does not
// fit on one line it takes two, so the preview and every row's controls lie inside the view's
// width, and no row overlaps the next. On the reference screen the rows stay on one line.
TEST_F(ScreenTest, WithManyBandsOpenThePageScrollsDownOnly) {
    ShowForm();
    OpenFromOptionsPage("many_bands_nezd.csv");
    TAlturoText &text = *Form->Settings();
    ASSERT_GE(text.BandRowCount(), 12);
    QScrollArea *page = text.FOptionsScroll;
    EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0);
    const int across = page->viewport()->width();
    const auto inView = [&](const QWidget *widget) {
        const QRect shown = GeometryIn(widget, page->viewport());
        return shown.left() >= 0 && shown.right() < across;
    };
    ASSERT_TRUE(text.FPreviewGroup->isVisible());
    EXPECT_TRUE(inView(text.FPreviewGroup)) << text.FPreviewGroup->geometry() << " in " << across;
    for (int k = 0; k < text.BandRowCount(); ++k) {
        const TBandRow &row = text.BandRow(k);
        for (int position = 0; position < TBandRow::ControlCount; ++position)
            EXPECT_TRUE(inView(row.Control(position))) << "row " << k << " control " << position
                                                       << " " << row.Control(position)->geometry();
        if (k + 1 < text.BandRowCount()) {
            EXPECT_LE(row.Extent().y(), text.BandRow(k + 1).From()->y()) << "row " << k;
        }
    }
    if (Form->logicalDpiX() == 96 && Available().width() >= 1366) {
        EXPECT_FALSE(text.BandRow(0).Wrapped());
    }
}

// A refused setting puts the focus on its control, scrolled into view with its caption, from
// wherever the page was scrolled to.
TEST_F(ScreenTest, TheFocusBringsTheControlIntoViewWithItsCaption) {
    ShowForm();
    OpenFromOptionsPage("many_bands_nezd.csv");
    TAlturoText &text = *Form->Settings();
    ASSERT_GE(text.BandRowCount(), 12);
    QScrollArea *page = text.FOptionsScroll;
    const int last = text.BandRowCount() - 1;
    for (QWidget *control :
         {static_cast<QWidget *>(text.FScaleEdit), static_cast<QWidget *>(text.FClearanceEdit),
          static_cast<QWidget *>(text.BandRow(last).Layer())}) {
        page->horizontalScrollBar()->setValue(page->horizontalScrollBar()->maximum());
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        text.FocusControl(control);
        const QLabel *caption = nullptr;
        for (const QLabel *label : text.FOptionsClient->findChildren<QLabel *>())
            if (label->buddy() == control)
                caption = label;
        ASSERT_NE(caption, nullptr) << control->metaObject()->className();
        for (const QWidget *shown :
             {static_cast<const QWidget *>(caption), static_cast<const QWidget *>(control)}) {
            const QRect r = GeometryIn(shown, page->viewport());
            EXPECT_TRUE(page->viewport()->rect().contains(r))
                << shown->metaObject()->className() << " " << r << " in "
                << page->viewport()->rect();
        }
    }
}

// The rows are built while the options page is on screen (the window shows it when activated).
TEST_F(ScreenTest, BandRowsShowAfterOpeningFromTheOptionsPage) {
    ShowForm();
    OpenFromOptionsPage();
    TAlturoText &text = *Form->Settings();
    ASSERT_GE(text.BandRowCount(), 2);

    // Row 1's picker shows its Maroon swatch in a picture of the window.
    QWidget *picker = text.BandRow(1).Colors();
    ASSERT_TRUE(ReachableOnOptionsPage(text.FBandScrollBox));
    text.FBandScrollBox->ensureWidgetVisible(picker);
    const QImage image = Form->grab().toImage();
    // The picture has the screen's device pixels.
    const qreal ratio = image.devicePixelRatio();
    const QRect area(picker->mapTo(Form.get(), QPoint(0, 0)) * ratio, picker->size() * ratio);
    int maroon = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            maroon += image.pixelColor(x, y) == QColor(128, 0, 0);
    EXPECT_GT(maroon, 50);
}

// The drawing window, at its default size or one remembered from a larger screen, can be reached
// whole: never larger than the screen leaves free with its title bar.
TEST_F(ScreenTest, DrawingWindowFitsTheAvailableArea) {
    for (const std::optional<QSize> remembered :
         {std::optional<QSize>(), std::optional(QSize(1900, 1060))}) {
        drawing::TDrawingWindow::LoadSize = [remembered] { return remembered; };
        drawing::TDrawingWindow window(std::make_shared<drawing::TDrawing>());
        drawing::TDrawingWindow::LoadSize = nullptr;
        EXPECT_LE(window.width(), Available().width());
        EXPECT_LE(window.height() + window.style()->pixelMetric(QStyle::PM_TitleBarHeight),
                  Available().height());
        if (!remembered && Available().width() >= 1000 && Available().height() >= 800) {
            EXPECT_EQ(window.size(), QSize(1000, 700));
        }
    }
}

// The drawing window a run opens leaves the main window's status bar, where the run's summary
// is, in sight; it lies inside the available area.
TEST_F(ScreenTest, TheDrawingWindowOfARunLeavesTheStatusBarInSight) {
    drawing::TDrawingWindow::RegisterServer();
    ShowForm();
    OpenFromOptionsPage();
    Form->mnuAutocadConnect->trigger();
    drawing::TDrawingWindow *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<drawing::TDrawingWindow *>(top); found && found->isVisible())
            window = found;
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTest::qWait(10);
    const QRect bar(Form->StatusBar1->mapToGlobal(QPoint(0, 0)), Form->StatusBar1->size());
    EXPECT_FALSE(window->frameGeometry().intersects(bar))
        << window->frameGeometry() << " covers " << bar;
    EXPECT_TRUE(Available().contains(window->frameGeometry()))
        << window->frameGeometry() << " in " << Available();
    EXPECT_GE(window->height(), 300) << "a drawing window too low to show a drawing";
    window->AskToSave = [](QWidget *, const QString &) { return QMessageBox::Discard; };
    window->close();
}

// Beside the owner where the screen holds the window whole there, else above what is kept, else
// below it, shortened to the room; nothing where even the least height has no room.
TEST(WindowPlacement, ANewWindowLeavesWhatIsKeptUncovered) {
    const QRect screen(0, 0, 1366, 738);
    const struct {
        const char *Name;
        QSize Size;
        QRect Owner, Kept;
        std::optional<QRect> Placed;
    } cases[] = {
        {"beside, right", {500, 700}, {0, 0, 800, 700}, {0, 680, 800, 20}, QRect(800, 0, 500, 700)},
        {"beside, left",
         {500, 700},
         {700, 10, 600, 700},
         {700, 690, 600, 20},
         QRect(200, 10, 500, 700)},
        {"above, whole",
         {1000, 600},
         {183, 14, 1000, 710},
         {183, 700, 1000, 24},
         QRect(183, 100, 1000, 600)},
        {"above, shortened",
         {1000, 725},
         {183, 14, 1000, 710},
         {183, 700, 1000, 24},
         QRect(183, 0, 1000, 700)},
        {"below",
         {1000, 600},
         {183, 0, 1000, 120},
         {183, 100, 1000, 20},
         QRect(183, 120, 1000, 600)},
        {"no room", {1000, 725}, {0, 0, 1366, 738}, {0, 350, 1366, 20}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PlaceClearOf(c.Size, c.Owner, c.Kept, screen, 400), c.Placed);
    }
}

} // namespace
