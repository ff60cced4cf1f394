// The drawing as a picture: an SVG written and a window painted for drawings of annotated points
// (two texts and a point each, as the writer makes them).
#include "AnnotatedPoints.h"
#include "drawing/render/SvgWriter.h"

#ifdef ALTURO_BENCH_WINDOW
#include "drawing/render/PictureFrame.h"
#include "drawing/window/DrawingPainter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#endif

#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

using namespace drawing;

// Points 5 m apart in rows of 500, their texts at 45 degrees.
void Annotate(TDrawing &drawing, int points) {
    AddAnnotatedPoints(drawing, points,
                       {.X = 1000,
                        .Y = 2000,
                        .Pitch = 5,
                        .PerRow = 500,
                        .WholeHeight = 1.5,
                        .DecimalHeight = 1,
                        .Rotation = 0.785398});
}

void WriteSvgOfPoints(benchmark::State &state) {
    TDrawing drawing;
    Annotate(drawing, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::ostringstream out;
        WriteSvg(drawing, out);
        benchmark::DoNotOptimize(out.tellp());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(WriteSvgOfPoints)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef ALTURO_BENCH_WINDOW
// The whole drawing fitted into a window, and one zoomed in on a corner of it.
void PaintWindow(benchmark::State &state) {
    TDrawing drawing;
    Annotate(drawing, static_cast<int>(state.range(0)));
    TPictureFrame frame = TPictureFrame::Fit(DrawingExtents(drawing), 1000, 700);
    frame.Scale *= static_cast<double>(state.range(1));
    QImage image(1000, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        PaintDrawing(painter, drawing, frame, QRectF(0, 0, 1000, 700));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PaintWindow)
    ->Args({1000, 1})
    ->Args({100000, 1})
    ->Args({100000, 20})
    ->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char **argv) {
#ifdef ALTURO_BENCH_WINDOW
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
