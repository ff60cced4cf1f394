// TGridHeaderView draws the point grid's header row: each column's one or two lines centred,
// the second line at two thirds of the header's height.
#pragma once

#include <QHeaderView>

class TGridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridHeaderView(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
