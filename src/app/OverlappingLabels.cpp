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
    // A frame each, in one block: at a million colliding labels, growing it step by step would
    // copy and first touch it twice over.
    const std::vector<std::size_t> colliding = overlaps.CollidingLabels();
    overlay.Outlines.reserve(colliding.size());
    for (const std::size_t label : colliding)
        overlay.Outlines.push_back(overlaps.Footprint(label).Frame(gap));
    return overlay;
}
