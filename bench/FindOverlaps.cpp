// What finding the labels that collide adds to writing: fires the points of alturo-bench-fire
// with its settings and saves the DXF, then measures apart what the finding costs: the labels'
// footprints (made while the writer writes), keeping them, and the finding after the run.
// With "turn" or "leave-out" the run itself places every label against those written before it.
//   alturo-bench-overlaps [POINTS] [write|turn|leave-out] [DRAWING.dxf] [ROTATION] [SHAPE]
// Without SHAPE the points are the writer benchmark's grid: at the panel's rotation of 45 degrees
// no two labels meet; at 0 each meets the next one along its row. A SHAPE of SurveyShapes.h
// (survey, spread, pile, line) takes those points; "survey", a dense traverse, is written as
// surveyors write one: preset style #1, three decimals, 1 : 1000.
#include "automation/OleAuto.h"
#include "cad/AutocadAuto.h"
#include "drawing/DrawingApplication.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"

#include "BenchPoints.h"
#include "ProcessClock.h"
#include "SurveyShapes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char **argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const std::string mode = argc > 2 ? argv[2] : "write";
    const std::filesystem::path output = argc > 3 ? argv[3] : "overlaps-alturo.dxf";
    const double rotation = argc > 4 ? std::atof(argv[4]) : 45;

    TSurveyShape shape;
    const std::string shapeName = argc > 5 ? argv[5] : "";
    if (!shapeName.empty() && !shape.Choose(shapeName)) {
        std::fprintf(stderr, "unknown shape: %s\n", shapeName.c_str());
        return 2;
    }
    TAlturoNodeList nodes;
    if (shapeName.empty()) {
        nodes = MakeBenchPoints(count);
    } else {
        for (long i = 0; i < count; ++i) {
            const TSurveyPoint p = shape.Next(i);
            nodes.push_back(TAlturoNodeRef{{}, p.Northing, p.Easting, p.Elevation, {}});
        }
    }
    TAlturoSettings settings = MakeBenchSettings(nodes);
    settings.FRotationAngle = rotation;
    if (shapeName == "survey") {
        settings.FAnnotationStyle = asPreset1;
        settings.FDecimals = 3;
    }
    settings.FOverlappingLabels = mode == "turn"        ? olTurnToFit
                                  : mode == "leave-out" ? olLeaveOut
                                                        : olWriteAll;

    automation::SetObjectProvider(&automation::BuiltinProvider());
    drawing::RegisterDrawingServer();
    TAutocadAuto writer;
    writer.Nodes = &nodes;
    writer.Settings = &settings;

    const auto clockStart = std::chrono::steady_clock::now();
    const double start = CpuSeconds();
    writer.FireToAutocad();
    const double fired = CpuSeconds();
    const auto &drawing = *drawing::TDrawingApplication::Of(writer.Application())->Drawing();
    drawing::SaveDxfFile(drawing, output);
    const double saved = CpuSeconds();
    const double clock = Seconds(std::chrono::steady_clock::now() - clockStart);

    // The two parts of the finding again, on their own: the footprints (describing a label is
    // part of writing it, measuring it is not) and the finding after the run.
    const auto cpu = [](auto &&work) {
        const double before = CpuSeconds();
        work();
        return CpuSeconds() - before;
    };
    const auto &labels = writer.Overlaps().Labels();
    const auto label = [&](const TPlacedLabel &placed) {
        const TAlturoNodeRef node = nodes[placed.Node];
        return DescribeLabel(settings, {node.Northing, node.Easting, node.Elevation},
                             settings.FRotationAngle);
    };
    std::size_t sink = 0;
    const double describing = cpu([&] {
        for (const TPlacedLabel &placed : labels)
            sink += label(placed).Whole.size();
    });
    const double measuring = cpu([&] {
        for (const TPlacedLabel &placed : labels)
            sink += TLabelFootprint(label(placed)).BoxCount();
    });
    // Keeping each label for the finding is part of what it costs (and in a run, of the firing).
    TLabelOverlaps again;
    const double keeping = cpu([&] {
        again.Clear(labels.size());
        for (std::size_t k = 0; k < labels.size(); ++k)
            again.Add(labels[k].Node, labels[k].Outcome, writer.Overlaps().Footprint(k), false);
    });
    // The finding, with the colliding labels counted for the summary.
    const double finding = cpu([&] {
        again.Find();
        sink += again.CollidingCount();
    });

    const double footprints = measuring - describing;
    const double added = footprints + keeping + finding;
    const double writing = (saved - start) - added;
    std::printf("points %d %s\n", count, shapeName.empty() ? "grid" : shapeName.c_str());
    std::printf("mode %s\n", mode.c_str());
    std::printf("fire_cpu_seconds %.3f\n", fired - start);
    std::printf("save_cpu_seconds %.3f\n", saved - fired);
    std::printf("footprints_cpu_seconds %.3f\n", footprints);
    std::printf("keep_cpu_seconds %.3f\n", keeping);
    std::printf("find_cpu_seconds %.3f\n", finding);
    // What the footprints, keeping the labels and the finding add to writing without them, in
    // processor time and by the clock (which also counts the drawing's way to the disk; the
    // finding computes only).
    std::printf("finding_share %.3f\n", added / writing);
    std::printf("writing_clock_seconds %.3f\n", clock - added);
    std::printf("finding_clock_share %.3f\n", added / (clock - added));
    std::printf("colliding_labels %zu\n", writer.Overlaps().CollidingCount());
    std::printf("turned %zu\n", writer.Overlaps().Count(TLabelOutcome::Turned));
    std::printf("not_turned %zu\n", writer.Overlaps().Count(TLabelOutcome::NotTurned));
    std::printf("left_out %zu\n", writer.Overlaps().Count(TLabelOutcome::LeftOut));
    std::printf("label_shapes %zu\n", writer.Overlaps().ShapeCount());
    std::printf("peak_mb %.1f\n", PeakMegabytes());
    return sink > 0 ? 0 : 1;
}
