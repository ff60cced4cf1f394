// The writing run of alturo-batch: reads a point file, builds the colour bands as the window does
// after loading, writes every selected point into the built-in drawing server through the
// annotation writer, and saves the drawing as a DXF file.
#pragma once

#include "batch/OverlapReport.h"
#include "points/AlturoFileManager.h"
#include "points/FormatSettings.h"
#include "settings/AlturoSettings.h"

#include <iosfwd>
#include <optional>
#include <string>

// alturo-batch's exit codes.
enum TBatchExit : int { beOk = 0, beWriteError = 1, beBadInput = 2 };

struct TBatchWriteJob {
    std::string PointFile;
    TPointLayout Layout = plPNEZD;
    char Separator = ',';   // between the fields of the point file
    TFormatSettings Format; // how the numbers of the point file are written

    // The panel's values, as a read-back of the options gives them.
    TAlturoSettings Settings;
    double BandInterval = 5.0; // of the automatic bands
    // The bands as given on the command line, in place of the automatic ones.
    std::optional<TColorBandList> ManualBands;

    std::string OutputFile;
    std::string TraceFile;                            // empty: no trace
    std::string SvgFile;                              // empty: no picture
    std::string OverlapReportFile;                    // empty: no report of the labels that collide
    std::size_t ReportLines = MostOverlapReportLines; // the most collisions the report lists
    bool Quiet = false;
};

// Runs the job; messages go to `err`, and so does the progress when `showProgress` is set.
// Returns the exit code. Nothing is left under the output name unless the whole drawing was
// written.
int RunBatchWrite(TBatchWriteJob &job, std::ostream &err, bool showProgress);

// Whether stderr is a terminal the progress display can redraw in place.
bool StderrIsTerminal();
