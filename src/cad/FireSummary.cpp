/*
 * Turns a run's counts into one sentence: whether it finished or stopped, then the written,
 * skipped, out-of-band and colliding counts, and label results only where the overlapping labels
 * setting yields them.
 */
#include "cad/FireSummary.h"

std::string DescribeFireSummary(const TFireSummary &summary) {
    // Drops the "s" only for exactly one: "1 point", "0 points", "2 points".
    const auto plural = [](std::size_t n) { return n == 1 ? "" : "s"; };
    std::string text =
        std::string(summary.Stopped ? "Stopped: " : "Done: ") + std::to_string(summary.Written) +
        " of " + std::to_string(summary.Selected) + " point" + plural(summary.Selected) +
        " written, " + std::to_string(summary.Skipped) + " skipped after an error, " +
        std::to_string(summary.OutsideBands) + " elevation" + plural(summary.OutsideBands) +
        " in no color band, " + std::to_string(summary.CollidingLabels) + " colliding label" +
        plural(summary.CollidingLabels);
    // Turned counts follow only "Turn to fit", left-out counts only "Leave out"; any other setting
    // adds nothing.
    if (summary.OverlappingLabels == olTurnToFit)
        text += ", " + std::to_string(summary.LabelsTurned) + " label" +
                plural(summary.LabelsTurned) + " turned, " +
                std::to_string(summary.LabelsNotTurned) + " could not be turned";
    else if (summary.OverlappingLabels == olLeaveOut)
        text += ", " + std::to_string(summary.LabelsLeftOut) + " label" +
                plural(summary.LabelsLeftOut) + " left out";
    return text + ".";
}
