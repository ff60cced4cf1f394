#include "drawing/window/DrawingView.h"

#include "drawing/window/DrawingPainter.h"
#include "drawing/window/OverlayPainter.h"
#include "drawing/window/ViewChoices.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace drawing {

namespace {

// A run adds thousands of entities a second: the view repaints at most every so often meanwhile,
// and waits eight times as long as its last picture took, so that painting, which shares the
// processors with the run, takes about a ninth of the run's time.
constexpr qint64 MinRepaintDelayMs = 300;
constexpr qint64 MaxRepaintDelayMs = 5000;
constexpr qint64 PaintShareDivisor = 8;
// One wheel notch (120 units) zooms by this factor.
constexpr double ZoomPerNotch = 1.25;

} // namespace

TDrawingView::TDrawingView(std::shared_ptr<TDrawing> drawing, QWidget *parent)
    : QWidget(parent), FDrawing(std::move(drawing)),
      FOverlay(std::make_shared<const TDrawingOverlay>()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    Measure();
    FObserver = FDrawing->AddObserver(
        [this](TDrawingChange change, std::size_t index) { DrawingChange(change, index); });
    FWorker = std::make_unique<TPictureWorker>(FDrawing, [this](TPicture picture) {
        // Back on the window's thread; a view already gone takes its posted calls with it.
        QMetaObject::invokeMethod(
            this, [this, picture = std::move(picture)]() mutable { Finished(std::move(picture)); },
            Qt::QueuedConnection);
    });
    FGuard = FDrawing->AddGuard([this](std::size_t index) {
        if (FWorker->StopReading(index))
            QTimer::singleShot(0, this, &TDrawingView::RequestPicture);
    });
    FDrawing->PublishEntityChanges();
    FFrame = TPictureFrame::Fit(FExtents, width(), height());
    connect(&TViewChoices::Instance(), &TViewChoices::Changed, this, &TDrawingView::RequestPicture);
}

TDrawingView::~TDrawingView() {
    FDrawing->RemoveGuard(FGuard);
    FDrawing->RemoveObserver(FObserver);
    FWorker.reset();
}

std::vector<TTextFont> TDrawingView::Fonts() const {
    std::vector<TTextFont> fonts;
    for (const TTextStyle &style : FDrawing->Styles())
        fonts.push_back(TextFontOf(style.FontFile));
    return fonts;
}

void TDrawingView::Measure() {
    FFonts = Fonts();
    FExtents = {};
    FIndex = {};
    EntitiesChanged(0);
    FIndex.Pack();
}

void TDrawingView::DrawingChange(TDrawingChange change, std::size_t index) {
    // Another font gives every text in its style another box.
    if (change == TDrawingChange::StyleChanged && Fonts() != FFonts)
        Measure();
    switch (change) {
    case TDrawingChange::Visibility:
        return;
    case TDrawingChange::EntitiesPending:
        // Taken when the event loop next turns: a run writes thousands of entities, each a
        // property at a time, between two turns, and each is measured once.
        QMetaObject::invokeMethod(
            this, [this] { FDrawing->PublishEntityChanges(); }, Qt::QueuedConnection);
        return;
    case TDrawingChange::EntitiesChanged:
        EntitiesChanged(index);
        break;
    default:
        break;
    }
    emit DrawingChanged();
    ScheduleRepaint();
}

void TDrawingView::EntitiesChanged(std::size_t first) {
    const TEntityList &entities = FDrawing->Entities();
    for (std::size_t i = first; i < entities.size(); ++i) {
        const TEntity &entity = entities[i];
        const TExtents extents = EntityExtents(*FDrawing, entity);
        FExtents.Add(extents);
        IndexEntity(FIndex, i, PaintedExtents(entity, extents));
    }
}

void TDrawingView::ScheduleRepaint() {
    if (FRepaintPending)
        return;
    FRepaintPending = true;
    const qint64 delay = std::clamp(static_cast<qint64>(FLastPaintMs) * PaintShareDivisor,
                                    MinRepaintDelayMs, MaxRepaintDelayMs);
    QTimer::singleShot(static_cast<int>(delay), this, [this] {
        FRepaintPending = false;
        if (FFitted)
            FFrame = TPictureFrame::Fit(FExtents, width(), height());
        RequestPicture();
    });
}

void TDrawingView::FitToWindow() {
    // Entities may have moved since they were added: measure afresh.
    FExtents = DrawingExtents(*FDrawing);
    FFrame = TPictureFrame::Fit(FExtents, width(), height());
    FFitted = true;
    RequestPicture();
}

void TDrawingView::ZoomAt(QPointF pixel, double factor) {
    if (!(factor > 0))
        return;
    const double x = FFrame.DrawingX(pixel.x());
    const double y = FFrame.DrawingY(pixel.y());
    FFrame.Scale *= factor;
    // Keep (x, y) under the pixel: move the centre towards it by the part the zoom took away.
    FFrame.CenterX = x - (pixel.x() - FFrame.Width / 2) / FFrame.Scale;
    FFrame.CenterY = y + (pixel.y() - FFrame.Height / 2) / FFrame.Scale;
    FFitted = false;
    RequestPicture();
}

void TDrawingView::PanBy(QPointF pixels) {
    FFrame.CenterX -= pixels.x() / FFrame.Scale;
    FFrame.CenterY += pixels.y() / FFrame.Scale;
    FFitted = false;
    RequestPicture();
}

QImage TDrawingView::Picture(QSize size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintDrawing(painter, *FDrawing,
                 TPictureFrame::Fit(DrawingExtents(*FDrawing), size.width(), size.height()),
                 QRectF(QPointF(0, 0), size), TViewChoices::Instance().Background());
    return image;
}

TPictureView TDrawingView::View() const {
    return {FFrame, size(), TViewChoices::Instance().Background(), FOverlayShown};
}

void TDrawingView::RequestPicture() {
    update();
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    // The entities gathered since the view last heard, into the index first.
    FDrawing->PublishEntityChanges();
    FIndex.PackIfWorthwhile();
    TPictureRequest request;
    request.Number = ++FRequested;
    request.View = View();
    request.Entities = FDrawing->Entities().Snapshot();
    // Whole runs only: the last one may still grow in place as entities are added.
    request.Index = FIndex.Snapshot(request.Entities.size() / EntitiesPerItem);
    if (FOverlayShown) {
        request.Overlay = FOverlay;
        if (!FOverlayIndex)
            FOverlayIndex = IndexOutlines(*FOverlay);
        request.OverlayIndex = FOverlayIndex->Snapshot();
    }
    FWorker->Paint(std::move(request));
}

void TDrawingView::Finished(TPicture picture) {
    FLastPaintMs = picture.Milliseconds;
    // A picture of a view the user has left never takes the place of one of the view now.
    if (picture.Number <= FShown.Number || !(picture.View == View()))
        return;
    FShown = std::move(picture);
    update();
    emit PictureShown();
}

bool TDrawingView::PictureDone() const {
    return !FRepaintPending && FShown.Number == FRequested && FShown.View == View();
}

void TDrawingView::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const TRgb fill = BackgroundColor(TViewChoices::Instance().Background());
    painter.fillRect(event->rect(), QColor(fill.R, fill.G, fill.B));
    if (FShown.Image.isNull())
        return;
    // The last picture where its drawing points are in the view now: scaled about, and moved
    // by, what the user did since.
    const TPictureFrame &was = FShown.View.Frame;
    const double scale = FFrame.Scale / was.Scale;
    const QTransform shownToNow(scale, 0, 0, scale, FFrame.PixelX(was.DrawingX(0)),
                                FFrame.PixelY(was.DrawingY(0)));
    painter.setTransform(shownToNow);
    painter.drawImage(QPointF(0, 0), FShown.Image);
}

void TDrawingView::SetOverlay(TDrawingOverlay overlay) {
    FOverlay = std::make_shared<const TDrawingOverlay>(std::move(overlay));
    // Indexed once it is shown: the end of a run, which sets it, waits for no outline that
    // nobody has asked to see.
    FOverlayIndex.reset();
    RequestPicture();
}

void TDrawingView::ShowOverlay(bool shown) {
    FOverlayShown = shown;
    RequestPicture();
}

void TDrawingView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    RequestPicture();
}

void TDrawingView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (FFitted) {
        FFrame = TPictureFrame::Fit(FExtents, width(), height());
    } else {
        FFrame.Width = width();
        FFrame.Height = height();
    }
    RequestPicture();
}

void TDrawingView::wheelEvent(QWheelEvent *event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0)
        ZoomAt(event->position(), std::pow(ZoomPerNotch, notches));
    event->accept();
}

void TDrawingView::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        FPanning = true;
        FPanFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
}

void TDrawingView::mouseMoveEvent(QMouseEvent *event) {
    if (!FPanning)
        return;
    PanBy(event->position() - FPanFrom);
    FPanFrom = event->position();
}

void TDrawingView::mouseReleaseEvent(QMouseEvent *) {
    FPanning = false;
    unsetCursor();
}

// A double click of the middle button shows everything, as in CAD programs.
void TDrawingView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::MiddleButton)
        FitToWindow();
}

} // namespace drawing
