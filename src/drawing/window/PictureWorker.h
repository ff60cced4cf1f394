// TPictureWorker paints pictures of a drawing on a thread of its own, so that the window stays
// with the user's hand while a large drawing is painted: one picture at a time, and a newer
// request stops the one being painted.
//
// What keeps the drawing safe: a request reads the entities of its snapshot, whose blocks never
// move, and the text styles; the window's own thread adds entities meanwhile (beyond the
// snapshot, never read) but changes none of them and no style without first calling StopReading
// (from TDrawing's guard), which returns only once nothing is being read any more.
#pragma once

#include "drawing/Drawing.h"
#include "drawing/render/BoxIndex.h"
#include "drawing/render/PictureFrame.h"
#include "drawing/window/DrawingOverlay.h"

#include <QImage>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace drawing {

// What a picture shows: the view, its size, background and whether the overlay is on it.
struct TPictureView {
    TPictureFrame Frame;
    QSize Size;
    TBackground Background = TBackground::Dark;
    bool Overlay = false;

    bool operator==(const TPictureView &other) const;
};

struct TPictureRequest {
    std::uint64_t Number = 0;
    TPictureView View;
    TEntityList::TSnapshot Entities;
    TBoxIndex::TSnapshot Index;
    std::shared_ptr<const TDrawingOverlay> Overlay; // when the view shows it
    TBoxIndex::TSnapshot OverlayIndex;
};

struct TPicture {
    std::uint64_t Number = 0;
    TPictureView View;
    QImage Image;
    double Milliseconds = 0; // spent painting it
};

class TPictureWorker {
public:
    // `done` is called on the worker's thread with each finished picture.
    TPictureWorker(std::shared_ptr<const TDrawing> drawing, std::function<void(TPicture)> done);
    ~TPictureWorker();
    TPictureWorker(const TPictureWorker &) = delete;
    TPictureWorker &operator=(const TPictureWorker &) = delete;

    // Paints the request next, in place of any waiting one and of the one being painted.
    void Paint(TPictureRequest request);
    // Before the entity (or with AllEntities every entity and style) changes: drops a waiting
    // request and stops the one being painted where they read it, and waits until it stopped.
    // True when a request was dropped or stopped: its picture was not made. Called on the thread
    // that calls Paint.
    bool StopReading(std::size_t entityIndex);

private:
    std::shared_ptr<const TDrawing> FDrawing;
    std::function<void(TPicture)> FDone;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::optional<TPictureRequest> FWaiting;
    std::size_t FReading = 0; // entities of the request being painted; 0 while idle
    bool FBusy = false;
    bool FQuit = false;
    std::atomic<bool> FStop{false};
    // The most entities any request handed to the worker reads. An entity beyond them, which a
    // run is still making a property at a time, is read by no request, so changing it takes no
    // lock. Only the thread that calls Paint and StopReading touches it.
    std::size_t FHandedOut = 0;
    std::thread FThread;

    void Run();
    TPicture PaintPicture(const TPictureRequest &request) const;
};

} // namespace drawing
