/*
 * Exercises the points grid through its cell accessors and through real Qt key, wheel and paint
 * events. It covers the blank state, column sizes under a scale factor, the four point layouts
 * with their number formatting, movement of the current cell, and what selected cells and header
 * sections paint. The fixture owns one grid at factor 1.0, sized 600 by 400, and reloads it in the
 * order ClearCells, Layout, SetupColumns, Points, LoadPoints. Row 0 of the grid is the header row,
 * so data rows run from 1 to RowCount() - 1, and a blank grid holds 50000 empty data rows.
 */
#include "points/grid/AlturoFileGrid.h"
#include "points/grid/PointCellDelegate.h"
#include "points/grid/PointTableModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Builds a node from its five fields in the order the PNEZD layout shows them: number, northing,
// easting, elevation, description.
TAlturoNode Point(const char *number, double northing, double easting, double elevation,
                  const char *description) {
    return TAlturoNode{number, northing, easting, elevation, description};
}

// Three points chosen to cover a short number, a northing too wide for a ten-character cell, a
// negative easting and an empty description.
const TAlturoNodeList Sample = {
    Point("A1", 12.5, 345.25, 101.2, "kerb"),
    Point("A2", 12345678.5, -7.0, 99.0, ""),
    Point("A3", 1.0, 2.0, 3.0, "tree"),
};

class GridTest : public ::testing::Test {
protected:
    // Factor 1.0 gives the reference sizes checked below, and the fixed size gives the paint tests
    // a known viewport.
    GridTest() : grid(nullptr, 1.0) { grid.resize(600, 400); }

    // The order is the same as in the small-factor test: empty the cells, pick the layout, build
    // its columns, point at the list, then load it.
    void Load(const TAlturoNodeList &points, TPointLayout layout) {
        grid.ClearCells();
        grid.Layout = layout;
        grid.SetupColumns();
        // The grid keeps only the address of the list, so the list must stay alive for as long as
        // the grid reads from it.
        grid.Points = &points;
        grid.LoadPoints();
    }

    // Texts of every column in one grid row, so a whole row can be compared at once.
    QStringList RowTexts(int row) const {
        QStringList texts;
        for (int column = 0; column < grid.ColCount(); ++column)
            texts << grid.Cells(column, row);
        return texts;
    }

    // The lines of one header title, joined by newlines, as the model gives them for
    // HeaderLinesRole.
    QString HeaderLines(int column) const {
        return grid.model()
            ->headerData(column, Qt::Horizontal, TPointTableModel::HeaderLinesRole)
            .toString();
    }

    // Sends one vertical wheel event to the viewport at (50, 50), with the given angle delta and
    // no pixel delta; in these tests a positive delta moves up a row.
    void Wheel(int delta) {
        const QPointF at(50, 50);
        QWheelEvent event(at, grid.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid.viewport(), &event);
    }

    TAlturoFileGrid grid;
};

} // namespace

// A blank grid has the header row plus 50000 empty data rows and five columns, with the current
// cell on the first data row. Headers() separates a title's lines with a carriage return, while
// the model's header lines use a newline, so both forms are checked.
TEST_F(GridTest, BlankStateHasFiftyThousandEmptyRowsUnderTheHeader) {
    EXPECT_EQ(grid.RowCount(), 50001);
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(RowTexts(1), QStringList(5, QString()));
    EXPECT_EQ(RowTexts(50000), QStringList(5, QString()));
    EXPECT_EQ(grid.Headers()[1], "Northing\r(m.)");
    EXPECT_EQ(HeaderLines(0), "Point\nNo.");
    EXPECT_EQ(HeaderLines(4), "Description");
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(GridTest, SizesAreTheReferenceSizesTimesTheScaleFactor) {
    struct Case {
        double Factor;
        std::array<int, 5> Widths;
        int Header, Row;
    };
    const Case cases[] = {{1.0, {80, 90, 90, 70, 120}, 35, 20},
                          {1.5, {120, 135, 135, 105, 180}, 52, 30}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Factor);
        TAlturoFileGrid scaled(nullptr, c.Factor);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(scaled.columnWidth(column), c.Widths[column]);
        // The description takes the width the grid has left, never less than its own.
        EXPECT_GE(scaled.columnWidth(4), c.Widths[4]);
        EXPECT_EQ(scaled.HeaderHeight(), c.Header);
        EXPECT_EQ(scaled.RowHeight(), c.Row);
    }
}

// On a small screen the factor shrinks the cells but not the fonts: the text must still fit.
TEST_F(GridTest, TextStaysInsideItsCellAtTheSmallestFactors) {
    // Long coordinates and a negative four-figure elevation give the widest cell texts this test
    // checks.
    const TAlturoNodeList wide = {
        Point("10234", 1520365.907, 668129.051, -1234.567, "kerb"),
        Point("P2", 9999999.999, 9999999.999, 9999.999, "tree"),
    };
    const QFontMetrics cell(TPointCellDelegate::CellFont());
    const QFontMetrics header(grid.horizontalHeader()->font());
    // Two factors below 1: 800/1366, about 0.586, and 0.5.
    for (const double factor : {800.0 / 1366, 0.5}) {
        SCOPED_TRACE(factor);
        TAlturoFileGrid small(nullptr, factor);
        // Northing and easting swap columns between these two layouts, so columns 1 and 2 must
        // each fit both values.
        for (const TPointLayout layout : {plPNEZD, plPENZD}) {
            small.ClearCells();
            small.Layout = layout;
            small.SetupColumns();
            small.Points = &wide;
            small.LoadPoints();
            for (int column = 0; column < small.ColCount(); ++column) {
                // Each line of a two-line title must fit on its own, narrower than the section.
                for (const QString &line :
                     small.model()
                         ->headerData(column, Qt::Horizontal, TPointTableModel::HeaderLinesRole)
                         .toString()
                         .split('\n'))
                    EXPECT_LT(header.horizontalAdvance(line), small.columnWidth(column))
                        << line.toStdString();
                // Cell text is measured without its padding spaces and with the delegate's right
                // margin added, and the sum must still be below the column width.
                for (int row = 1; row < small.RowCount(); ++row)
                    EXPECT_LT(cell.horizontalAdvance(small.Cells(column, row).trimmed()) +
                                  TPointCellDelegate::RightMargin,
                              small.columnWidth(column))
                        << small.Cells(column, row).toStdString();
            }
            // The row must be tall enough for one line of cell text, and the header tall enough
            // for two lines of header text.
            EXPECT_GE(small.RowHeight(), cell.height());
            EXPECT_GE(small.HeaderHeight(), 2 * header.height());
        }
    }
}

// In the P layouts column 0 shows the point's own number; in the others it shows a running number
// from 1. The E layouts put easting before northing. Numbers are right-aligned in ten characters
// with three decimals, so 12.5 becomes four spaces followed by 12.500.
TEST_F(GridTest, EachLayoutShowsItsColumnsAndHeaders) {
    struct Case {
        TPointLayout Layout;
        QStringList Row1;
        QString Column1Header;
    };
    const Case cases[] = {
        {plPNEZD, {"A1", "    12.500", "   345.250", "   101.200", "kerb"}, "Northing\n(m.)"},
        {plPENZD, {"A1", "   345.250", "    12.500", "   101.200", "kerb"}, "Easting\n(m.)"},
        {plNEZD, {"1", "    12.500", "   345.250", "   101.200", "kerb"}, "Northing\n(m.)"},
        {plENZD, {"1", "   345.250", "    12.500", "   101.200", "kerb"}, "Easting\n(m.)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Layout);
        Load(Sample, c.Layout);
        EXPECT_EQ(grid.RowCount(), 4);
        EXPECT_EQ(RowTexts(1), c.Row1);
        EXPECT_EQ(HeaderLines(1), c.Column1Header);
        EXPECT_EQ(HeaderLines(0), "Point\nNo.");
        EXPECT_EQ(grid.Cells(0, 0), "") << "the header row's cells stay empty";
    }
    // After the loop the grid holds plENZD: row 3 shows running number 3, column 2 holds A2's
    // northing and column 1 its easting.
    EXPECT_EQ(grid.Cells(0, 3), "3");
    EXPECT_EQ(grid.Cells(2, 2), "12345678.500") << "too wide for ten characters: in full";
    EXPECT_EQ(grid.Cells(1, 2), "    -7.000");
    EXPECT_EQ(grid.Cells(4, 2), "");
}

// An out-of-range layout value leaves the previous layout's columns and headers and a row per
// point, but writes no cell text. An empty list leaves only the header row.
TEST_F(GridTest, AnUnknownLayoutKeepsTheColumnsAndWritesNoCells) {
    Load(Sample, plPENZD);
    Load(Sample, static_cast<TPointLayout>(7));
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(RowTexts(1), QStringList(5, QString()));
    EXPECT_EQ(HeaderLines(1), "Easting\n(m.)");

    const TAlturoNodeList none;
    Load(none, plPNEZD);
    EXPECT_EQ(grid.RowCount(), 1);
}

// ClearCells empties the texts only; three loaded points still leave four rows.
TEST_F(GridTest, ClearCellsEmptiesEveryCellAndKeepsTheRows) {
    Load(Sample, plPNEZD);
    grid.ClearCells();
    EXPECT_EQ(grid.RowCount(), 4);
    EXPECT_EQ(RowTexts(1), QStringList(5, QString()));
}

// Movement stays within data rows 1 to 3, and exactly one cell is selected after each step. Home
// goes to column 1, not 0. Ctrl+End moves to the description column without changing the row.
TEST_F(GridTest, HomeEndUpAndDownMoveTheCurrentCell) {
    Load(Sample, plPNEZD);
    struct Step {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Row, Col;
    };
    // Starting on row 1, column 0.
    const Step steps[] = {
        {Qt::Key_Up, Qt::NoModifier, 1, 0},    // the first data row is the top
        {Qt::Key_Home, Qt::NoModifier, 1, 1},  // the second column, even from the first
        {Qt::Key_Down, Qt::NoModifier, 2, 1},  //
        {Qt::Key_Down, Qt::NoModifier, 3, 1},  //
        {Qt::Key_Down, Qt::NoModifier, 3, 1},  // the last row stays
        {Qt::Key_End, Qt::NoModifier, 3, 4},   // the description column, same row
        {Qt::Key_Up, Qt::ShiftModifier, 2, 4}, // Shift does not extend the selection
        {Qt::Key_Home, Qt::ControlModifier, 1, 1}, {Qt::Key_End, Qt::ControlModifier, 1, 4},
    };
    for (const Step &step : steps) {
        QTest::keyClick(&grid, step.Key, step.Modifiers);
        EXPECT_EQ(grid.Row(), step.Row) << "after key " << step.Key;
        EXPECT_EQ(grid.Col(), step.Col) << "after key " << step.Key;
        EXPECT_EQ(grid.selectionModel()->selectedIndexes().size(), 1);
    }
}

// Each wheel event moves exactly one row whatever the size of its delta, and its sign picks the
// direction. A delta of -1200 moves one row, not ten, and -15 still counts. At row 1 or at the
// last row, a move past the end leaves the row unchanged.
TEST_F(GridTest, EachWheelMessageMovesOneRow) {
    Load(Sample, plPNEZD);
    for (const auto &[delta, row] :
         {std::pair{120, 1}, {-120, 2}, {-1200, 3}, {-15, 3}, {15, 2}, {240, 1}, {120, 1}}) {
        Wheel(delta);
        EXPECT_EQ(grid.Row(), row) << "after a delta of " << delta;
    }
}

// With every cell selected, the elevation cell must still show lime text pixels (green above 200,
// red and blue below 80), while over half its pixels match the palette's highlight colour.
TEST_F(GridTest, SelectedCellsKeepTheirColumnColours) {
    Load(Sample, plPNEZD);
    grid.show();
    grid.selectAll();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(0, 3));
    const QColor selection = grid.palette().color(QPalette::Highlight);
    int lime = 0;
    int background = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            lime += pixel.green() > 200 && pixel.red() < 80 && pixel.blue() < 80;
            background += pixel == selection;
        }
    EXPECT_GT(lime, 0) << "the elevation is drawn in lime";
    EXPECT_GT(background, cell.width() * cell.height() / 2) << "on the selection colour";
}

// Counts near-black pixels (grey level below 64) in each header section, starting 2 pixels in from
// either edge so the section borders are not counted; more than 20 means text was drawn there.
TEST_F(GridTest, EveryHeaderSectionShowsItsText) {
    grid.show();
    const QImage image = grid.horizontalHeader()->grab().toImage();
    for (int column = 0; column < grid.ColCount(); ++column) {
        const int left = grid.horizontalHeader()->sectionViewportPosition(column);
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = left + 2; x < left + grid.columnWidth(column) - 2; ++x)
                dark += qGray(image.pixel(x, y)) < 64;
        EXPECT_GT(dark, 20) << "column " << column;
    }
}

// Elevation i/1000 for a million points checks that loading is not bounded by the 50000 blank
// rows. The last row, i = 999999, shows running number 1000000 and elevation 999.999 padded to ten
// characters.
TEST_F(GridTest, AMillionPointsLoadAsAMillionRows) {
    TAlturoNodeList million;
    for (std::size_t i = 0; i < 1'000'000; ++i)
        million.push_back(TAlturoNodeRef{{}, 0.0, 0.0, static_cast<double>(i) / 1000.0, {}});
    Load(million, plNEZD);
    EXPECT_EQ(grid.RowCount(), 1'000'001);
    EXPECT_EQ(grid.Cells(0, 1'000'000), "1000000");
    EXPECT_EQ(grid.Cells(3, 1'000'000), "   999.999");

    // From the last row, Down and a downward wheel step both leave the row in place; Ctrl+Home
    // returns to row 1.
    grid.SetRow(1'000'000);
    QTest::keyClick(&grid, Qt::Key_Down);
    Wheel(-120);
    EXPECT_EQ(grid.Row(), 1'000'000);
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 1);

    // Back to the blank state for the next file.
    grid.ClearCells();
    // ClearCells followed by SetupColumns, with no LoadPoints, gives back the blank state of 50001
    // rows.
    grid.SetupColumns();
    EXPECT_EQ(grid.RowCount(), 50001);
    EXPECT_EQ(grid.Cells(3, 50000), "");
}
