// The drawing window with a surveyor's largest drawings: a million annotated points (two texts
// and a point each, three million entities), in a window of 1366 x 768, at the whole drawing and
// zoomed in twenty times.
//
//   FirstFrameAfter{Wheel,Drag}: from the user's wheel step or drag to the first changed frame
//     on the screen (the picture already painted, scaled or moved).
//   FinishedPicture{,WithOverlaps}: from a wheel step to the new view's picture shown, painted
//     on the other thread, without and with View > "Overlapping labels" (a frame around every
//     label's texts).
//   PaintFound / PaintEveryEntity: the painting alone, through the index and by walking every
//     entity (what the window did on its own thread at every paint).
//   PaintOverlayFoundOnly: the overlap frames alone, through their index, over a picture.
//   IndexBuild: the index of the entities' boxes built whole; its bytes an entity and a point.
#include "AnnotatedPoints.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingExtents.h"
#include "drawing/window/DrawingPainter.h"
#include "drawing/window/DrawingView.h"
#include "drawing/window/DrawingWindow.h"
#include "drawing/window/OverlayPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace drawing;

constexpr int Width = 1366;
constexpr int Height = 768;

// Points 1.5 m apart in rows of 1000, as a dense survey of a site 1.5 km across.
std::shared_ptr<TDrawing> Survey(int points) {
    auto drawing = std::make_shared<TDrawing>();
    AddAnnotatedPoints(*drawing, points,
                       {.X = 500000,
                        .Y = 2000000,
                        .Pitch = 1.5,
                        .PerRow = 1000,
                        .WholeHeight = 0.3,
                        .DecimalHeight = 0.2});
    return drawing;
}

// A frame around the texts of every label.
TDrawingOverlay Frames(const TDrawing &drawing) {
    TDrawingOverlay overlay{"Overlapping labels", QColor(255, 128, 64), {}};
    for (std::size_t i = 0; i + 1 < drawing.Entities().size(); i += 3) {
        TExtents box = EntityExtents(drawing, drawing.Entities()[i]);
        box.Add(EntityExtents(drawing, drawing.Entities()[i + 1]));
        overlay.Outlines.push_back({{{box.MinX, box.MinY},
                                     {box.MaxX, box.MinY},
                                     {box.MaxX, box.MaxY},
                                     {box.MinX, box.MaxY}}});
    }
    return overlay;
}

struct TWindow {
    std::unique_ptr<TDrawingView> View;
    int Points = 0;
};

TWindow &Shared() {
    static TWindow window;
    return window;
}

// One window at a time, kept between benchmarks of the same size.
TDrawingView &Window(int points) {
    TWindow &window = Shared();
    if (window.Points != points) {
        window.View.reset();
        window.View = std::make_unique<TDrawingView>(Survey(points));
        window.View->SetOverlay(Frames(*window.View->Drawing()));
        window.View->resize(Width, Height);
        window.View->show();
        window.Points = points;
    }
    return *window.View;
}

// Sleeps in the event loop until the picture came: a loop that polls for events would burn a
// processor meanwhile, counted in the processor time and taken from the painting thread.
bool WaitForPicture(TDrawingView &view) {
    QElapsedTimer waited;
    waited.start();
    QTimer awake; // wakes the loop now and then to look at the time
    awake.start(1000);
    while (!view.PictureDone()) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The view at the whole drawing or zoomed in `zoom` times about its middle, its picture shown.
void ShowView(TDrawingView &view, int zoom, bool overlay) {
    view.ShowOverlay(overlay);
    view.FitToWindow();
    if (zoom > 1)
        view.ZoomAt(QPointF(Width / 2.0, Height / 2.0), zoom);
    WaitForPicture(view);
}

// A wheel step in and one out about a point off the middle, in turn.
void WheelStep(TDrawingView &view, int step) {
    view.ZoomAt(QPointF(Width * 0.3, Height * 0.6), step % 2 ? 1 / 1.25 : 1.25);
}

void FirstFrameAfterWheel(benchmark::State &state) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    ShowView(view, static_cast<int>(state.range(1)), false);
    int step = 0;
    for (auto _ : state) {
        WheelStep(view, step++);
        view.repaint();
    }
    WaitForPicture(view);
}

void FirstFrameAfterDrag(benchmark::State &state) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    ShowView(view, static_cast<int>(state.range(1)), false);
    int step = 0;
    for (auto _ : state) {
        view.PanBy(QPointF(step % 2 ? -25 : 25, 10));
        ++step;
        view.repaint();
    }
    WaitForPicture(view);
}

void FinishedPicture(benchmark::State &state, bool overlay) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    ShowView(view, static_cast<int>(state.range(1)), overlay);
    int step = 0;
    double worker = 0;
    for (auto _ : state) {
        WheelStep(view, step++);
        if (!WaitForPicture(view))
            state.SkipWithError("no picture within a minute");
        worker += view.Shown().Milliseconds;
    }
    state.counters["painting_ms"] = worker / static_cast<double>(state.iterations());
}

void FinishedPictureAlone(benchmark::State &state) {
    FinishedPicture(state, false);
}

void FinishedPictureWithOverlaps(benchmark::State &state) {
    FinishedPicture(state, true);
}

TPictureFrame Zoomed(const TDrawing &drawing, int zoom) {
    TPictureFrame frame = TPictureFrame::Fit(DrawingExtents(drawing), Width, Height);
    frame.Scale *= zoom;
    return frame;
}

void PaintFoundOnly(benchmark::State &state) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    const TDrawing &drawing = *view.Drawing();
    const TPictureFrame frame = Zoomed(drawing, static_cast<int>(state.range(1)));
    QImage image(Width, Height, QImage::Format_RGB32);
    const auto entities = drawing.Entities().Snapshot();
    const auto index = view.Index().Snapshot();
    for (auto _ : state) {
        QPainter painter(&image);
        PaintFound(painter, drawing, entities, index, frame, image.rect(), TBackground::Dark);
    }
}

void PaintOverlayFoundOnly(benchmark::State &state) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    const TPictureFrame frame = Zoomed(*view.Drawing(), static_cast<int>(state.range(1)));
    QImage image(Width, Height, QImage::Format_RGB32);
    const TBoxIndex index = IndexOutlines(view.Overlay());
    const auto outlines = index.Snapshot();
    for (auto _ : state)
        PaintOverlayFound(image, view.Overlay(), outlines, frame, image.rect());
}

void PaintEveryEntity(benchmark::State &state) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    const TDrawing &drawing = *view.Drawing();
    const TPictureFrame frame = Zoomed(drawing, static_cast<int>(state.range(1)));
    QImage image(Width, Height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintDrawing(painter, drawing, frame, image.rect());
    }
}

void IndexBuild(benchmark::State &state) {
    TDrawingView &view = Window(static_cast<int>(state.range(0)));
    const TDrawing &drawing = *view.Drawing();
    std::vector<TExtents> boxes;
    for (const TEntity &entity : drawing.Entities())
        boxes.push_back(PaintedExtents(drawing, entity));
    std::size_t bytes = 0;
    for (auto _ : state) {
        TBoxIndex index;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            IndexEntity(index, i, boxes[i]);
        index.Pack();
        bytes = index.Bytes();
    }
    state.counters["bytes_an_entity"] = static_cast<double>(bytes) / boxes.size();
    state.counters["bytes_a_label"] = static_cast<double>(bytes) / state.range(0);
}

void Views(benchmark::internal::Benchmark *b) {
    b->Args({1000000, 1})->Args({1000000, 20})->Unit(benchmark::kMillisecond);
}

BENCHMARK(FirstFrameAfterWheel)->Apply(Views)->Iterations(40);
BENCHMARK(FirstFrameAfterDrag)->Apply(Views)->Iterations(40);
// Processor time of both threads: on a machine shared with other work the clock also counts
// their turns.
BENCHMARK(FinishedPictureAlone)->Apply(Views)->Iterations(10)->MeasureProcessCPUTime();
BENCHMARK(FinishedPictureWithOverlaps)->Apply(Views)->Iterations(10)->MeasureProcessCPUTime();
BENCHMARK(PaintFoundOnly)->Apply(Views)->Iterations(5);
BENCHMARK(PaintOverlayFoundOnly)->Apply(Views)->Iterations(10);
BENCHMARK(PaintEveryEntity)->Apply(Views)->Iterations(3);
BENCHMARK(IndexBuild)->Args({1000000, 1})->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) {
    // --dxf FILE [POINTS]: the same drawing saved, for opening it in another CAD program.
    if (argc >= 3 && std::string(argv[1]) == "--dxf") {
        SaveDxfFile(*Survey(argc >= 4 ? std::atoi(argv[3]) : 1000000), argv[2]);
        return 0;
    }
    // --show [POINTS]: the drawing window over the same drawing, for trying it by hand.
    if (argc >= 2 && std::string(argv[1]) == "--show") {
        QApplication application(argc, argv);
        TDrawingWindow window(Survey(argc >= 3 ? std::atoi(argv[2]) : 200000));
        window.SetOverlay(Frames(*window.View->Drawing()));
        window.show();
        return application.exec();
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Before the application goes.
    Shared().View.reset();
    return 0;
}
