// The command line of alturo-batch: one point file, what to do with it, and every setting of the
// options panel, parsed into the values a read-back of that panel would give.
#pragma once

#include "points/AlturoFileManager.h"
#include "points/FormatSettings.h"
#include "settings/AlturoSettings.h"
#include "settings/SettingsProblem.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be run; the message is what the user is told.
class EBatchUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TBatchOptions {
    bool Help = false;
    bool Info = false;  // the file's properties and its colour bands
    bool List = false;  // also every point, as the point grid shows it
    bool Quiet = false; // no progress display
    std::string InputFile;
    std::string OutputFile;        // -o: the drawing to write
    std::string TraceFile;         // --trace: the automation calls of the write
    std::string SvgFile;           // --svg: the written drawing as a picture
    std::string OverlapReportFile; // --overlap-report: the labels that collide, as CSV

    TPointLayout Layout = plNEZD;
    char Separator = ',';   // between the fields of the point file: ',' or ';'
    TFormatSettings Format; // regional separators, for the file and for numbers given here

    // The panel's values, as the read-back gives them; FTextHeight and FDecimalTextHeight are
    // in drawing units (millimetres times the scale / 1000).
    TAlturoSettings Settings;

    // --band: colour bands typed as in the band rows of the manual mode, in place of the
    // automatic ones; colour and layer filled in as those rows fill them.
    std::optional<TColorBandList> ManualBands;
};

// Parses the arguments after the program name. The regional separators apply unless the
// command line names its own. Throws EBatchUsageError, or EConvertError with the number text in
// double quotes followed by " is an invalid float" / " is an invalid integer".
TBatchOptions ParseBatchOptions(const std::vector<std::string> &args,
                                const TFormatSettings &regional);

// Whether the options ask for the annotation to be written: into a drawing, a picture, a trace
// or an overlap report (each may be the only one).
bool WritesDrawing(const TBatchOptions &options);

// The environment's decimal and thousands separators (LC_NUMERIC, LC_ALL, LANG). The C locale
// is restored afterwards: nothing else in the program may depend on the locale.
TFormatSettings EnvironmentFormatSettings();

// Points the settings at the file's points, finds their elevation range and makes the bands
// the application would have after loading them: the manual ones, or those generated from the
// range with the row defaults. FBandCount is the number of bands.
void PrepareBands(TAlturoSettings &settings, const TAlturoNodeList &points,
                  const std::optional<TColorBandList> &manualBands);

// Refuses, with EBatchUsageError, two outputs that name one file (through links too) and an
// output that names the point file: only one of them would survive the run, and the point file
// would be lost. A device or pipe may take more than one output.
void CheckOutputNames(const TBatchOptions &options);

// A setting the drawing cannot be made with, as the command line gave it: "--text-height must be
// more than 0, not 0." `manualBands`: the bands came from --band.
std::string CommandLineWording(const TSettingsProblem &problem, const TAlturoSettings &settings,
                               bool manualBands);

// The text of --help.
const char *BatchHelpText();
