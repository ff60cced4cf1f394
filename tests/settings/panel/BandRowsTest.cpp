/*
 * Tests the band rows of the Alturo text panel. Loading points fills the point grid and lays out
 * one row of from, to, layer-name and colour controls per elevation band, and ReadSettings copies
 * those rows back into FBands. Each test drives the panel either through the PanelTest fixture
 * (Load, Row, Retype, ShowActive) or through direct calls such as ApplyButtonClick,
 * AutoBandCheckClick and LayoutBandRows, and then compares widget texts, enabled states and
 * geometry. The later tests show the panel on screen and check four things: rows are visible,
 * every row can be reached by scrolling, the wheel scrolls past unfocused combo boxes, and rows
 * wrap onto two lines when the band area is narrow.
 */
#include "PanelFixture.h"

#include "points/FormatSettings.h"
#include "points/grid/AlturoFileGrid.h"
#include "settings/panel/ColorPicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

// Three points between 100.2 and 103.7. At the default interval the tests expect two rows,
// starting at 100.0 and 105.0.
const TAlturoNodeList TwoBands = PointsAt({100.2, 103.7, 101.0});
// Elevations 0 to 104 at the default interval of 5: 21 bands.
const TAlturoNodeList TwentyOneBands = PointsAt({0.0, 104.0});

// Gathers a row's four visible texts in control order, so one expectation can compare a whole row.
QStringList Texts(const TBandRow &row) {
    return {row.From()->text(), row.To()->text(), row.Layer()->text(), row.Colors()->currentText()};
}

} // namespace

TEST_F(PanelTest, LoadingFillsTheRowsFromTheBands) {
    Load(TwoBands);

    // Loading brings the options tab to the front.
    EXPECT_EQ(text.FPageControl->currentWidget(), text.FOptionsTab);
    // Three points give four grid rows, and the empty file below gives one, so the grid holds one
    // row per point plus a single extra row.
    EXPECT_EQ(text.FGrid->RowCount(), 4);
    ASSERT_EQ(text.BandRowCount(), 2);
    EXPECT_EQ(text.FBandCount, 2);
    // Bounds show one decimal, and each To is the next band's start less one step of that decimal:
    // 105.0 becomes 104.9.
    EXPECT_EQ(Texts(Row(0)),
              QStringList({"100.0", "104.9", "Elevation 100.0 to 104.9 m.", "Black"}));
    EXPECT_EQ(Texts(Row(1)),
              QStringList({"105.0", "109.9", "Elevation 105.0 to 109.9 m.", "Maroon"}));
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(Row(k).From()->isEnabled());
        EXPECT_FALSE(Row(k).To()->isEnabled());
        EXPECT_FALSE(Row(k).Layer()->isEnabled());
        // Every colour picker offers the same 22 entries.
        EXPECT_EQ(Row(k).Colors()->count(), 22);
    }
    // In automatic mode the bounds are read-only and the interval is what the user edits.
    EXPECT_TRUE(text.FIntervalEdit->isEnabled());

    // ReadSettings converts the row texts back into numbers, colour values and layer names in
    // FBands.
    text.ReadSettings();
    EXPECT_EQ(text.FBands[1].Color, 0x000080u);
    EXPECT_DOUBLE_EQ(text.FBands[1].FromElevation, 105.0);
    EXPECT_DOUBLE_EQ(text.FBands[1].ToElevation, 109.9);
    EXPECT_EQ(text.FBands[1].LayerName, u"Elevation 105.0 to 109.9 m.");
}

TEST_F(PanelTest, TheHighestElevationOnABandEdgeHasARow) {
    const TAlturoNodeList edge = PointsAt({12.0, 19.96, 20.0});
    Load(edge);
    ASSERT_EQ(text.BandRowCount(), 3);
    // A band whose start equals the highest elevation still gets its own row. Its bounds are
    // padded with a leading space to five characters.
    EXPECT_EQ(Texts(Row(2)), QStringList({" 20.0", " 24.9", "Elevation 20.0 to 24.9 m.", "Green"}));
}

// A user whose locale writes decimal commas: the default heights must read back as well.
TEST(PanelLocale, DecimalCommaReachesTheGridTheRowsAndTheReadBack) {
    // The German default must be in force while the panel is constructed, because the panel takes
    // its separator then. Restoring the C locale straight away shows the comma stays with the
    // panel and keeps it out of later tests.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QWidget host;
    TAlturoText text(&host, 1.0);
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(text.FormatSettings.DecimalSeparator, ",");
    EXPECT_EQ(text.FTextHeightEdit->text(), "1,8");

    text.FPoints = &TwoBands;
    text.RefreshPoints();
    // The grid cells use the same comma separator as the rows.
    EXPECT_EQ(text.FGrid->Cells(1, 1), "  1001,000");
    EXPECT_EQ(Texts(text.BandRow(0)),
              QStringList({"100,0", "104,9", "Elevation 100,0 to 104,9 m.", "Black"}));
    text.ReadSettings();
    // The comma text "1,8" reads back as 1.8, so parsing follows the panel's separator.
    EXPECT_DOUBLE_EQ(text.FTextHeight, 1.8);
    EXPECT_DOUBLE_EQ(text.FDecimalTextHeight, 1.2);
    EXPECT_DOUBLE_EQ(text.FBands[0].ToElevation, 104.9);
}

TEST_F(PanelTest, BoundsArePaddedToFiveCharactersAndNamesAreNot) {
    const TAlturoNodeList low = PointsAt({5.0, 7.0});
    Load(low);
    ASSERT_EQ(text.BandRowCount(), 1);
    // With one decimal, "5.0" is padded to five characters, but the layer name uses the unpadded
    // "5.0".
    EXPECT_EQ(Texts(Row(0)), QStringList({"  5.0", "  9.9", "Elevation 5.0 to 9.9 m.", "Black"}));

    // Index 2 of the decimals combo gives three decimals, so the next load shows "5.000" and To
    // becomes 9.999, one step of the third decimal below 10.
    text.FDecimalsCombo->setCurrentIndex(2);
    Load(low);
    EXPECT_EQ(Row(0).From()->text(), "5.000");
    EXPECT_EQ(Row(0).Layer()->text(), "Elevation 5.000 to 9.999 m.");
}

TEST_F(PanelTest, TextLayerModeSwitchesTheLayerNames) {
    Load(TwoBands);
    // Index 0 of the text-layer combo puts every row on the single layer "AlturoText". Index 1
    // brings back one name per band.
    text.FTextLayerCombo->setCurrentIndex(0);
    EXPECT_EQ(Row(0).Layer()->text(), "AlturoText");
    EXPECT_EQ(Row(1).Layer()->text(), "AlturoText");
    text.FTextLayerCombo->setCurrentIndex(1);
    EXPECT_EQ(Row(1).Layer()->text(), "Elevation 105.0 to 109.9 m.");

    text.FTextLayerCombo->setCurrentIndex(0);
    text.ReadSettings();
    // Single-layer mode reads back as FMultipleLayers 0.
    EXPECT_EQ(text.FMultipleLayers, 0);
    EXPECT_EQ(text.FBands[0].LayerName, u"AlturoText");

    // Loading in single-layer mode shows the one layer from the start.
    Load(TwoBands);
    EXPECT_EQ(Row(0).Layer()->text(), "AlturoText");
}

TEST_F(PanelTest, ManualModeLetsTheUserTypeBoundsThatRelabelTheRow) {
    Load(TwoBands);
    ShowActive();
    // The click lands four pixels in from the left, at mid height, so it hits the box itself.
    // Unchecking it switches the rows to manual bounds.
    QTest::mouseClick(text.FAutoBandCheck, Qt::LeftButton, {},
                      QPoint(4, text.FAutoBandCheck->height() / 2));
    ASSERT_FALSE(text.FAutoBandCheck->isChecked());
    EXPECT_TRUE(Row(0).From()->isEnabled());
    EXPECT_TRUE(Row(0).To()->isEnabled());
    EXPECT_FALSE(text.FIntervalEdit->isEnabled());
    EXPECT_EQ(Row(0).From()->text(), "100.0") << "texts stay as they are";

    Retype(Row(0).From(), "101");
    // The typed text goes into the layer name exactly as entered: "101", not "101.0".
    EXPECT_EQ(Row(0).Layer()->text(), "Elevation 101 to 104.9 m.");
    text.ReadSettings();
    EXPECT_DOUBLE_EQ(text.FBands[0].FromElevation, 101.0);

    Retype(Row(0).To(), "x");
    // Leaving an unparsable To with Tab shows one message box and keeps the focus in the field.
    // ReadSettings then raises EConvertError on the same text.
    QTest::keyClick(Row(0).To(), Qt::Key_Tab);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Message, "\"x\" is not valid number. Please input number again.");
    EXPECT_TRUE(Row(0).To()->hasFocus());
    EXPECT_THROW(text.ReadSettings(), EConvertError);
}

TEST_F(PanelTest, ManualBoundsKeepTheOneTextLayerInSingleLayerMode) {
    Load(TwoBands);
    ShowActive();
    QTest::mouseClick(text.FAutoBandCheck, Qt::LeftButton, {},
                      QPoint(4, text.FAutoBandCheck->height() / 2));
    text.FTextLayerCombo->setCurrentIndex(0);
    Retype(Row(0).From(), "101");
    EXPECT_EQ(Row(0).Layer()->text(), "AlturoText") << "the only text layer the run creates";
    text.ReadSettings();
    EXPECT_EQ(text.FBands[0].LayerName, u"AlturoText");
    EXPECT_DOUBLE_EQ(text.FBands[0].FromElevation, 101.0);
}

TEST_F(PanelTest, LoadingWithTheBoxUncheckedKeepsThePlaceholderBounds) {
    // Unchecking before the load leaves every row with the placeholder bounds 1000.100 and
    // 1005.100, editable.
    text.FAutoBandCheck->setChecked(false);
    Load(TwoBands);
    for (int k = 0; k < text.BandRowCount(); ++k) {
        EXPECT_EQ(Row(k).From()->text(), "1000.100");
        EXPECT_EQ(Row(k).To()->text(), "1005.100");
        EXPECT_TRUE(Row(k).From()->isEnabled());
    }
}

TEST_F(PanelTest, EachRowStartsWithItsOwnColour) {
    Load(TwentyOneBands);
    // Colours follow the row index: row 0 is Black, row 7 is Red, row 18 is None and row 19 is
    // Default. Row 20 has no selection and reads back as 0.
    ASSERT_EQ(text.BandRowCount(), 21);
    const std::pair<int, const char *> expected[] = {{0, "Black"},  {6, "Teal"},  {7, "Red"},
                                                     {13, "White"}, {18, "None"}, {19, "Default"}};
    for (const auto &[k, name] : expected)
        EXPECT_EQ(Row(k).Colors()->currentText(), name) << "row " << k;
    EXPECT_EQ(Row(20).Colors()->currentIndex(), -1);

    text.ReadSettings();
    EXPECT_EQ(text.FBands[7].Color, 0x0000FFu);
    EXPECT_EQ(text.FBands[19].Color, clDefault);
    EXPECT_EQ(text.FBands[20].Color, 0u);

    // A choice of the user's goes when the rows are laid out again.
    Row(3).Colors()->setCurrentIndex(12);
    text.ReadSettings();
    EXPECT_EQ(text.FBands[3].Color, 0xFF0000u);
    text.LayoutBandRows();
    EXPECT_EQ(Row(3).Colors()->currentText(), "Olive");

    const QModelIndex first = Row(0).Colors()->model()->index(0, 0);
    // Picker items are sized to TColorPicker::ItemHeight through the size-hint role.
    EXPECT_EQ(first.data(Qt::SizeHintRole).toSize().height(), TColorPicker::ItemHeight);
}

TEST_F(PanelTest, ApplyRebuildsTheRowsAtTheNewInterval) {
    Load(TwoBands);
    ShowActive();
    Retype(text.FIntervalEdit, "2");
    // A real click on Apply after typing an interval of 2 rebuilds the rows for the new interval.
    QTest::mouseClick(text.FApplyButton, Qt::LeftButton);

    // s = 100, e = 104 + 2: three bands of two metres.
    ASSERT_EQ(text.BandRowCount(), 3);
    EXPECT_EQ(text.FBandCount, 3);
    EXPECT_EQ(Texts(Row(2)),
              QStringList({"104.0", "105.9", "Elevation 104.0 to 105.9 m.", "Green"}));
    // The controls are enabled as the mode says, as after a load.
    EXPECT_FALSE(Row(2).Layer()->isEnabled());
    EXPECT_FALSE(Row(2).From()->isEnabled());
    // Apply disables itself until the interval text changes again. Typing "5" enables it.
    EXPECT_FALSE(text.FApplyButton->isEnabled());

    QTest::keyClicks(text.FIntervalEdit, "5");
    EXPECT_TRUE(text.FApplyButton->isEnabled());
}

TEST_F(PanelTest, ApplyFollowsTheBandModeAndTheTextLayerMode) {
    Load(TwoBands);
    // click() toggles the box through its click handler, as a user would, leaving the bounds
    // manual.
    text.FAutoBandCheck->click(); // manual bounds
    text.FTextLayerCombo->setCurrentIndex(0);
    text.FIntervalEdit->setText("2");
    text.ApplyButtonClick();

    ASSERT_EQ(text.BandRowCount(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_TRUE(Row(k).From()->isEnabled()) << k;
        EXPECT_TRUE(Row(k).To()->isEnabled()) << k;
        EXPECT_FALSE(Row(k).Layer()->isEnabled()) << k;
        // A single text layer is the only one a run creates: no row may name another.
        EXPECT_EQ(Row(k).Layer()->text(), "AlturoText") << k;
    }
    // With an interval of 2 the second band starts at 102.0.
    EXPECT_EQ(Row(1).From()->text(), "102.0");
    text.ReadSettings();
    EXPECT_EQ(text.FBands[2].LayerName, u"AlturoText");
}

TEST_F(PanelTest, HandlerErrorsGoToTheErrorHandlerAndLeaveTheRows) {
    Load(TwoBands);
    ShowActive();
    // Neither a non-number nor zero may change the rows or the bands. Each click reports exactly
    // one error to the fixture's collector, which is cleared for every interval.
    for (const char *interval : {"abc", "0"}) {
        SCOPED_TRACE(interval);
        errors.clear();
        text.FIntervalEdit->setText(interval);
        QTest::mouseClick(text.FApplyButton, Qt::LeftButton);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(text.BandRowCount(), 2);
        EXPECT_EQ(text.FBands.size(), 2u);
    }
    // Because the collector is cleared each pass, errors[0] comes from the last interval tried,
    // "0".
    EXPECT_EQ(errors[0], "Color band interval can not be zero or less than zero.");
    // Called directly, the handler throws EBandIntervalError. The clicked path above hands that
    // error to the error handler instead.
    EXPECT_THROW(text.ApplyButtonClick(), EBandIntervalError);
}

// The check box regenerates the bands but keeps the rows: nothing may read past either list.
TEST_F(PanelTest, CheckBoxRegeneratingFewerOrMoreBandsKeepsRowsAndBandsInStep) {
    Load(TwentyOneBands);
    // Points from 0 to 104 at an interval of 50 give bands from 0, 50 and 100, while the 21 rows
    // stay.
    text.FIntervalEdit->setText("50"); // three bands for 21 rows
    text.AutoBandCheckClick();
    ASSERT_EQ(text.FBands.size(), 3u);
    EXPECT_EQ(text.BandRowCount(), 21);
    // FBandCount follows the new band count, 3, not the 21 rows.
    EXPECT_EQ(text.FBandCount, 3);
    EXPECT_EQ(Row(2).From()->text(), "100.0");
    EXPECT_EQ(Row(3).From()->text(), " 15.0") << "a row without a band keeps its texts";
    EXPECT_FALSE(Row(3).From()->isEnabled());
    text.FTextLayerCombo->setCurrentIndex(0);
    // Switching the text layer to single and back to multiple renames only the rows that have a
    // band. Row 3 has none and keeps "AlturoText".
    text.FTextLayerCombo->setCurrentIndex(1);
    EXPECT_EQ(Row(3).Layer()->text(), "AlturoText");
    text.ReadSettings();
    EXPECT_EQ(text.FBands[2].LayerName, u"Elevation 100.0 to 149.9 m.");

    Load(TwoBands);
    // Points from 100.2 to 103.7 at an interval of 1 give five bands for two rows. FBandCount
    // stays at the row count, 2.
    text.FIntervalEdit->setText("1"); // five bands for two rows
    text.AutoBandCheckClick();
    ASSERT_EQ(text.FBands.size(), 5u);
    EXPECT_EQ(text.FBandCount, 2);
    text.ReadSettings();
    EXPECT_EQ(text.FBands[1].ToElevation, 101.9);
    // ReadSettings reads only as many bands as there are rows, so bands 2 to 4 keep their
    // generated values.
    EXPECT_EQ(text.FBands[4].Color, 0u) << "bands without a row are not read back";
}

// The pitch at the reference screen, or where the controls are taller than that, their height: rows
// never overlap.
TEST_F(PanelTest, RowPitchFollowsTheScaleFactor) {
    // The first row sits at y = 4. Each scale factor has its own pitch, 23 at factor 1.0 and 46 at
    // 3.5, but it grows to the row's height plus one where the controls are taller.
    for (const auto &[factor, pitch] : {std::pair{1.0, 23}, {1.5, 28}, {2.0, 32}, {3.5, 46}}) {
        SCOPED_TRACE(factor);
        QWidget host;
        TAlturoText scaled(&host, factor);
        scaled.FPoints = &TwoBands;
        scaled.RefreshPoints();
        scaled.LayoutBandRows();
        ASSERT_EQ(scaled.BandRowCount(), 2);
        const TBandRow &first = scaled.BandRow(0);
        EXPECT_EQ(first.From()->y(), 4);
        EXPECT_EQ(scaled.BandRow(1).From()->y() - first.From()->y(),
                  std::max(pitch, first.Height() + 1));
        // The first row's bottom extent lies above the second row's layer edit.
        EXPECT_LT(first.Extent().y(), scaled.BandRow(1).Layer()->y());
    }
}

TEST_F(PanelTest, RowControlsStandInOrderWithTheLayerNameSetApart) {
    Load(TwoBands);
    const TBandRow &row = Row(1);
    for (int position = 1; position < TBandRow::ControlCount; ++position) {
        const QWidget *previous = row.Control(position - 1);
        // Controls sit 4 pixels apart, except for an 8-pixel gap before the layer edit.
        const int gap = position == TBandRow::LayerEdit ? 8 : 4;
        EXPECT_EQ(row.Control(position)->x(), previous->x() + previous->width() + gap)
            << "position " << position;
        EXPECT_EQ(row.Control(position)->y(), row.Control(0)->y());
    }
    // The layer name reaches across the band area (less its margin), never narrower than a name.
    EXPECT_EQ(row.Layer()->geometry().right() + 1 + 4, text.FBandScrollBox->widget()->width());
    EXPECT_GT(row.Layer()->width(),
              row.Layer()->fontMetrics().horizontalAdvance(row.Layer()->text()));
    EXPECT_EQ(row.Colors()->width(), TColorPicker::PickerWidth);
}

TEST_F(PanelTest, AnEmptyFileShowsAnEmptyGridAndNoRows) {
    const TAlturoNodeList none;
    Load(none);
    // With no points the grid keeps a single row.
    EXPECT_EQ(text.FGrid->RowCount(), 1);
    EXPECT_EQ(text.BandRowCount(), 0);
    EXPECT_EQ(text.FBandCount, 0);
    EXPECT_NO_THROW(text.ReadSettings());
}

TEST_F(PanelTest, ClearForgetsThePointsAndTheRows) {
    {
        // The list lives only in this block, so every check after it runs on a panel whose list
        // has been destroyed.
        const TAlturoNodeList freed = PointsAt({100.2, 103.7});
        Load(freed);
        text.Clear();
    }
    EXPECT_EQ(text.FPoints, nullptr);
    EXPECT_EQ(text.FGrid->Points, nullptr);
    // After Clear the grid falls back to TAlturoFileGrid::BlankRowCount empty rows.
    EXPECT_EQ(text.FGrid->RowCount(), TAlturoFileGrid::BlankRowCount);
    EXPECT_EQ(text.FGrid->Cells(0, 1), "");
    EXPECT_EQ(text.BandRowCount(), 0);
    EXPECT_TRUE(text.FBands.empty());
    EXPECT_EQ(text.FBandCount, 0);
    text.FGrid->grab(); // draws without touching the freed list
    EXPECT_NO_THROW(text.ReadSettings());
}

namespace {

// Scrolls the band area until the whole control is in view, as a user would.
void ScrollTo(const TAlturoText &text, const QWidget *control) {
    // The control's rectangle is taken in the coordinates of the widget inside the scroll area.
    // The margins are half its size plus one, so ensureVisible brings the whole control into view,
    // not just its centre.
    const QRect r(control->mapTo(text.FBandScrollBox->widget(), QPoint(0, 0)), control->size());
    text.FBandScrollBox->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1,
                                       r.height() / 2 + 1);
}

// What the user sees of a band row: every control shown and, once scrolled to, wholly inside
// the scroll box's viewport.
void ExpectRowSeen(const TAlturoText &text, int k) {
    const TBandRow &row = text.BandRow(k);
    QWidget *viewport = text.FBandScrollBox->viewport();
    for (int position = 0; position < TBandRow::ControlCount; ++position) {
        QWidget *control = row.Control(position);
        EXPECT_TRUE(control->isVisible()) << "row " << k << " control " << position;
        ScrollTo(text, control);
        const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << "row " << k << " control " << position;
    }
}

// Pixels of a palette colour in the picture of a row's colour picker, as the screen shows it.
int SwatchPixels(const TAlturoText &text, int k, QColor colour) {
    QWidget *picker = text.BandRow(k).Colors();
    ScrollTo(text, picker);
    QWidget *window = text.FPageControl->window();
    // The whole window is grabbed, so the picture shows what is actually painted, clipping by the
    // viewport included.
    const QImage image = window->grab().toImage();
    const QRect area(picker->mapTo(window, QPoint(0, 0)), picker->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

// Rows built while the options page is on screen are shown: hidden, they would leave the band
// area nothing but its scroll bars.
TEST_F(PanelTest, RowsShowOnTheOptionsPageAfterLoadApplyAndModeChanges) {
    // The options page is shown before anything is loaded, so every row below is built while the
    // page is on screen.
    text.ShowPage(1);
    ShowActive();
    const QColor maroon(128, 0, 0);

    Load(TwoBands);
    ASSERT_EQ(text.BandRowCount(), 2);
    ExpectRowSeen(text, 0);
    ExpectRowSeen(text, 1);
    // More than 50 exact maroon pixels show that the swatch of row 1 is really painted.
    EXPECT_GT(SwatchPixels(text, 1, maroon), 50) << "the Maroon swatch of row 1 is on screen";

    text.FIntervalEdit->setText("2");
    QTest::mouseClick(text.FApplyButton, Qt::LeftButton);
    ASSERT_EQ(text.BandRowCount(), 3);
    for (int k = 0; k < 3; ++k)
        ExpectRowSeen(text, k);
    EXPECT_GT(SwatchPixels(text, 1, maroon), 50);

    // Two clicks leave the mode automatic again. The mode changes in between must not hide rows
    // that already exist.
    text.FAutoBandCheck->click();
    text.FTextLayerCombo->setCurrentIndex(0);
    text.FIntervalEdit->setText("5");
    text.FAutoBandCheck->click();
    for (int k = 0; k < 3; ++k)
        ExpectRowSeen(text, k);
}

TEST_F(PanelTest, FiftyRowsAreAllReachableByScrolling) {
    text.ShowPage(1);
    ShowActive();
    const TAlturoNodeList fifty = PointsAt({0.0, 249.0});
    Load(fifty);
    // Points from 0 to 249 give 50 rows. The first two, a middle one and the last two are checked.
    ASSERT_EQ(text.BandRowCount(), 50);
    for (int k : {0, 1, 25, 48, 49})
        ExpectRowSeen(text, k);
    // Reaching the last rows must have moved the scroll bar off zero.
    EXPECT_GT(text.FBandScrollBox->verticalScrollBar()->value(), 0);
}

namespace {

void TurnWheel(QWidget *over, int delta) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    // The event goes to the middle of the widget. The angle delta is vertical only, so -120 is one
    // notch of the wheel scrolling down.
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &event);
}

} // namespace

// Scrolling the page over a combo box must not change what it shows, unless the user has put
// the focus into it.
TEST_F(PanelTest, WheelOverAnUnfocusedComboBoxScrollsInsteadOfChangingIt) {
    text.ShowPage(1);
    ShowActive();
    const TAlturoNodeList fifty = PointsAt({0.0, 249.0});
    Load(fifty);
    // Giving the focus to the scale edit leaves every combo box under test unfocused.
    text.FScaleEdit->setFocus();
    QScrollBar *rows = text.FBandScrollBox->verticalScrollBar();
    ASSERT_EQ(rows->value(), 0);

    TColorPicker *picker = Row(2).Colors();
    for (QComboBox *combo : {text.FEveryCombo, text.FDecimalsCombo, text.FRotationCombo,
                             static_cast<QComboBox *>(picker)}) {
        const int before = combo->currentIndex();
        TurnWheel(combo, -120);
        EXPECT_EQ(combo->currentIndex(), before) << combo->currentText().toStdString();
        // Strong focus, not wheel focus, so turning the wheel neither gives the box the focus nor
        // changes its choice.
        EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    }
    // The wheel event ignored by the picker reaches the band scroll area, which moves.
    EXPECT_GT(rows->value(), 0) << "the wheel over a row's picker scrolls the rows";

    text.FEveryCombo->setFocus();
    TurnWheel(text.FEveryCombo, -120);
    // Once focused, the box takes the same notch and changes its choice.
    EXPECT_EQ(text.FEveryCombo->currentText(), "2") << "a focused combo box takes the wheel";
}

// Where the band area is too narrow for a row on one line, the colour and the layer name take a
// second line below the bounds, at the row's left edge, and the rows move apart; widened again,
// every control is back where it stood.
TEST_F(PanelTest, RowsTakeTwoLinesWhereOneIsTooWide) {
    text.ShowPage(1);
    ShowActive();
    Load(TwentyOneBands);
    // The short wait lets pending layout events run before the geometries are recorded.
    QTest::qWait(10);
    const auto places = [this] {
        std::vector<QRect> geometries;
        for (int k = 0; k < text.BandRowCount(); ++k)
            for (int position = 0; position < TBandRow::ControlCount; ++position)
                geometries.push_back(Row(k).Control(position)->geometry());
        return geometries;
    };
    const std::vector<QRect> oneLine = places();
    EXPECT_FALSE(Row(0).Wrapped());

    // At 520 pixels wide a row no longer fits on one line, so every row must wrap.
    host.resize(520, 700);
    QTest::qWait(10);
    QWidget *box = text.FBandScrollBox->widget();
    EXPECT_LE(box->width(), text.FBandScrollBox->viewport()->width());
    for (int k = 0; k < text.BandRowCount(); ++k) {
        const TBandRow &row = Row(k);
        ASSERT_TRUE(row.Wrapped()) << "row " << k;
        // On the second line the colour label starts at the row's left edge, level with the From
        // label.
        EXPECT_EQ(row.Control(TBandRow::ColorLabel)->x(), row.Control(TBandRow::FromLabel)->x());
        EXPECT_GT(row.Colors()->y(), row.To()->geometry().bottom()) << "row " << k;
        EXPECT_EQ(row.Layer()->geometry().right() + 1 + 4, box->width()) << "row " << k;
        if (k > 0) {
            // Each row starts below the extent of the row above, so wrapped rows do not overlap.
            EXPECT_LT(Row(k - 1).Extent().y(), row.From()->y()) << "row " << k;
        }
    }
    ExpectRowSeen(text, 20);

    host.resize(1366, 700);
    QTest::qWait(10);
    // Widened again, every control of every row is back at exactly its one-line geometry.
    EXPECT_EQ(places(), oneLine);
}
