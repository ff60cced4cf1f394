// TAlturoFileGrid is the read-only table of the loaded points: one row per point under a header
// of one or two lines per column. It shows the point list through TPointTableModel, so it
// holds no text per cell and shows a million points as quickly as a hundred. Home, End, Up,
// Down and the mouse wheel move the current cell directly.
//
// Rows and columns are counted as the classic string grid counts them: row 0 is the header
// row, row 1 the first point.
#pragma once

#include "points/AlturoNodeList.h"
#include "points/FormatSettings.h"
#include "points/PointLayout.h"

#include <QFont>
#include <QTableView>

#include <array>
#include <optional>
#include <string>

class QFontMetrics;
class TPointTableModel;

class TAlturoFileGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 5;
    static constexpr int BlankRowCount = 50001; // header row and 50,000 empty rows

    // The scale factor multiplies every pixel size; by default the primary screen's.
    explicit TAlturoFileGrid(QWidget *parent = nullptr,
                             std::optional<double> scaleFactor = std::nullopt);

    TPointLayout Layout = plPNEZD;           // the point file's layout
    const TAlturoNodeList *Points = nullptr; // not owned

    // Every cell empty; row count and sizes stay.
    void ClearCells();
    // Columns, sizes, the blank row count and the header texts of Layout; a code outside the four
    // layouts changes nothing.
    void SetupColumns();
    // One row per point of Points (with the busy cursor).
    void LoadPoints();
    // The state after construction: no points, layout 0, blank rows.
    void ShowBlank();

    int RowCount() const; // the header row included
    int ColCount() const { return ColumnCount; }
    // The current cell; Row() is 0 when no data row is current.
    int Row() const;
    int Col() const;
    // Moves the current cell (and the selection) and scrolls it into view.
    void SetRow(int row);
    void SetCol(int column);
    // The text of a cell; the header row's cells are empty (the headers live in Headers()).
    QString Cells(int column, int row) const;
    int RowHeight() const;
    int HeaderHeight() const;

    const std::array<std::string, ColumnCount> &Headers() const { return FHeaders; }
    double ScaleFactor() const { return FScaleFactor; }
    void SetFormatSettings(const TFormatSettings &format);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void SetRowCount(int rows);
    void ApplySizes();
    int HeaderTextWidth(int column, const QFontMetrics &metrics) const;
    void SetHeaders(const std::array<std::string, ColumnCount> &headers);
    void MoveTo(int row, int column);
    int Scaled(int referencePixels) const;

    double FScaleFactor;
    QFont FGridFont;
    std::array<std::string, ColumnCount> FHeaders;
    TPointTableModel *FModel;
};
