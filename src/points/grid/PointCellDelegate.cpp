/*
 * Paints the point grid's data cells by hand. Each cell first gets a selection or base background.
 * Text follows only while the grid has a current data row and its layout has a rule: the cell's
 * display text, in one shared font and its column's colour. The grid owns the delegate as its Qt
 * parent and supplies the current row, current index and layout.
 */
#include "points/grid/PointCellDelegate.h"

#include "points/grid/AlturoFileGrid.h"

#include <QFontMetrics>
#include <QPainter>

// The cell font is built once here, so paint does not rebuild it for every cell.
TPointCellDelegate::TPointCellDelegate(TAlturoFileGrid *grid)
    : QStyledItemDelegate(grid), FGrid(grid), FCellFont(CellFont()) {}

QFont TPointCellDelegate::CellFont() {
    return QFont(QStringLiteral("Tahoma"), 9, QFont::Normal);
}

QColor TPointCellDelegate::ColumnColor(int column) {
    switch (column) {
    case 0:
        return QColor(0, 0, 255);
    case 1:
        return QColor(128, 0, 128);
    case 2:
        return QColor(0, 0, 128);
    case 3:
        return QColor(0, 255, 0);
    case 4:
        return QColor(0, 128, 0);
    default:
        return QColor(0, 0, 0);
    }
}

void TPointCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    // With no current data row the grid falls back to the plain cell drawing.
    if (FGrid->Row() < 1) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    const QRect &rect = option.rect;
    // The current cell is highlighted even when the selection does not include it.
    const bool highlighted =
        (option.state & QStyle::State_Selected) || index == FGrid->currentIndex();
    painter->fillRect(rect,
                      option.palette.color(highlighted ? QPalette::Highlight : QPalette::Base));
    if (FindRule(FGrid->Layout) == nullptr)
        return;

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    painter->save();
    // A text wider than its cell (a long description) is cut at the cell's edge rather than
    // drawn over its neighbour.
    painter->setClipRect(rect);
    painter->setFont(FCellFont);
    painter->setPen(ColumnColor(index.column()));
    const QFontMetrics metrics(FCellFont);
    const int width = metrics.horizontalAdvance(text);
    const int left = rect.left();
    const int right = rect.left() + rect.width();
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();
    // Columns 1 to 3 end RightMargin pixels short of right (left + width, one past the cell's last
    // pixel); columns 0 and 4 are centred.
    const bool rightAligned = index.column() >= 1 && index.column() <= 3;
    const int x = rightAligned ? right - width - RightMargin : (left + right) / 2 - width / 2;
    // The text box is centred vertically, and drawText takes a baseline, hence the added ascent. A
    // 20-pixel cell at top 0 with a 14-pixel font of ascent 11 gives y 3 and baseline 14.
    const int y = (top + bottom) / 2 - metrics.height() / 2;
    painter->drawText(x, y + metrics.ascent(), text);
    painter->restore();
}
