/*
 * Drives the text panel through its widgets. It checks the defaults and hints of each control, the
 * placement and tab order of the option controls, how ReadSettings turns control texts into the
 * panel's settings fields, and how the style combo enables or disables controls. It also covers
 * the checks made when a number edit loses the focus, page switching, and scrolling a control into
 * view. The PanelTest fixture supplies the panel as text, its host window, and the boxes and
 * errors lists that collect the message boxes and errors the panel raises.
 */
#include "PanelFixture.h"

#include "points/FormatSettings.h"
#include "points/grid/AlturoFileGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Expected start state of one combo box: its item count, first item text and shown text. The combo
// is reached through a pointer to member, so one loop can check every combo.
struct ComboDefault {
    const char *Name;
    QComboBox *TAlturoText::*Combo;
    int Items;
    const char *First;
    const char *Shown;
};

// The caption among the client's labels that reads the given text, or null.
const QLabel *CaptionReading(const QWidget *client, const QString &caption) {
    // Matches the text exactly, so a caption must be given with its colon and spacing as
    // displayed; the first matching label wins.
    for (const QLabel *label : client->findChildren<QLabel *>())
        if (label->text() == caption)
            return label;
    return nullptr;
}

} // namespace

// Every combo is editable but inserts nothing typed. Several start on an item other than the
// first: rotation lists -45 to 45 in whole degrees, 91 items, and shows 45, its last.
TEST_F(PanelTest, StartsOnThePointsPageWithEveryOptionAtItsDefault) {
    EXPECT_EQ(text.FPageControl->currentWidget(), text.FPointsTab);
    EXPECT_EQ(text.FPageControl->tabText(0), "Points");
    EXPECT_EQ(text.FPageControl->tabText(1), "Options");

    const ComboDefault combos[] = {
        {"style", &TAlturoText::FStyleCombo, 4, "User define", "User define"},
        {"text layer", &TAlturoText::FTextLayerCombo, 2, "Single layer", "Multiple layers"},
        {"font", &TAlturoText::FFontNameCombo, 2, "ISOCT", "ROMANS"},
        {"rotation", &TAlturoText::FRotationCombo, 91, "-45", "45"},
        {"oblique", &TAlturoText::FObliqueCombo, 91, "-45", "0"},
        {"every", &TAlturoText::FEveryCombo, 20, "1", "1"},
        {"minus", &TAlturoText::FMinusStyleCombo, 2, "Underline", "Underline"},
        {"decimals", &TAlturoText::FDecimalsCombo, 3, "1 - Tenths", "1 - Tenths"},
        {"decimal point", &TAlturoText::FDecimalPointCombo, 2, "None", "None"},
        {"overlapping labels", &TAlturoText::FOverlapsCombo, 3, "Write all", "Write all"},
    };
    for (const ComboDefault &expected : combos) {
        SCOPED_TRACE(expected.Name);
        const QComboBox *combo = text.*expected.Combo;
        EXPECT_EQ(combo->count(), expected.Items);
        EXPECT_EQ(combo->itemText(0), expected.First);
        EXPECT_EQ(combo->currentText(), expected.Shown);
        EXPECT_TRUE(combo->isEditable());
        EXPECT_EQ(combo->insertPolicy(), QComboBox::NoInsert);
    }
    // These combos give their items a size hint 13 pixels high.
    for (const QComboBox *shortItems :
         {text.FMinusStyleCombo, text.FDecimalsCombo, text.FRotationCombo, text.FDecimalPointCombo,
          text.FEveryCombo, text.FObliqueCombo, text.FOverlapsCombo})
        EXPECT_EQ(shortItems->itemData(0, Qt::SizeHintRole).toSize().height(), 13);
    EXPECT_EQ(text.FRotationCombo->itemText(90), "45");
    EXPECT_EQ(text.FEveryCombo->itemText(19), "20");

    EXPECT_EQ(text.FScaleEdit->text(), "1000");
    EXPECT_EQ(text.FPointsLayerEdit->text(), "Points");
    EXPECT_EQ(text.FTextHeightEdit->text(), "1.8");
    EXPECT_EQ(text.FDecimalHeightEdit->text(), "1.2");
    EXPECT_EQ(text.FClearanceEdit->text(), "0");
    EXPECT_EQ(text.FIntervalEdit->text(), "5");
    EXPECT_TRUE(text.FIntervalEdit->isEnabled());
    EXPECT_TRUE(text.FAutoBandCheck->isChecked());
    EXPECT_TRUE(text.FApplyButton->isEnabled());
    EXPECT_EQ(text.BandRowCount(), 0);
    // The grid starts in its blank state, and there are no band rows yet.
    EXPECT_EQ(text.FGrid->RowCount(), TAlturoFileGrid::BlankRowCount);
}

// Hints are checked as split at newlines: the style hint has five lines and the text layer hint
// three. The Tab walk starts on the scale edit and must reach the controls in the listed order,
// ending at the auto band check.
TEST_F(PanelTest, HintsBreakAtCarriageReturnsAndTabOrderFollowsTheOptions) {
    const QStringList styleLines = text.FStyleCombo->toolTip().split('\n');
    ASSERT_EQ(styleLines.size(), 5);
    EXPECT_EQ(styleLines[1], "1.User define - กำหนดเอง");
    EXPECT_EQ(text.FTextLayerCombo->toolTip().count('\n'), 2);
    EXPECT_EQ(text.FObliqueCombo->toolTip(), " ค่ามุมองศาการเอียงของตัวเลขระดับ");
    EXPECT_EQ(text.FFontNameCombo->toolTip(), "ชื่อฟอนต์ตัวอักษรของ  Autocad");
    EXPECT_EQ(text.FApplyButton->toolTip(), "Apply auto color band.");
    EXPECT_TRUE(text.FPointsLayerEdit->toolTip().isEmpty());
    EXPECT_TRUE(text.FIntervalEdit->toolTip().isEmpty());

    ShowActive();
    QWidget *order[] = {text.FScaleEdit,         text.FTextLayerCombo,  text.FPointsLayerEdit,
                        text.FFontNameCombo,     text.FTextHeightEdit,  text.FDecimalHeightEdit,
                        text.FRotationCombo,     text.FMinusStyleCombo, text.FDecimalsCombo,
                        text.FDecimalPointCombo, text.FEveryCombo,      text.FObliqueCombo,
                        text.FOverlapsCombo,     text.FClearanceEdit,   text.FAutoBandCheck};
    // The options page must be showing for its controls to take the focus.
    text.ShowPage(1);
    text.FScaleEdit->setFocus(Qt::TabFocusReason);
    for (std::size_t k = 1; k < std::size(order); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[k]) << "tab stop " << k;
    }
}

// With no control touched, ReadSettings must yield what SetPanelDefaults sets, with the overlap
// options at write all and zero clearance.
TEST_F(PanelTest, ReadBackOfTheUntouchedPanelGivesTheDefaults) {
    text.ReadSettings();
    TAlturoSettings expected;
    expected.SetPanelDefaults();
    EXPECT_DOUBLE_EQ(text.FHorizontalScale, expected.FHorizontalScale);
    EXPECT_EQ(text.FPointsLayer, u"Points");
    EXPECT_EQ(text.FTextLayer, u"AlturoText");
    EXPECT_EQ(text.FFontName, u"ROMANS");
    EXPECT_DOUBLE_EQ(text.FTextHeight, 1.8);
    EXPECT_DOUBLE_EQ(text.FDecimalTextHeight, 1.2);
    EXPECT_DOUBLE_EQ(text.FRotationAngle, 45.0);
    EXPECT_DOUBLE_EQ(text.FObliqueAngle, 0.0);
    EXPECT_EQ(text.FMinusStyle, expected.FMinusStyle);
    EXPECT_EQ(text.FDecimals, 1);
    EXPECT_EQ(text.FDecimalPointStyle, expected.FDecimalPointStyle);
    EXPECT_EQ(text.FSelectEvery, 1);
    EXPECT_EQ(text.FMultipleLayers, 1);
    EXPECT_EQ(text.FAnnotationStyle, 0);
    EXPECT_EQ(text.FOverlappingLabels, olWriteAll);
    EXPECT_EQ(text.FOverlapClearance, 0.0);
}

// "Overlapping labels" takes the one free place of the "AutoCad" group's grid, below "Decimal
// point style :"; every other control keeps its place, and none overlaps another.
TEST_F(PanelTest, OverlappingLabelsTakesTheFreePlaceOfTheGrid) {
    // Controls sit in three columns at x 126, 400 and 672, in rows 32 pixels apart starting at y
    // 6. Captions sit 2 pixels lower than their controls, as the caption at 104 against its combo
    // at 102 shows.
    const std::pair<QWidget *, QPoint> places[] = {
        {text.FScaleEdit, {126, 6}},          {text.FTextLayerCombo, {126, 38}},
        {text.FPointsLayerEdit, {126, 70}},   {text.FEveryCombo, {126, 102}},
        {text.FFontNameCombo, {400, 6}},      {text.FTextHeightEdit, {400, 38}},
        {text.FRotationCombo, {400, 70}},     {text.FObliqueCombo, {400, 102}},
        {text.FMinusStyleCombo, {672, 6}},    {text.FDecimalsCombo, {672, 38}},
        {text.FDecimalPointCombo, {672, 70}}, {text.FOverlapsCombo, {672, 102}},
    };
    for (const auto &[control, place] : places)
        EXPECT_EQ(control->pos(), place) << control->toolTip().left(20).toStdString();
    EXPECT_EQ(text.FOverlapsCombo->width(), 120);

    // Both captions are looked up among the children of the client that holds the overlap combo.
    const QWidget *client = text.FOverlapsCombo->parentWidget();
    const QLabel *caption = CaptionReading(client, "Overlapping labels :");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->pos(), QPoint(556, 104));
    // Its clearance below it, in a row of its own.
    EXPECT_EQ(text.FClearanceEdit->pos(), QPoint(672, 134));
    const QLabel *clearanceCaption = CaptionReading(client, "Overlap clearance :");
    ASSERT_NE(clearanceCaption, nullptr);
    EXPECT_EQ(clearanceCaption->pos(), QPoint(556, 136));
    // Nothing overlaps the new labels and controls.
    for (const QWidget *added :
         {static_cast<const QWidget *>(caption), static_cast<const QWidget *>(text.FOverlapsCombo),
          static_cast<const QWidget *>(clearanceCaption),
          static_cast<const QWidget *>(text.FClearanceEdit)}) {
        for (const QWidget *other : client->findChildren<QWidget *>()) {
            // Only direct children of that client are compared, so widgets nested inside a control
            // do not count as overlaps.
            if (other != added && other->parentWidget() == client) {
                EXPECT_FALSE(added->geometry().intersects(other->geometry()))
                    << other->metaObject()->className() << " at " << other->x() << ","
                    << other->y();
            }
        }
    }
}

// Blank or whitespace texts fall back to the defaults. Typed heights are converted by the scale:
// 1.8 at scale 500 reads back as 0.9, and blank heights at scale 2000 become 3.6 and 2.4.
TEST_F(PanelTest, ReadBackOfEditedControls) {
    struct Case {
        const char *Name;
        const char *Scale, *Height, *DecimalHeight, *PointsLayer;
        double ExpectedScale, ExpectedHeight, ExpectedDecimalHeight;
        std::u16string ExpectedPointsLayer;
    };
    const Case cases[] = {
        {"blanks give the defaults", "", " ", "\t", "  ", 1000, 1.8, 1.2, u"Points"},
        {"scale 500 halves the heights", "500", "1.8", "1.2", "Pts", 500, 0.9, 0.6, u"Pts"},
        // A layer name loses the blanks at its ends, as a band row's does.
        {"blank heights follow the scale", "2000", "", "", " A ", 2000, 3.6, 2.4, u"A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        text.FScaleEdit->setText(c.Scale);
        text.FTextHeightEdit->setText(c.Height);
        text.FDecimalHeightEdit->setText(c.DecimalHeight);
        text.FPointsLayerEdit->setText(c.PointsLayer);
        text.ReadSettings();
        EXPECT_DOUBLE_EQ(text.FHorizontalScale, c.ExpectedScale);
        EXPECT_DOUBLE_EQ(text.FTextHeight, c.ExpectedHeight);
        EXPECT_DOUBLE_EQ(text.FDecimalTextHeight, c.ExpectedDecimalHeight);
        EXPECT_EQ(text.FPointsLayer, c.ExpectedPointsLayer);
    }
}

// Typing X after ROMANS and pressing Enter still reads back ROMANS and adds no item, while the
// exact text ISOCT selects that font. Lowercase "single layer" leaves FMultipleLayers at 1, and
// "comma" matches no decimal point item and reads as -1. Rotation accepts any number typed, here
// -12.5.
TEST_F(PanelTest, TypedTextsThatMatchNoItemReadBackAsNoSelection) {
    QTest::keyClicks(text.FFontNameCombo->lineEdit(), "X");  // "ROMANSX"
    QTest::keyClicks(text.FTextLayerCombo->lineEdit(), "?"); // "Multiple layers?"
    text.FTextLayerCombo->setEditText("single layer");       // case matters
    text.FMinusStyleCombo->setEditText("Minus sign");
    text.FDecimalsCombo->setEditText("3 - Thousandths");
    text.FRotationCombo->setEditText("-12.5");
    text.FStyleCombo->setEditText("Preset style #3");
    QTest::keyClick(text.FFontNameCombo->lineEdit(), Qt::Key_Return);

    text.ReadSettings();
    EXPECT_EQ(text.FFontNameCombo->count(), 2) << "Enter must not add the typed text";
    EXPECT_EQ(text.FFontName, u"ROMANS");
    EXPECT_EQ(text.FMultipleLayers, 1);
    EXPECT_EQ(text.FMinusStyle, 1);
    EXPECT_EQ(text.FDecimals, 3);
    EXPECT_DOUBLE_EQ(text.FRotationAngle, -12.5);
    EXPECT_EQ(text.FAnnotationStyle, 3);

    text.FFontNameCombo->setEditText("ISOCT");
    text.FDecimalPointCombo->setEditText("comma");
    text.FOverlapsCombo->setEditText("Leave out");
    text.ReadSettings();
    EXPECT_EQ(text.FFontName, u"ISOCT");
    EXPECT_EQ(text.FDecimalPointStyle, -1);
    EXPECT_EQ(text.FOverlappingLabels, olLeaveOut);
    text.FOverlapsCombo->setEditText("Move");
    text.ReadSettings();
    EXPECT_EQ(text.FOverlappingLabels, olWriteAll); // no item: written as set
}

// ReadSettings converts the controls in a fixed order and stops at the first text that is not a
// number, throwing EConvertError with that text in quotes. The scale is set to 500 first, so every
// case after the scale case shows that earlier fields keep their values. FSelectEvery, read later
// than all four spoiled controls, stays at 0. "1,8" fails, so these edits take a dot as the
// decimal separator.
TEST(PanelReadBack, ConversionErrorsStopTheReadBackWhereTheyOccur) {
    struct Case {
        const char *Name;
        std::function<void(TAlturoText &)> Spoil;
        const char *Message;
    };
    const Case cases[] = {
        {"scale", [](TAlturoText &t) { t.FScaleEdit->setText("12a"); },
         "\"12a\" is an invalid float"},
        {"height", [](TAlturoText &t) { t.FTextHeightEdit->setText("1,8"); },
         "\"1,8\" is an invalid float"},
        {"rotation", [](TAlturoText &t) { t.FRotationCombo->setEditText("abc"); },
         "\"abc\" is an invalid float"},
        {"every", [](TAlturoText &t) { t.FEveryCombo->setEditText("2.5"); },
         "\"2.5\" is an invalid integer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh host and panel for each case, so one case's spoiled text cannot leak into the
        // next.
        QWidget host;
        TAlturoText text(&host, 1.0);
        text.FScaleEdit->setText("500");
        c.Spoil(text);
        try {
            text.ReadSettings();
            ADD_FAILURE() << "no conversion error";
        } catch (const EConvertError &error) {
            EXPECT_STREQ(error.what(), c.Message);
        }
        if (std::string_view(c.Name) != "scale") {
            EXPECT_DOUBLE_EQ(text.FHorizontalScale, 500.0) << "fields before the error are kept";
        }
        EXPECT_EQ(text.FSelectEvery, 0) << "fields after the error are not reached";
    }
}

// Style index 0, user define, enables rotation, minus style, oblique and decimal point, and the
// other indices disable all four. The order 2, 0, 1, 0, 3 checks that the change takes effect in
// both directions.
TEST_F(PanelTest, PresetStylesDisableTheFourControlsTheyFix) {
    const auto governedEnabled = [this] {
        return std::vector<bool>{
            text.FRotationCombo->isEnabled(), text.FMinusStyleCombo->isEnabled(),
            text.FObliqueCombo->isEnabled(), text.FDecimalPointCombo->isEnabled()};
    };
    const std::vector<bool> allOn(4, true), allOff(4, false);
    for (int style : {2, 0, 1, 0, 3}) {
        SCOPED_TRACE(style);
        text.FStyleCombo->setCurrentIndex(style);
        EXPECT_EQ(governedEnabled(), style == 0 ? allOn : allOff);
    }

    // A typed text that names no style counts as a preset too.
    text.FStyleCombo->lineEdit()->clear();
    QTest::keyClicks(text.FStyleCombo->lineEdit(), "Mine");
    EXPECT_EQ(governedEnabled(), allOff);
    text.FStyleCombo->lineEdit()->clear();
    QTest::keyClicks(text.FStyleCombo->lineEdit(), "User define");
    EXPECT_EQ(governedEnabled(), allOn);

    // Style 1 is set again before each check, so each of these controls is seen enabled under a
    // preset.
    for (const QWidget *other :
         {static_cast<QWidget *>(text.FScaleEdit), static_cast<QWidget *>(text.FDecimalsCombo),
          static_cast<QWidget *>(text.FEveryCombo), static_cast<QWidget *>(text.FFontNameCombo)}) {
        text.FStyleCombo->setCurrentIndex(1);
        EXPECT_TRUE(other->isEnabled());
    }
}

// Leaving a number edit by Tab with a non-number raises one Plain box quoting the text, keeps the
// focus and leaves the bad text as typed. Once a number is typed, Tab leaves without a new box.
TEST_F(PanelTest, LeavingANumberEditWithNoNumberSaysSoAndKeepsTheFocus) {
    ShowActive();
    Retype(text.FScaleEdit, "12a");
    QTest::keyClick(text.FScaleEdit, Qt::Key_Tab);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Kind, TAlturoText::TBoxKind::Plain);
    EXPECT_EQ(boxes[0].Message, "\"12a\" is not valid number. Please input number again.");
    EXPECT_TRUE(text.FScaleEdit->hasFocus());
    EXPECT_EQ(text.FScaleEdit->text(), "12a");

    Retype(text.FScaleEdit, "250");
    QTest::keyClick(text.FScaleEdit, Qt::Key_Tab);
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(text.FScaleEdit->hasFocus());
}

// Both edits hold bad text. Moving the focus from the decimal height edit checks that edit, which
// takes the focus back. That return of focus leaves the text height edit, yet no second box
// appears for its x.
TEST_F(PanelTest, ANumberCheckDoesNotStartAnotherWhileItReturnsTheFocus) {
    ShowActive();
    text.FTextHeightEdit->setText("x");
    Retype(text.FDecimalHeightEdit, "y");
    // Leaving one bad edit for another: giving the focus back leaves the second one.
    text.FTextHeightEdit->setFocus(Qt::MouseFocusReason);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Message, "\"y\" is not valid number. Please input number again.");
    EXPECT_TRUE(text.FDecimalHeightEdit->hasFocus());
}

// Zero or less raises a Warning box and keeps the focus. A non-number raises no box, reports an
// invalid float through errors and lets the focus go. A positive number passes with neither. The
// text stays as typed in all four cases.
TEST_F(PanelTest, IntervalCheckWarnsAboutZeroOrLessAndReportsNoNumber) {
    ShowActive();
    struct Case {
        const char *Text;
        bool Warned;
        const char *Error;
    };
    const Case cases[] = {{"0", true, nullptr},
                          {"-2.5", true, nullptr},
                          {"abc", false, "\"abc\" is an invalid float"},
                          {"2.5", false, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Text);
        boxes.clear();
        errors.clear();
        Retype(text.FIntervalEdit, c.Text);
        QTest::keyClick(text.FIntervalEdit, Qt::Key_Tab);
        ASSERT_EQ(boxes.size(), c.Warned ? 1u : 0u);
        if (c.Warned) {
            EXPECT_EQ(boxes[0].Kind, TAlturoText::TBoxKind::Warning);
            EXPECT_EQ(boxes[0].Message, "Color band interval can not be zero or less than zero.");
        }
        EXPECT_EQ(text.FIntervalEdit->hasFocus(), c.Warned);
        EXPECT_EQ(text.FIntervalEdit->text(), c.Text) << "the value is not corrected";
        ASSERT_EQ(errors.size(), c.Error ? 1u : 0u);
        if (c.Error) {
            EXPECT_EQ(errors[0], c.Error);
        }
    }
}

// Index 1 shows the options page, and an index past the pages, here 7, shows the points page.
TEST_F(PanelTest, ShowPageSwitchesBetweenTheTwoPages) {
    text.ShowPage(1);
    EXPECT_EQ(text.FPageControl->currentWidget(), text.FOptionsTab);
    text.ShowPage(7);
    EXPECT_EQ(text.FPageControl->currentWidget(), text.FPointsTab);
}

// On a page narrower than its options, the focus brings a control into view with the caption
// that names it, from either end of the page.
TEST_F(PanelTest, FocusBringsAControlIntoViewWithItsCaption) {
    // The host is made smaller than the options so the page scrolls sideways; the assertion makes
    // sure there is something to scroll.
    host.resize(420, 260);
    text.ShowPage(1);
    ShowActive();
    QScrollArea *page = text.FOptionsScroll;
    QScrollBar *across = page->horizontalScrollBar();
    QScrollBar *down = page->verticalScrollBar();
    ASSERT_GT(across->maximum(), 0);
    // A control's caption is the label whose buddy is that control; the decimal height case looks
    // for the text height's caption.
    const auto captionOf = [&](const QWidget *named) -> const QLabel * {
        for (const QLabel *label : text.FOptionsClient->findChildren<QLabel *>())
            if (label->buddy() == named)
                return label;
        return nullptr;
    };
    const struct {
        const char *Name;
        QWidget *Control;
        QWidget *Named; // the control whose caption stands for it
    } cases[] = {{"scale", text.FScaleEdit, text.FScaleEdit},
                 {"decimal height", text.FDecimalHeightEdit, text.FTextHeightEdit},
                 {"clearance", text.FClearanceEdit, text.FClearanceEdit},
                 {"style", text.FStyleCombo, text.FStyleCombo}};
    for (const auto &c : cases)
        for (const bool fromEnd : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (fromEnd ? ", from the far end" : ""));
            // Each control is tried with both scroll bars at their start and at their end, so
            // FocusControl has to scroll either way.
            across->setValue(fromEnd ? across->maximum() : 0);
            down->setValue(fromEnd ? down->maximum() : 0);
            text.FocusControl(c.Control);
            const QLabel *caption = captionOf(c.Named);
            ASSERT_NE(caption, nullptr);
            for (const QWidget *shown :
                 {static_cast<const QWidget *>(caption), static_cast<const QWidget *>(c.Control)}) {
                // The widget's rectangle, mapped into viewport coordinates, must lie wholly inside
                // the visible viewport.
                const QRect r(shown->mapTo(page->viewport(), QPoint(0, 0)), shown->size());
                EXPECT_TRUE(page->viewport()->rect().contains(r))
                    << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
            }
        }
}
