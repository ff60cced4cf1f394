#include "batch/BatchRun.h"

#include "automation/OleAuto.h"
#include "batch/BatchOptions.h"
#include "cad/AutocadAuto.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"
#include "drawing/render/SvgWriter.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <stdexcept>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// The percentage on one terminal line, redrawn in place; nothing at all when switched off.
class TProgressLine {
public:
    TProgressLine(std::ostream &out, bool enabled) : FOut(out), FEnabled(enabled) {}
    ~TProgressLine() { Finish(); }

    void Show(std::int32_t percent) {
        if (!FEnabled || percent == FShown)
            return;
        FShown = percent;
        FOut << "\rWriting points: " << percent << '%' << std::flush;
    }
    // Leaves the line so that what follows starts on a line of its own.
    void Finish() {
        if (FShown >= 0)
            FOut << '\n' << std::flush;
        FShown = -1;
    }

private:
    std::ostream &FOut;
    bool FEnabled;
    std::int32_t FShown = -1;
};

// Tracing for the lifetime of the object, when a trace file was asked for.
class TTraceScope {
public:
    explicit TTraceScope(std::ostream *sink) : FActive(sink != nullptr) {
        if (FActive)
            automation::SetCallTrace(sink);
    }
    ~TTraceScope() {
        if (FActive)
            automation::SetCallTrace(nullptr);
    }

private:
    bool FActive;
};

// A file name held in UTF-8, as the path the system understands (Windows reads a plain string
// in its ANSI code page).
std::filesystem::path PathOf(const std::string &utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Saves the drawing the writer wrote into; the drawing server renames a complete temporary file
// into place.
// The SVG picture, when asked for, beside it.
void SaveDrawing(const TAutocadAuto &writer, const TBatchWriteJob &job) {
    const auto application = drawing::TDrawingApplication::Of(writer.Application());
    if (!application)
        throw std::runtime_error("The drawing server holds no drawing to save.");
    if (!job.OutputFile.empty())
        drawing::SaveDxfFile(*application->Drawing(), PathOf(job.OutputFile));
    if (!job.SvgFile.empty())
        drawing::SaveSvgFile(*application->Drawing(), PathOf(job.SvgFile));
}

} // namespace

bool StderrIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int RunBatchWrite(TBatchWriteJob &job, std::ostream &err, bool showProgress) {
    TAlturoFileManager reader;
    reader.FormatSettings = job.Format;
    try {
        if (const auto rejection = reader.ReadFile(job.PointFile, job.Layout)) {
            err << rejection->Message << '\n';
            return beBadInput;
        }
        job.Settings.FBandInterval = job.BandInterval;
        PrepareBands(job.Settings, reader.Nodes, job.ManualBands);
        // Refused before anything is written: a point or a band the drawing cannot hold.
        if (const auto point = FindPointProblem(reader.Nodes, job.Settings.FSelectEvery)) {
            err << DescribePointProblem(*point) << '\n';
            return beBadInput;
        }
        if (const auto problem = FindSettingsProblem(job.Settings)) {
            err << CommandLineWording(*problem, job.Settings, job.ManualBands.has_value()) << '\n';
            return beBadInput;
        }
    } catch (const EInOutError &e) {
        err << '"' << job.PointFile << "\": " << e.what() << '\n';
        return beBadInput;
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return beBadInput;
    }

    std::ofstream trace;
    if (!job.TraceFile.empty()) {
        trace.open(PathOf(job.TraceFile), std::ios::trunc);
        if (!trace) {
            err << "Cannot create file \"" << job.TraceFile << "\".\n";
            return beBadInput;
        }
    }

    // Without an output file (Windows only) the run writes into the CAD program registered for
    // the identifier, through COM, as the application does; with one, into the built-in drawing
    // server, which then saves it. COM stays initialised until the writer has let go.
    const bool intoCadProgram = job.OutputFile.empty() && job.SvgFile.empty();
    std::optional<automation::TOleInitializer> ole;
    if (intoCadProgram) {
        ole.emplace();
        automation::SetObjectProvider(nullptr);
    } else {
        automation::SetObjectProvider(&automation::BuiltinProvider());
        drawing::RegisterDrawingServer();
    }
    // Every run starts a drawing of its own, also when a process makes several runs.
    struct TFreshDrawing {
        TFreshDrawing() { Revoke(); }
        ~TFreshDrawing() { Revoke(); }
        static void Revoke() { automation::RevokeActiveObject(drawing::DrawingServerProgId); }
    } freshDrawing;

    TAutocadAuto writer;
    writer.Nodes = &reader.Nodes;
    writer.Settings = &job.Settings;
    std::string failure;
    // A batch has nobody to ask: the first failing point ends the run.
    writer.OnError = [&failure](TAutocadAuto &, const std::string &message) {
        failure = message;
        return TErrorChoice::Stop;
    };
    TProgressLine progress(err, showProgress && !job.Quiet);
    writer.OnProgress = [&progress](TAutocadAuto &, std::int32_t &percent) {
        progress.Show(percent);
    };

    try {
        TTraceScope tracing(trace.is_open() ? &trace : nullptr);
        writer.FireToAutocad();
    } catch (const EFireSettingsError &e) {
        progress.Finish();
        err << e.what() << '\n';
        return beBadInput;
    } catch (const std::exception &e) {
        failure = e.what();
    }
    progress.Finish();
    if (failure.empty() && trace.is_open() && !trace.flush())
        failure = "Cannot write file \"" + job.TraceFile + "\".";
    if (!failure.empty()) {
        err << failure << '\n';
        return beWriteError;
    }

    if (intoCadProgram)
        return beOk;
    try {
        SaveDrawing(writer, job);
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return beWriteError;
    }
    return beOk;
}
