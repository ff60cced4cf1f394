// Loading and showing a million points: the point grid (a table view over the point list)
// against the same rows put into a QTableWidget, one item per cell. Time is wall-clock from
// the empty widget to the first painted picture; memory is the heap the widget holds once it
// shows the points (the point list itself is shared and not counted).
#include "points/FormatSettings.h"
#include "points/grid/AlturoFileGrid.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <functional>
#include <memory>

namespace {

constexpr int ViewWidth = 1000;
constexpr int ViewHeight = 700;

const TAlturoNodeList &MillionPoints() {
    static const TAlturoNodeList points = [] {
        TAlturoNodeList list;
        for (std::size_t i = 0; i < 1'000'000; ++i) {
            const std::string number = "P" + std::to_string(i + 1);
            list.push_back(TAlturoNodeRef{number, 1'500'000.0 + static_cast<double>(i) * 0.25,
                                          650'000.0 + static_cast<double>(i % 977) * 0.5,
                                          100.0 + static_cast<double>(i % 1013) / 100.0,
                                          i % 3 == 0 ? "kerb" : ""});
        }
        return list;
    }();
    return points;
}

std::size_t HeapInUse() {
    return mallinfo2().uordblks;
}

void Show(QWidget &widget) {
    widget.resize(ViewWidth, ViewHeight);
    widget.show();
    benchmark::DoNotOptimize(widget.grab());
}

void Measure(benchmark::State &state, const std::function<std::unique_ptr<QWidget>()> &load) {
    const TAlturoNodeList &points = MillionPoints();
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        std::unique_ptr<QWidget> widget = load();
        state.PauseTiming();
        heap = HeapInUse() - before;
        widget.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["points"] = static_cast<double>(points.size());
    state.counters["heap_MB"] = static_cast<double>(heap) / (1024.0 * 1024.0);
}

void BM_AlturoFileGrid(benchmark::State &state) {
    Measure(state, [] {
        auto grid = std::make_unique<TAlturoFileGrid>(nullptr, 1.0);
        grid->ClearCells();
        grid->Layout = plPNEZD;
        grid->SetupColumns();
        grid->Points = &MillionPoints();
        grid->LoadPoints();
        Show(*grid);
        return grid;
    });
}

// The same texts the grid shows, one item per cell.
void BM_QTableWidget(benchmark::State &state) {
    Measure(state, [] {
        const TAlturoNodeList &points = MillionPoints();
        const TFormatSettings format;
        const auto coordinate = [&format](double value) {
            return QString::fromStdString(FormatFixed(value, 3, format)).rightJustified(10);
        };
        auto table = std::make_unique<QTableWidget>();
        table->setColumnCount(5);
        table->setRowCount(static_cast<int>(points.size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            const TAlturoNodeRef point = points[row];
            table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(point.PointNo)));
            table->setItem(row, 1, new QTableWidgetItem(coordinate(point.Northing)));
            table->setItem(row, 2, new QTableWidgetItem(coordinate(point.Easting)));
            table->setItem(row, 3, new QTableWidgetItem(coordinate(point.Elevation)));
            table->setItem(row, 4, new QTableWidgetItem(QString::fromUtf8(point.Description)));
        }
        Show(*table);
        return table;
    });
}

} // namespace

BENCHMARK(BM_AlturoFileGrid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_QTableWidget)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    MillionPoints(); // made before any measurement
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
