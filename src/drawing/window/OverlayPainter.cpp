#include "drawing/window/OverlayPainter.h"

#include "drawing/window/DrawingPainter.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace drawing {

namespace {

constexpr int LineWidth = 2;
// An outline smaller than this (pixels) both ways is marked by a square of this size...
constexpr int LeastPixels = 6;
// ... in its cell of a grid this many pixels apart, which leaves a gap between two squares.
constexpr int CellPixels = 9;
// Any pixel further off than this lies beyond every picture; a corner is brought this near
// before it is counted in whole pixels.
constexpr double FarPixels = 1e6;

int WholePixel(double v) {
    return static_cast<int>(std::lround(std::clamp(v, -FarPixels, FarPixels)));
}

// Corners on whole pixels that make an upright rectangle, as every label that is not turned
// gives: its sides are rows and columns of pixels.
bool Upright(const std::array<QPoint, 4> &c) {
    return (c[0].y() == c[1].y() && c[1].x() == c[2].x() && c[2].y() == c[3].y() &&
            c[3].x() == c[0].x()) ||
           (c[0].x() == c[1].x() && c[1].y() == c[2].y() && c[2].x() == c[3].x() &&
            c[3].y() == c[0].y());
}

// Sets pixels of a picture in one colour: straight into its memory where its pixels are 32-bit
// and the colour is opaque (the picture a window paints), which costs a fraction of a painter's
// call for each of the thousands of short sides in view; else through a painter. Outlines that
// are neither rows nor columns of pixels are stroked by the painter.
class TPixelPen {
public:
    TPixelPen(QImage &picture, const QColor &colour)
        : FPicture(picture), FColour(colour), FRgb(colour.rgba()), FClip(picture.rect()) {
        const QImage::Format format = picture.format();
        if (colour.alpha() == 255 &&
            (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
             format == QImage::Format_ARGB32_Premultiplied)) {
            FBits = picture.bits();
            FStride = picture.bytesPerLine();
        }
    }

    void Fill(const QRect &area) {
        const QRect inside = area & FClip;
        if (inside.isEmpty())
            return;
        if (!FBits) {
            Painter().fillRect(inside, FColour);
            return;
        }
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(FBits + static_cast<qsizetype>(y) * FStride);
            std::fill_n(row + inside.left(), inside.width(), FRgb);
        }
    }

    // The sides of `box`, one pixel wide.
    void Outline(const QRect &box) {
        Fill(QRect(box.left(), box.top(), box.width(), 1));
        Fill(QRect(box.left(), box.bottom(), box.width(), 1));
        Fill(QRect(box.left(), box.top() + 1, 1, box.height() - 2));
        Fill(QRect(box.right(), box.top() + 1, 1, box.height() - 2));
    }

    void Polygon(const QPolygonF &polygon) { Painter().drawPolygon(polygon); }

    // The painter's strokes are in the picture once it ends.
    void Finish() { FPainter.reset(); }

private:
    QImage &FPicture;
    QColor FColour;
    QRgb FRgb;
    QRect FClip;
    uchar *FBits = nullptr;
    qsizetype FStride = 0;
    std::optional<QPainter> FPainter; // begun on the first stroke that needs it

    QPainter &Painter() {
        if (!FPainter) {
            FPainter.emplace(&FPicture);
            // Crisp one-pixel lines: as easy to read, and several times quicker where thousands
            // are in view.
            FPainter->setRenderHint(QPainter::Antialiasing, false);
            FPainter->setPen(QPen(FColour, 0));
            FPainter->setBrush(Qt::NoBrush);
        }
        return *FPainter;
    }
};

class TOverlayPainter {
public:
    TOverlayPainter(QImage &picture, const TDrawingOverlay &overlay, const TPictureFrame &frame,
                    const QRectF &visible)
        : FPen(picture, overlay.Color), FFrame(frame),
          FArea(visible.adjusted(-LineWidth, -LineWidth, LineWidth, LineWidth)) {
        // The cell (0, 0) starts at the drawing's origin; the picture's first cell is the one
        // its corner falls in.
        FFirstCellX = std::floor((frame.DrawingX(0) * frame.Scale) / CellPixels);
        FFirstCellY = std::floor((-frame.DrawingY(0) * frame.Scale) / CellPixels);
        FCellOffsetX = frame.PixelX(FFirstCellX * CellPixels / frame.Scale);
        FCellOffsetY = frame.PixelY(-FFirstCellY * CellPixels / frame.Scale);
        FColumns = static_cast<int>(std::ceil(frame.Width / CellPixels)) + 2;
        FRows = static_cast<int>(std::ceil(frame.Height / CellPixels)) + 2;
        FMarked.assign(static_cast<std::size_t>(FColumns) * FRows, 0);
    }

    // The outline whose box the index keeps as `kept`. Most outlines of a large drawing only
    // mark their cell, which the kept box tells without the outline's corners: where a million
    // are in view, reading the corners of each would cost more than all the rest.
    void Paint(const TOverlayOutline &outline, const TExtents &kept) {
        const double left = FFrame.PixelX(kept.MinX), right = FFrame.PixelX(kept.MaxX);
        const double top = FFrame.PixelY(kept.MaxY), bottom = FFrame.PixelY(kept.MinY);
        if (right - left < LeastPixels && bottom - top < LeastPixels)
            Mark(QPointF(left / 2 + right / 2, top / 2 + bottom / 2));
        else
            Draw(outline);
    }

    // The squares of the marked cells, over the outlines.
    void Finish() {
        FPen.Finish();
        const int inset = (CellPixels - LeastPixels) / 2;
        for (int row = 0; row < FRows; ++row)
            for (int column = 0; column < FColumns; ++column)
                if (FMarked[static_cast<std::size_t>(row) * FColumns + column]) {
                    // Sides two pixels wide, on whole pixels.
                    const int x =
                        static_cast<int>(std::round(FCellOffsetX + column * CellPixels + inset));
                    const int y =
                        static_cast<int>(std::round(FCellOffsetY + row * CellPixels + inset));
                    const QRect square(x, y, LeastPixels, LeastPixels);
                    FPen.Outline(square);
                    FPen.Outline(square.adjusted(1, 1, -1, -1));
                }
    }

private:
    TPixelPen FPen;
    const TPictureFrame &FFrame;
    QRectF FArea;
    double FFirstCellX = 0, FFirstCellY = 0;
    double FCellOffsetX = 0, FCellOffsetY = 0;
    int FColumns = 0, FRows = 0;
    std::vector<unsigned char> FMarked; // a byte a cell: quicker to set than a bit

    void Draw(const TOverlayOutline &outline) {
        std::array<QPointF, 4> corners;
        for (std::size_t i = 0; i < outline.size(); ++i)
            corners[i] = QPointF(FFrame.PixelX(outline[i].X), FFrame.PixelY(outline[i].Y));
        const auto [leftmost, rightmost] = std::minmax_element(
            corners.begin(), corners.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [topmost, bottommost] = std::minmax_element(
            corners.begin(), corners.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
        const QRectF bounds(QPointF(leftmost->x(), topmost->y()),
                            QPointF(rightmost->x(), bottommost->y()));
        // A flat outline has an empty box, which meets nothing.
        if (!bounds.intersects(FArea) && !FArea.contains(bounds.center()))
            return;
        // Two lines of one pixel a pixel apart: a line two pixels wide would be stroked as a
        // shape, which costs ten times as much.
        std::array<QPoint, 4> pixels;
        for (std::size_t i = 0; i < corners.size(); ++i)
            pixels[i] = QPoint(WholePixel(corners[i].x()), WholePixel(corners[i].y()));
        if (Upright(pixels)) {
            const QRect box(QPoint(std::min(pixels[0].x(), pixels[2].x()),
                                   std::min(pixels[0].y(), pixels[2].y())),
                            QPoint(std::max(pixels[0].x(), pixels[2].x()),
                                   std::max(pixels[0].y(), pixels[2].y())));
            FPen.Outline(box);
            FPen.Outline(box.translated(1, 1));
            return;
        }
        QPolygonF polygon(corners.begin(), corners.end());
        FPen.Polygon(polygon);
        polygon.translate(1, 1);
        FPen.Polygon(polygon);
    }

    // Called for each of a million outlines in view: no rounding down, as a cell before the
    // picture's first is none of its own and the others count whole cells when truncated.
    void Mark(QPointF pixel) {
        const double column = (pixel.x() - FCellOffsetX) / CellPixels;
        const double row = (pixel.y() - FCellOffsetY) / CellPixels;
        if (column >= 0 && row >= 0 && column < FColumns && row < FRows)
            FMarked[static_cast<std::size_t>(row) * FColumns + static_cast<std::size_t>(column)] =
                1;
    }
};

TExtents OutlineExtents(const TOverlayOutline &outline) {
    TExtents extents;
    for (const TPlanePoint &p : outline)
        extents.Add(p.X, p.Y);
    return extents;
}

// Paints the outlines that `index` finds in `area`: one colour, so in whatever order.
bool PaintIndexed(QImage &picture, const TDrawingOverlay &overlay,
                  const TBoxIndex::TSnapshot &index, const TExtents &area,
                  const TPictureFrame &frame, const QRectF &visible,
                  const std::atomic<bool> *stop) {
    TOverlayPainter painting(picture, overlay, frame, visible);
    bool stopped = false;
    index.Find(area, [&](std::size_t item, const TExtents &kept) {
        stopped = stopped || (stop && stop->load(std::memory_order_relaxed));
        if (!stopped && item < overlay.Outlines.size())
            painting.Paint(overlay.Outlines[item], kept);
    });
    painting.Finish();
    return !stopped;
}

} // namespace

TBoxIndex IndexOutlines(const TDrawingOverlay &overlay) {
    TBoxIndex index;
    for (const auto &outline : overlay.Outlines)
        index.Add(OutlineExtents(outline));
    index.Pack();
    return index;
}

void PaintOverlay(QImage &picture, const TDrawingOverlay &overlay,
                  const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                  const QRectF &visible) {
    TExtents everywhere;
    everywhere.MinX = everywhere.MinY = -std::numeric_limits<double>::infinity();
    everywhere.MaxX = everywhere.MaxY = std::numeric_limits<double>::infinity();
    everywhere.Empty = false;
    PaintIndexed(picture, overlay, index, everywhere, frame, visible, nullptr);
}

bool PaintOverlayFound(QImage &picture, const TDrawingOverlay &overlay,
                       const TBoxIndex::TSnapshot &index, const TPictureFrame &frame,
                       const QRectF &visible, const std::atomic<bool> *stop) {
    return PaintIndexed(picture, overlay, index,
                        PixelsInDrawing(frame, visible, LineWidth + CellPixels + LeastPixels),
                        frame, visible, stop);
}

} // namespace drawing
