// The drawing as a picture: an SVG written and a window painted for drawings of annotated points
// (two texts and a point each, as the writer makes them).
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

// A drawing keeps its entities where they were made, so it is filled in place.
void Annotate(TDrawing &drawing, int points) {
    for (int i = 0; i < points; ++i) {
        const double x = 1000 + (i % 500) * 5.0;
        const double y = 2000 + (i / 500) * 5.0;
        TEntity whole;
        whole.Kind = TEntityKind::Text;
        whole.Text = std::to_string(10 + i % 90);
        whole.Height = 1.5;
        whole.HorizontalAlignment = drawing::THorizontalAlignment::Right;
        whole.First = whole.Second = {x, y, 0};
        whole.Rotation = 0.785398;
        whole.Color = 1 + i % 7;
        drawing.AddEntity(whole);
        TEntity decimal = whole;
        decimal.Text = "%%u" + std::to_string(i % 1000);
        decimal.Height = 1.0;
        decimal.HorizontalAlignment = drawing::THorizontalAlignment::Left;
        drawing.AddEntity(decimal);
        TEntity point;
        point.Kind = TEntityKind::Point;
        point.First = {x, y, 0};
        drawing.AddEntity(point);
    }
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
