/*
 * Paints pictures of the drawing on one worker thread. Paint puts the newest request in a single
 * waiting slot. Run takes it out, paints it without the lock, and hands the result to the done
 * callback unless a stop arrived meanwhile. FMutex guards the slot, FBusy, FReading and FQuit,
 * while FStop is atomic so the painters can poll it unlocked. StopReading and the destructor wait
 * on the condition variable that Run notifies when a paint ends.
 */
#include "drawing/window/PictureWorker.h"

#include "drawing/window/DrawingPainter.h"
#include "drawing/window/OverlayPainter.h"

#include <QPainter>

#include <algorithm>
#include <chrono>
#include <utility>

namespace drawing {

// Every field takes part, and the frame is compared member by member.
bool TPictureView::operator==(const TPictureView &other) const {
    return Frame.Scale == other.Frame.Scale && Frame.CenterX == other.Frame.CenterX &&
           Frame.CenterY == other.Frame.CenterY && Frame.Width == other.Frame.Width &&
           Frame.Height == other.Frame.Height && Size == other.Size &&
           Background == other.Background && Overlay == other.Overlay;
}

TPictureWorker::TPictureWorker(std::shared_ptr<const TDrawing> drawing,
                               std::function<void(TPicture)> done)
    : FDrawing(std::move(drawing)), FDone(std::move(done)), FThread([this] { Run(); }) {}

TPictureWorker::~TPictureWorker() {
    {
        // Quitting, dropping the waiting request and stopping the current paint happen under one
        // lock, so join returns as soon as that paint gives up.
        std::lock_guard lock(FMutex);
        FQuit = true;
        FWaiting.reset();
        FStop = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TPictureWorker::Paint(TPictureRequest request) {
    // This runs outside the lock because only the calling thread touches FHandedOut. It only
    // grows.
    FHandedOut = std::max(FHandedOut, request.Entities.size());
    {
        std::lock_guard lock(FMutex);
        FWaiting = std::move(request);
        // A stop is raised only while a paint runs. Run clears FStop before each new paint anyway.
        FStop = FBusy;
    }
    FWake.notify_all();
}

bool TPictureWorker::StopReading(std::size_t entityIndex) {
    // An index at or past FHandedOut was in no snapshot, so nothing reads it. With FHandedOut 100,
    // index 100 returns false without locking.
    if (entityIndex != AllEntities && entityIndex >= FHandedOut)
        return false;
    std::unique_lock lock(FMutex);
    // A request with N entities reads indices 0 to N-1. An empty request reads nothing, even for
    // AllEntities.
    const auto reads = [entityIndex](std::size_t entities) {
        return entities > 0 && (entityIndex == AllEntities || entityIndex < entities);
    };
    bool stopped = false;
    if (FWaiting && reads(FWaiting->Entities.size())) {
        FWaiting.reset();
        stopped = true;
    }
    if (FBusy && reads(FReading)) {
        FStop = true;
        // The wait ends when Run clears FBusy, and Run then discards that picture because it sees
        // FStop.
        FWake.wait(lock, [this] { return !FBusy; });
        stopped = true;
    }
    return stopped;
}

void TPictureWorker::Run() {
    std::unique_lock lock(FMutex);
    for (;;) {
        // A quit request wins over a waiting request.
        FWake.wait(lock, [this] { return FQuit || FWaiting; });
        if (FQuit)
            return;
        // Emptying the slot lets Paint fill it with the next request while this one paints.
        const TPictureRequest request = std::move(*FWaiting);
        FWaiting.reset();
        FBusy = true;
        FReading = request.Entities.size();
        FStop = false;
        // Painting runs unlocked, so Paint and StopReading are not held up for its whole length.
        lock.unlock();
        TPicture picture = PaintPicture(request);
        lock.lock();
        // A stop raised at any point, even after painting finished, discards the picture.
        const bool finished = !FStop;
        FBusy = false;
        FReading = 0;
        FWake.notify_all();
        if (finished) {
            // FDone runs without the lock, so Paint and StopReading can go on meanwhile.
            lock.unlock();
            FDone(std::move(picture));
            lock.lock();
        }
    }
}

TPicture TPictureWorker::PaintPicture(const TPictureRequest &request) const {
    const auto start = std::chrono::steady_clock::now();
    TPicture picture;
    picture.Number = request.Number;
    picture.View = request.View;
    picture.Image = QImage(request.View.Size, QImage::Format_RGB32);
    QPainter painter(&picture.Image);
    const QRectF whole(QPointF(0, 0), request.View.Size);
    // When a stop turns up, either painter returns false and the empty picture is returned. Run
    // then drops it.
    if (!PaintFound(painter, *FDrawing, request.Entities, request.Index, request.View.Frame, whole,
                    request.View.Background, &FStop))
        return {};
    // The painter must be ended first, because the overlay is written straight into the image's
    // pixels.
    painter.end();
    if (request.Overlay && !PaintOverlayFound(picture.Image, *request.Overlay, request.OverlayIndex,
                                              request.View.Frame, whole, &FStop))
        return {};
    picture.Milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return picture;
}

} // namespace drawing
