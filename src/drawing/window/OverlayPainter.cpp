#include "drawing/window/OverlayPainter.h"

#include "drawing/window/DrawingPainter.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace drawing {

namespace {

constexpr double PenWidth = 2;
// An outline smaller than this (pixels) both ways is marked by a square of this size...
constexpr int LeastPixels = 6;
// ... in its cell of a grid this many pixels apart, which leaves a gap between two squares.
constexpr int CellPixels = 9;

class TOverlayPainter {
public:
    TOverlayPainter(QPainter &painter, const TDrawingOverlay &overlay, const TPictureFrame &frame,
                    const QRectF &visible)
        : FPainter(painter), FFrame(frame),
          FArea(visible.adjusted(-PenWidth, -PenWidth, PenWidth, PenWidth)) {
        FPainter.save();
        // Crisp two-pixel lines: as easy to read, and several times quicker where thousands are
        // in view.
        FPainter.setRenderHint(QPainter::Antialiasing, false);
        // One pixel wide, drawn twice a pixel apart: a line of one pixel is drawn directly,
        // one of two is stroked as a shape, which costs ten times as much.
        FPainter.setPen(QPen(overlay.Color, 0));
        FPainter.setBrush(Qt::NoBrush);
        FColor = overlay.Color;
        // The cell (0, 0) starts at the drawing's origin; the picture's first cell is the one
        // its corner falls in.
        FFirstCellX = std::floor((frame.DrawingX(0) * frame.Scale) / CellPixels);
        FFirstCellY = std::floor((-frame.DrawingY(0) * frame.Scale) / CellPixels);
        FCellOffsetX = frame.PixelX(FFirstCellX * CellPixels / frame.Scale);
        FCellOffsetY = frame.PixelY(-FFirstCellY * CellPixels / frame.Scale);
        FColumns = static_cast<int>(std::ceil(frame.Width / CellPixels)) + 2;
        FRows = static_cast<int>(std::ceil(frame.Height / CellPixels)) + 2;
        FMarked.assign(static_cast<std::size_t>(FColumns) * FRows, false);
    }

    void Paint(const std::vector<TPlanePoint> &outline) {
        if (outline.empty())
            return;
        // The pixels it spans first: most outlines of a large drawing only mark their cell.
        double left = FFrame.PixelX(outline[0].X), right = left;
        double top = FFrame.PixelY(outline[0].Y), bottom = top;
        for (const TPlanePoint &p : outline) {
            const double x = FFrame.PixelX(p.X);
            const double y = FFrame.PixelY(p.Y);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        if (right - left < LeastPixels && bottom - top < LeastPixels) {
            Mark(QPointF(left / 2 + right / 2, top / 2 + bottom / 2));
            return;
        }
        QPolygonF polygon;
        polygon.reserve(static_cast<qsizetype>(outline.size()));
        for (const TPlanePoint &p : outline)
            polygon << QPointF(FFrame.PixelX(p.X), FFrame.PixelY(p.Y));
        const QRectF bounds(QPointF(left, top), QPointF(right, bottom));
        // A flat outline has an empty box, which meets nothing.
        if (bounds.intersects(FArea) || FArea.contains(bounds.center())) {
            FPainter.drawPolygon(polygon);
            polygon.translate(1, 1);
            FPainter.drawPolygon(polygon);
        }
    }

    // The squares of the marked cells, over the outlines.
    void Finish() {
        const int inset = (CellPixels - LeastPixels) / 2;
        for (int row = 0; row < FRows; ++row)
            for (int column = 0; column < FColumns; ++column)
                if (FMarked[static_cast<std::size_t>(row) * FColumns + column]) {
                    const QPointF corner(FCellOffsetX + column * CellPixels + inset,
                                         FCellOffsetY + row * CellPixels + inset);
                    // Sides two pixels wide, filled on whole pixels.
                    const int x = static_cast<int>(std::round(corner.x()));
                    const int y = static_cast<int>(std::round(corner.y()));
                    const int side = LeastPixels;
                    const int pen = static_cast<int>(PenWidth);
                    FPainter.fillRect(x, y, side, pen, FColor);
                    FPainter.fillRect(x, y + side - pen, side, pen, FColor);
                    FPainter.fillRect(x, y + pen, pen, side - 2 * pen, FColor);
                    FPainter.fillRect(x + side - pen, y + pen, pen, side - 2 * pen, FColor);
                }
        FPainter.restore();
    }

private:
    QPainter &FPainter;
    const TPictureFrame &FFrame;
    QRectF FArea;
    QColor FColor;
    double FFirstCellX = 0, FFirstCellY = 0;
    double FCellOffsetX = 0, FCellOffsetY = 0;
    int FColumns = 0, FRows = 0;
    std::vector<bool> FMarked;

    void Mark(QPointF pixel) {
        const double column = std::floor((pixel.x() - FCellOffsetX) / CellPixels);
        const double row = std::floor((pixel.y() - FCellOffsetY) / CellPixels);
        if (column >= 0 && row >= 0 && column < FColumns && row < FRows)
            FMarked[static_cast<std::size_t>(row) * FColumns + static_cast<std::size_t>(column)] =
                true;
    }
};

TExtents OutlineExtents(const std::vector<TPlanePoint> &outline) {
    TExtents extents;
    for (const TPlanePoint &p : outline)
        extents.Add(p.X, p.Y);
    return extents;
}

} // namespace

TBoxIndex IndexOutlines(const TDrawingOverlay &overlay) {
    TBoxIndex index;
    for (const auto &outline : overlay.Outlines)
        index.Add(OutlineExtents(outline));
    index.Pack();
    return index;
}

void PaintOverlay(QPainter &painter, const TDrawingOverlay &overlay, const TPictureFrame &frame,
                  const QRectF &visible) {
    TOverlayPainter painting(painter, overlay, frame, visible);
    for (const auto &outline : overlay.Outlines)
        painting.Paint(outline);
    painting.Finish();
}

bool PaintOverlayFound(QPainter &painter, const TDrawingOverlay &overlay,
                       const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                       const QRectF &visible, const std::atomic<bool> *stop) {
    std::vector<std::uint64_t> found((index.Size() + 63) / 64);
    index.Find(PixelsInDrawing(frame, visible, PenWidth + CellPixels + LeastPixels), found);
    TOverlayPainter painting(painter, overlay, frame, visible);
    for (std::size_t word = 0; word < found.size(); ++word) {
        if (stop && stop->load(std::memory_order_relaxed)) {
            painting.Finish();
            return false;
        }
        for (std::uint64_t bits = found[word]; bits != 0; bits &= bits - 1) {
            const std::size_t item = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if (item < overlay.Outlines.size())
                painting.Paint(overlay.Outlines[item]);
        }
    }
    painting.Finish();
    return true;
}

} // namespace drawing
