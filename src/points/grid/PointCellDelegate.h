// TPointCellDelegate draws the data cells of the point grid: the numbers right-aligned with a
// small margin, point number and description centred, each column in a colour of its own that
// it keeps on the selection background.
#pragma once

#include <QStyledItemDelegate>

class TAlturoFileGrid;

class TPointCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TPointCellDelegate(TAlturoFileGrid *grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The text colour of a grid column (by position, not by the quantity shown).
    static QColor ColumnColor(int column);
    // The font the data cells are drawn in, and the space kept right of a right-aligned text.
    static QFont CellFont();
    static constexpr int RightMargin = 4; // pixels, not scaled

private:
    TAlturoFileGrid *FGrid;
    QFont FCellFont;
};
