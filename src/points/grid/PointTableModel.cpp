/*
 * Serves the grid's five columns as text formatted from a bound point list at the moment a view
 * asks. The row count is kept apart from the list: SetRowCount fixes the rows, WriteCells binds a
 * list and its layout rule, and ClearCells drops both. Each change emits the Qt signal views need
 * to repaint. Rows past the list's end, and every row while nothing is bound, read as empty.
 */
#include "points/grid/PointTableModel.h"

#include <algorithm>
#include <string>

namespace {

// "%10.3f" with the regional decimal separator: three decimals, right-aligned in ten characters,
// longer values written in full.
QString Coordinate(double value, const TFormatSettings &format) {
    // QString::rightJustified pads but does not truncate, so 12.5 becomes four blanks and
    // "12.500", and a text longer than ten characters stays whole.
    constexpr int fieldWidth = 10;
    const QString text = QString::fromStdString(FormatFixed(value, 3, format));
    return text.rightJustified(fieldWidth, QLatin1Char(' '));
}

} // namespace

TPointTableModel::TPointTableModel(QObject *parent) : QAbstractTableModel(parent) {}

int TPointTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : FRows;
}

int TPointTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPointTableModel::data(const QModelIndex &index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return CellText(index.row(), index.column());
}

QVariant TPointTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    // Only this role carries header text; the display role returns nothing, so the default section
    // painting draws no text under the header view's own lines.
    if (role == HeaderLinesRole)
        return FHeaderLines[section];
    return {};
}

Qt::ItemFlags TPointTableModel::flags(const QModelIndex &index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TPointTableModel::SetRowCount(int rows) {
    // A negative count is taken as zero. Growing from 3 to 5 announces rows 3 and 4 as inserted,
    // and the count changes between the begin and end calls as Qt requires.
    rows = std::max(rows, 0);
    if (rows == FRows)
        return;
    if (rows > FRows) {
        beginInsertRows({}, FRows, rows - 1);
        FRows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, FRows - 1);
        FRows = rows;
        endRemoveRows();
    }
}

void TPointTableModel::ClearCells() {
    FPoints = nullptr;
    FRule = nullptr;
    if (FRows > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, ColumnCount - 1));
}

void TPointTableModel::WriteCells(const TAlturoNodeList *points, TPointLayout layout) {
    const TLayoutRule *rule = FindRule(layout);
    if (rule == nullptr)
        return;
    FPoints = points;
    FRule = rule;
    if (FRows > 0)
        emit dataChanged(index(0, 0), index(FRows - 1, ColumnCount - 1));
}

void TPointTableModel::SetHeaderLines(const std::array<QString, ColumnCount> &lines) {
    FHeaderLines = lines;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString TPointTableModel::CellText(int row, int column) const {
    if (FPoints == nullptr || FRule == nullptr || row < 0 ||
        static_cast<std::size_t>(row) >= FPoints->size())
        return {};
    const TAlturoNodeRef point = (*FPoints)[row];
    const bool northingFirst = FRule->NorthingFirst;
    switch (column) {
    case 0:
        // Without a point number in the layout the row's 1-based number is shown, so row 0 shows
        // 1.
        return FRule->HasPointNo ? QString::fromUtf8(point.PointNo) : QString::number(row + 1);
    case 1:
        // NorthingFirst swaps what columns 1 and 2 show.
        return Coordinate(northingFirst ? point.Northing : point.Easting, FormatSettings);
    case 2:
        return Coordinate(northingFirst ? point.Easting : point.Northing, FormatSettings);
    case 3:
        return Coordinate(point.Elevation, FormatSettings);
    case 4:
        return QString::fromUtf8(point.Description);
    default:
        return {};
    }
}
