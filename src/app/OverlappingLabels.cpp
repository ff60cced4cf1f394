#include "app/OverlappingLabels.h"

namespace {

constexpr double FrameGapMm = 0.25;

} // namespace

drawing::TDrawingOverlay OverlappingLabelsOverlay(const TLabelOverlaps &overlaps,
                                                  double horizontalScale) {
    drawing::TDrawingOverlay overlay;
    overlay.Caption = QStringLiteral("Overlapping labels");
    overlay.Color = OverlapHighlight;
    const double gap = FrameGapMm * horizontalScale / 1000;
    for (const std::size_t label : overlaps.CollidingLabels())
        overlay.Outlines.push_back(overlaps.Footprint(label).Frame(gap));
    return overlay;
}
