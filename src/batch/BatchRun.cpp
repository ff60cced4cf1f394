#include "batch/BatchRun.h"

#include "automation/OleAuto.h"
#include "base/OutputFile.h"
#include "batch/BatchOptions.h"
#include "batch/BatchReport.h"
#include "batch/OverlapReport.h"
#include "cad/AutocadAuto.h"
#include "drawing/DrawingDxf.h"
#include "drawing/DrawingServer.h"
#include "drawing/render/SvgWriter.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <vector>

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

// One file the run writes, saved after the run.
struct TOutput {
    std::string Name; // as the user gave it
    std::function<void()> Save;
    bool AfterAFailedRun = false; // saved also when a point could not be written
};

// Saves the outputs in order until one fails; gives that failure's message, empty when every
// output was written, and says in `written` and `unwritten` which were and which not.
std::string SaveOutputs(const std::vector<TOutput> &outputs, std::string failure,
                        std::vector<std::string> &written, std::vector<std::string> &unwritten) {
    for (const TOutput &output : outputs) {
        if (failure.empty() || output.AfterAFailedRun) {
            try {
                output.Save();
                written.push_back(output.Name);
                continue;
            } catch (const std::exception &e) {
                failure = e.what();
            }
        }
        unwritten.push_back(output.Name);
    }
    return failure;
}

// After a failure: which of the files asked for were written, and which not.
std::string OutputsSummary(const std::vector<std::string> &written,
                           const std::vector<std::string> &unwritten) {
    const auto names = [](const std::vector<std::string> &files) {
        std::string text;
        for (const std::string &file : files)
            text += (text.empty() ? "\"" : ", \"") + file + "\"";
        return text;
    };
    if (written.empty())
        return "No file was written.";
    std::string summary = "Written: " + names(written) + ".";
    if (!unwritten.empty())
        summary += " Not written: " + names(unwritten) + ".";
    return summary;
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
        if (const auto rejection = reader.ReadFile(job.PointFile, job.Layout, job.Separator)) {
            WriteRejection(err, *rejection);
            return beBadInput;
        }
        job.Settings.FBandInterval = job.BandInterval;
        PrepareBands(job.Settings, reader.Nodes, job.ManualBands);
        // Refused before anything is written: a point or a band the drawing cannot hold.
        if (const auto point = FindPointProblem(reader.Nodes, job.Settings.FSelectEvery)) {
            WriteMessage(err, DescribePointProblem(*point));
            return beBadInput;
        }
        if (const auto problem = FindSettingsProblem(job.Settings)) {
            WriteMessage(err,
                         CommandLineWording(*problem, job.Settings, job.ManualBands.has_value()));
            return beBadInput;
        }
    } catch (const EInOutError &e) {
        WriteMessage(err, "\"" + job.PointFile + "\": " + e.what());
        return beBadInput;
    } catch (const std::exception &e) {
        WriteMessage(err, e.what());
        return beBadInput;
    }

    // The trace is written as every output is: a run that cannot finish leaves the trace that
    // was there as it was.
    std::optional<base::TOutputFile> trace;
    try {
        if (!job.TraceFile.empty())
            trace.emplace(base::PathFromUtf8(job.TraceFile));
    } catch (const base::EOutputError &e) {
        WriteMessage(err, e.what());
        return beWriteError;
    }

    // Without a drawing or a picture to save (Windows only) the run writes into the CAD program
    // registered for the identifier, through COM, as the application does; with one, into the
    // built-in drawing server, which then saves it. COM stays initialised until the writer has
    // let go. The overlap report comes from the writer, wherever it wrote.
#ifdef _WIN32
    const bool intoCadProgram = job.OutputFile.empty() && job.SvgFile.empty();
#else
    const bool intoCadProgram = false;
#endif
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
        TTraceScope tracing(trace ? &trace->Stream() : nullptr);
        writer.FireToAutocad();
    } catch (const EFireSettingsError &e) {
        progress.Finish();
        WriteMessage(err, e.what());
        return beBadInput;
    } catch (const std::exception &e) {
        failure = e.what();
    }
    progress.Finish();
    if (!job.Quiet)
        err << DescribeFireSummary(writer.Summary()) << '\n';

    // The trace of a run that stopped at a point is kept too: it shows why.
    std::vector<TOutput> outputs;
    if (trace)
        outputs.push_back({job.TraceFile, [&trace] { trace->Commit(); }, true});
    const auto drawing = [&writer] {
        const auto application = drawing::TDrawingApplication::Of(writer.Application());
        if (!application)
            throw std::runtime_error("The drawing server holds no drawing to save.");
        return application->Drawing();
    };
    if (!job.OutputFile.empty())
        outputs.push_back({job.OutputFile, [&] {
                               drawing::SaveDxfFile(*drawing(), base::PathFromUtf8(job.OutputFile));
                           }});
    if (!job.SvgFile.empty())
        outputs.push_back({job.SvgFile, [&] {
                               drawing::SaveSvgFile(*drawing(), base::PathFromUtf8(job.SvgFile));
                           }});
    if (!job.OverlapReportFile.empty())
        outputs.push_back({job.OverlapReportFile, [&] {
                               base::TOutputFile report(base::PathFromUtf8(job.OverlapReportFile));
                               WriteOverlapReport(report.Stream(), writer.Overlaps(), reader.Nodes,
                                                  job.Layout);
                               report.Commit();
                           }});

    std::vector<std::string> written;
    std::vector<std::string> unwritten;
    failure = SaveOutputs(outputs, failure, written, unwritten);
    if (failure.empty())
        return beOk;
    WriteMessage(err, failure);
    if (!outputs.empty())
        WriteMessage(err, OutputsSummary(written, unwritten));
    return beWriteError;
}
