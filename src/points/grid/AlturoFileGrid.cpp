#include "points/grid/AlturoFileGrid.h"

#include "points/GetTokens.h"
#include "points/grid/GridHeaderView.h"
#include "points/grid/PointCellDelegate.h"
#include "points/grid/PointTableModel.h"
#include "widgets/BusyCursor.h"
#include "widgets/ScreenMetrics.h"
#include "widgets/ScreenScaling.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr std::array<int, TAlturoFileGrid::ColumnCount> ColumnWidths = {80, 90, 90, 70, 120};
constexpr int HeaderRowHeight = 35;
constexpr int DefaultRowHeight = 20;
// The widest texts a column is expected to show whole, whatever the scale factor: a point
// number, map coordinates of seven figures, an elevation of four with its sign, a short
// description. (A text wider still is cut at the cell's edge.)
constexpr std::array<const char *, TAlturoFileGrid::ColumnCount> ReadableSamples = {
    "00000", "0000000.000", "0000000.000", "-0000.000", "EDGE OF ROAD"};
constexpr int HeaderMargin = 2; // on each side of a header line
constexpr int CellLeftGap = 2;  // left of the widest text of a cell
constexpr int LineGap = 2;      // above and below a line of text in a row or the header

using THeaderTexts = std::array<std::string, TAlturoFileGrid::ColumnCount>;
const THeaderTexts NorthingFirstHeaders = {"Point\rNo.", "Northing\r(m.)", "Easting\r(m.)",
                                           "Elevation\r(m.)", "Description"};
const THeaderTexts EastingFirstHeaders = {"Point\rNo.", "Easting\r(m.)", "Northing\r(m.)",
                                          "Elevation\r(m.)", "Description"};

// The header's lines joined for display; a text of no line or of more than two shows nothing.
QString HeaderLines(const std::string &text) {
    TGetTokens tokens;
    tokens.SourceText = text;
    tokens.Delimiter = '\r';
    const std::vector<std::string> &lines = tokens.Tokenize();
    if (lines.empty() || lines.size() > 2)
        return {};
    QStringList joined;
    for (const std::string &line : lines)
        joined << QString::fromStdString(line);
    return joined.join(QLatin1Char('\n'));
}

} // namespace

TAlturoFileGrid::TAlturoFileGrid(QWidget *parent, std::optional<double> scaleFactor)
    : QTableView(parent), FScaleFactor(scaleFactor.value_or(ScreenScaleFactor())),
      FGridFont(QStringLiteral("ARIAL"), 10, QFont::Bold), FModel(new TPointTableModel(this)) {
    FGridFont.setStyleHint(QFont::AnyStyle);
    setFont(FGridFont);
    setHorizontalHeader(new TGridHeaderView(this));
    setModel(FModel);
    setItemDelegate(new TPointCellDelegate(this));

    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);

    // Row heights are fixed: the view never measures the contents of a million rows.
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(1);
    // The description takes the room left of the grid's width: a long one shows whole where
    // the window has room, at any scale.
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);

    SetRowCount(BlankRowCount);
    ApplySizes();
    SetHeaders(NorthingFirstHeaders);
}

void TAlturoFileGrid::ClearCells() {
    FModel->ClearCells();
}

void TAlturoFileGrid::SetupColumns() {
    const TLayoutRule *rule = FindRule(Layout);
    if (rule == nullptr)
        return;
    SetRowCount(BlankRowCount);
    ApplySizes();
    SetHeaders(rule->NorthingFirst ? NorthingFirstHeaders : EastingFirstHeaders);
}

void TAlturoFileGrid::LoadPoints() {
    TBusyCursor busy;
    busy.Set(true);
    const std::size_t count = Points != nullptr ? Points->size() : 0;
    SetRowCount(static_cast<int>(count) + 1);
    FModel->WriteCells(Points, Layout);
}

void TAlturoFileGrid::ShowBlank() {
    Points = nullptr;
    ClearCells();
    Layout = plPNEZD;
    SetupColumns();
}

int TAlturoFileGrid::RowCount() const {
    return FModel->rowCount() + 1;
}

int TAlturoFileGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int TAlturoFileGrid::Col() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() : 0;
}

void TAlturoFileGrid::SetRow(int row) {
    MoveTo(row, Col());
}

void TAlturoFileGrid::SetCol(int column) {
    MoveTo(std::max(Row(), 1), column);
}

QString TAlturoFileGrid::Cells(int column, int row) const {
    return row < 1 ? QString() : FModel->CellText(row - 1, column);
}

int TAlturoFileGrid::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

int TAlturoFileGrid::HeaderHeight() const {
    return horizontalHeader()->height();
}

void TAlturoFileGrid::SetFormatSettings(const TFormatSettings &format) {
    FModel->FormatSettings = format;
    viewport()->update();
}

void TAlturoFileGrid::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Home:
        SetCol(1);
        if (event->modifiers() & Qt::ControlModifier)
            SetRow(1);
        break;
    case Qt::Key_End:
        SetCol(ColCount() - 1);
        break;
    case Qt::Key_Up:
        if (Row() >= 2)
            SetRow(Row() - 1);
        break;
    case Qt::Key_Down:
        if (Row() >= 1 && Row() + 1 < RowCount())
            SetRow(Row() + 1);
        break;
    default:
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TAlturoFileGrid::wheelEvent(QWheelEvent *event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) { // a sideways wheel scrolls as usual
        QTableView::wheelEvent(event);
        return;
    }
    // One row per wheel message, whatever its size.
    if (delta < 0 && Row() < RowCount() - 1)
        SetRow(Row() + 1);
    else if (delta > 0 && Row() >= 2)
        SetRow(Row() - 1);
    event->accept();
}

void TAlturoFileGrid::SetRowCount(int rows) {
    FModel->SetRowCount(rows - 1);
    // The classic grid always has a current cell while it has a data row.
    if (!currentIndex().isValid() && FModel->rowCount() > 0)
        selectionModel()->setCurrentIndex(FModel->index(0, 0), QItemSelectionModel::ClearAndSelect);
}

// The sizes at the 1366 x 768 screen times the scale factor, unless that is too small for the
// text: on a small screen the factor shrinks the cells while the fonts keep their size.
void TAlturoFileGrid::ApplySizes() {
    const QFontMetrics cell(TPointCellDelegate::CellFont());
    const QFontMetrics header(horizontalHeader()->font());
    for (int column = 0; column < ColumnCount; ++column) {
        const int sample = cell.horizontalAdvance(QString::fromLatin1(ReadableSamples[column])) +
                           CellLeftGap + TPointCellDelegate::RightMargin;
        setColumnWidth(column, std::max({Scaled(ColumnWidths[column]), sample,
                                         HeaderTextWidth(column, header)}));
    }
    verticalHeader()->setDefaultSectionSize(
        std::max(Scaled(DefaultRowHeight), cell.height() + 2 * LineGap));
    horizontalHeader()->setFixedHeight(
        std::max(Scaled(HeaderRowHeight), 2 * header.height() + 2 * LineGap));
}

int TAlturoFileGrid::HeaderTextWidth(int column, const QFontMetrics &metrics) const {
    int widest = 0;
    // Both layouts' headers, so that a column does not change its width with the file.
    for (const THeaderTexts *headers : {&NorthingFirstHeaders, &EastingFirstHeaders})
        for (const QString &line : HeaderLines((*headers)[column]).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + 2 * HeaderMargin;
}

void TAlturoFileGrid::SetHeaders(const std::array<std::string, ColumnCount> &headers) {
    FHeaders = headers;
    std::array<QString, ColumnCount> lines;
    for (int column = 0; column < ColumnCount; ++column)
        lines[column] = HeaderLines(FHeaders[column]);
    FModel->SetHeaderLines(lines);
}

void TAlturoFileGrid::MoveTo(int row, int column) {
    const QModelIndex target = FModel->index(row - 1, column);
    if (!target.isValid())
        return;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
}

int TAlturoFileGrid::Scaled(int referencePixels) const {
    return ScaledPixels(referencePixels, FScaleFactor);
}
