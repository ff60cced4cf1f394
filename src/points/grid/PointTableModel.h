// TPointTableModel presents the point list to the point grid: one row per point, five columns,
// each cell formatted from the point only when the view asks for it. It holds no text per cell,
// so a file of a million points costs no more than its point list.
#pragma once

#include "points/AlturoNodeList.h"
#include "points/FormatSettings.h"
#include "points/PointLayout.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>

class TPointTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;
    // The role under which the header lines are handed to the header view.
    static constexpr int HeaderLinesRole = Qt::UserRole + 1;

    explicit TPointTableModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Number of data rows (the grid's row count less its header row). Existing cell texts stay.
    void SetRowCount(int rows);
    // Every cell empty; the row count stays.
    void ClearCells();
    // Cells of the first points.size() rows from `points` in `layout`; a code outside the four
    // layouts writes nothing. The list is not owned and must outlive the model's use of it.
    void WriteCells(const TAlturoNodeList *points, TPointLayout layout);
    // Header lines per column, separated by '\n'; an empty text shows no header text.
    void SetHeaderLines(const std::array<QString, ColumnCount> &lines);

    QString CellText(int row, int column) const;

    TFormatSettings FormatSettings;

private:
    int FRows = 0;
    const TAlturoNodeList *FPoints = nullptr;
    const TLayoutRule *FRule = nullptr; // of the points' layout; none while the cells are empty
    std::array<QString, ColumnCount> FHeaderLines;
};
