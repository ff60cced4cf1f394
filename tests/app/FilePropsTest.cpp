/*
 * Tests the file properties dialog. ElevationText formats an elevation with three decimals, padded
 * on the left to eight characters, using the decimal separator of the given TFormatSettings. Fill
 * writes the file name, layout, elevation range and point count into read-only controls, and each
 * call overwrites the last. The dialog's fixed captions, size and alignment keep every value
 * readable.
 */
#include "app/FileProps.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The thousand separator is emptied so that no grouping can enter the expected texts; only the
// decimal separator varies between cases.
TFormatSettings Regional(const char *decimalSeparator) {
    TFormatSettings format;
    format.DecimalSeparator = decimalSeparator;
    format.ThousandSeparator = "";
    return format;
}

TEST(FileProps, ElevationTextIsRightAlignedInEightWithTheRegionalSeparator) {
    struct Case {
        double Elevation;
        const char *Separator;
        const char *Expected;
    };
    // The number part is eight wide before " m.": 12.346 gets two spaces and 0.000 three, while
    // 12345.679 and -1234,500 run to nine and are not cut.
    const Case cases[] = {
        {12.3456, ".", "  12.346 m."},  {105.5, ".", " 105.500 m."},
        {12.3456, ",", "  12,346 m."},  {-5.2, ".", "  -5.200 m."},
        {0.0, ".", "   0.000 m."},      {12345.6789, ".", "12345.679 m."},
        {-1234.5, ",", "-1234,500 m."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmFileProps::ElevationText(c.Elevation, Regional(c.Separator)).toStdString(),
                  c.Expected)
            << c.Elevation << " with " << c.Separator;
}

TEST(FileProps, FillShowsTheLoadedFile) {
    TfrmFileProps dialog;
    TPointFileInfo info;
    info.FileLoaded = true;
    info.MinElevation = 12.3456;
    info.MaxElevation = 105.5;
    // plPENZD selects the Point No., Easting, Northing item; the point count is passed separately
    // from info.
    dialog.Fill("/data/survey/site 1.csv", plPENZD, info, 1234, Regional("."));

    EXPECT_EQ(dialog.txtFileName->text(), QStringLiteral("/data/survey/site 1.csv"));
    EXPECT_EQ(dialog.lstFormatType->currentItem()->text(),
              QStringLiteral("Point No.,Easting,Northing,Elevation,Description"));
    EXPECT_EQ(dialog.txtMinElevation->text(), QStringLiteral("  12.346 m."));
    EXPECT_EQ(dialog.txtMaxElevation->text(), QStringLiteral(" 105.500 m."));
    EXPECT_EQ(dialog.txtNumPoint->text(), QStringLiteral("1234 points"));

    // A second showing rewrites every control.
    info.MinElevation = -3.0;
    info.MaxElevation = 7.25;
    // A count of zero is still written, as "0 points", not left blank.
    dialog.Fill("b.csv", plNEZD, info, 0, Regional(","));
    EXPECT_EQ(dialog.txtFileName->text(), QStringLiteral("b.csv"));
    EXPECT_EQ(dialog.lstFormatType->currentItem()->text(),
              QStringLiteral("Northing,Easting,Elevation"));
    EXPECT_EQ(dialog.txtMinElevation->text(), QStringLiteral("  -3,000 m."));
    EXPECT_EQ(dialog.txtMaxElevation->text(), QStringLiteral("   7,250 m."));
    EXPECT_EQ(dialog.txtNumPoint->text(), QStringLiteral("0 points"));
}

TEST(FileProps, EachLayoutSelectsTheItemThatNamesIt) {
    TfrmFileProps dialog;
    // A layout can carry a separator, as in {plPNEZD, ';'}. The item names its columns with that
    // separator, and plain types use commas.
    const std::pair<TPointFileType, const char *> cases[] = {
        {plPNEZD, "Point No.,Northing,Easting,Elevation,Description"},
        {plPENZD, "Point No.,Easting,Northing,Elevation,Description"},
        {plNEZD, "Northing,Easting,Elevation"},
        {plENZD, "Easting,Northing,Elevation"},
        {{plPNEZD, ';'}, "Point No.;Northing;Easting;Elevation;Description"},
        {{plPENZD, ';'}, "Point No.;Easting;Northing;Elevation;Description"},
        {{plNEZD, ';'}, "Northing;Easting;Elevation"},
        {{plENZD, ';'}, "Easting;Northing;Elevation"},
    };
    for (const auto &[layout, text] : cases) {
        dialog.Fill("a.csv", layout, TPointFileInfo{}, 1, Regional("."));
        // Checked first so that a missing selection fails here instead of dereferencing null
        // below.
        ASSERT_NE(dialog.lstFormatType->currentItem(), nullptr);
        EXPECT_EQ(dialog.lstFormatType->currentItem()->text().toStdString(), text);
    }
}

TEST(FileProps, DialogShowsValuesOnlyAndFitsItsFont) {
    TfrmFileProps dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File properties"));
    // The width is only a lower bound, since the dialog may widen to fit its font, while the
    // height is fixed.
    EXPECT_GE(dialog.width(), 561);
    EXPECT_EQ(dialog.height(), 212);
    // The four comma-separated layouts, then the same four for semicolon-separated files.
    EXPECT_EQ(dialog.lstFormatType->count(), 8);
    const std::pair<QLabel *, const char *> labels[] = {
        {dialog.Label1, "File Name : "},       {dialog.Label4, "Formay type : "},
        {dialog.Label2, "Min Elevation : "},   {dialog.Label3, "Max Elevation : "},
        {dialog.Label5, "Number of point : "},
    };
    for (const auto &[label, caption] : labels)
        EXPECT_EQ(label->text().toStdString(), caption);
    for (QWidget *control :
         {static_cast<QWidget *>(dialog.txtFileName), static_cast<QWidget *>(dialog.lstFormatType),
          static_cast<QWidget *>(dialog.txtMinElevation),
          static_cast<QWidget *>(dialog.txtMaxElevation),
          static_cast<QWidget *>(dialog.txtNumPoint)}) {
        // Disabled controls show the values without letting the user edit them.
        EXPECT_FALSE(control->isEnabled());
        // All values share one left edge: 110 pixels in, or right of the widest caption.
        EXPECT_EQ(control->x(), dialog.txtFileName->x());
        EXPECT_GE(control->x(), 110);
        EXPECT_LE(control->geometry().right(), dialog.width());
        for (const auto &[label, caption] : labels)
            EXPECT_LT(label->geometry().right(), control->x()) << caption;
    }
    dialog.show();
    // The list's viewport width is final only once the window is shown and exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int i = 0; i < dialog.lstFormatType->count(); ++i)
        EXPECT_LE(dialog.lstFormatType->fontMetrics().horizontalAdvance(
                      dialog.lstFormatType->item(i)->text()),
                  dialog.lstFormatType->viewport()->width())
            << "item " << i << " is cut";
}

} // namespace
