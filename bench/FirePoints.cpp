// Fires points with the costliest settings into the built-in drawing server and saves the DXF:
// both texts, a band match, a comma stroke and a drawn minus line, 35 member calls a point.
// Reports the time of the run and of the save, and the peak memory of this process.
//   alturo-bench-fire [POINTS] [DRAWING.dxf]
// fire_ezdxf.py builds the same drawing with ezdxf; compare-fire-with-ezdxf.sh runs both.
#include "automation/OleAuto.h"
#include "cad/AutocadAuto.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"

#include "BenchPoints.h"
#include "ProcessClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::filesystem::path output = argc > 2 ? argv[2] : "fire-alturo.dxf";

    const TAlturoNodeList nodes = MakeBenchPoints(count);
    TAlturoSettings settings = MakeBenchSettings(nodes);

    automation::SetObjectProvider(&automation::BuiltinProvider());
    drawing::RegisterDrawingServer();
    TAutocadAuto writer;
    writer.Nodes = &nodes;
    writer.Settings = &settings;

    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    writer.FireToAutocad();
    const auto fired = std::chrono::steady_clock::now();
    const double cpuFired = CpuSeconds();
    const auto &drawing = *drawing::TDrawingApplication::Of(writer.Application())->Drawing();
    drawing::SaveDxfFile(drawing, output);
    const auto saved = std::chrono::steady_clock::now();
    const double cpuSaved = CpuSeconds();

    std::printf("points %d\n", count);
    std::printf("entities %zu\n", drawing.Entities().size());
    std::printf("seconds %.3f\n", Seconds(saved - start));
    std::printf("cpu_seconds %.3f\n", cpuSaved - cpuStart);
    std::printf("fire_seconds %.3f\n", Seconds(fired - start));
    std::printf("save_seconds %.3f\n", Seconds(saved - fired));
    std::printf("fire_cpu_seconds %.3f\n", cpuFired - cpuStart);
    std::printf("save_cpu_seconds %.3f\n", cpuSaved - cpuFired);
    std::printf("peak_mb %.1f\n", PeakMegabytes());
    std::printf("dxf_mb %.1f\n", static_cast<double>(std::filesystem::file_size(output)) / 1e6);
    return 0;
}
