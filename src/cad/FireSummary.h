// What a run did, counted by the writer, and the one line that tells the user so: the window's
// status bar and alturo-batch's standard error show the same sentence.
#pragma once

#include "settings/AlturoSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

// What a run did: how many of its points were written, left out after an error, or written
// with an elevation that lies in no colour band (those texts keep the drawing's colour and
// layer "0").
struct TFireSummary {
    std::size_t Selected = 0;     // the points the run was to write: every N-th of the list
    std::size_t Written = 0;      // points whose entities were all written
    std::size_t Skipped = 0;      // points left out after an error
    std::size_t OutsideBands = 0; // written points whose elevation lies in no band
    bool Stopped = false;         // ended before its last point (Stop, or an error)
    // Labels that collide (see TLabelOverlaps), as the overlapping labels setting left them.
    std::int32_t OverlappingLabels = olWriteAll;
    std::size_t CollidingLabels = 0; // written labels that meet a label or cover a point
    std::size_t LabelsTurned = 0;
    std::size_t LabelsNotTurned = 0; // no angle of the list was free: written as set
    std::size_t LabelsLeftOut = 0;
};

// One line for the user: "Done: 32 of 32 points written, 0 skipped after an error, 3 elevations
// in no color band, 2 colliding labels." ("Stopped: ..." for a run that ended early), and with
// "Turn to fit" or "Leave out" how many labels were turned and could not be, or were left out:
// "..., 0 colliding labels, 5 labels left out."
std::string DescribeFireSummary(const TFireSummary &summary);
