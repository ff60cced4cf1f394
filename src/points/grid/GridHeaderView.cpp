#include "points/grid/GridHeaderView.h"

#include "points/grid/PointTableModel.h"

#include <QFontMetrics>
#include <QPainter>

TGridHeaderView::TGridHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {
    QFont font(QStringLiteral("Tahoma"), 9);
    font.setBold(true);
    setFont(font);
}

void TGridHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex); // background and frame, no text
    if (model() == nullptr)
        return;
    const QStringList lines =
        model()
            ->headerData(logicalIndex, Qt::Horizontal, TPointTableModel::HeaderLinesRole)
            .toString()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.size() > 2)
        return;

    painter->save();
    // The style may leave its own clip behind; the lines belong to the whole section.
    painter->setClipRect(rect);
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::WindowText));
    const QFontMetrics metrics(font());
    const int left = rect.left();
    const int right = rect.left() + rect.width();
    const int top = rect.top();
    const int bottom = rect.top() + rect.height();
    for (int line = 0; line < lines.size(); ++line) {
        const int width = metrics.horizontalAdvance(lines[line]);
        // One line sits in the middle; two lines sit at one and two thirds of the height.
        const int middle =
            lines.size() == 1 ? (top + bottom) / 2 : ((line + 1) * (top + bottom)) / 3;
        const int x = (left + right) / 2 - width / 2;
        const int y = middle - metrics.height() / 2;
        painter->drawText(x, y + metrics.ascent(), lines[line]);
    }
    painter->restore();
}
