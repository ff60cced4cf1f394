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

// What saving the outputs came to.
struct TSaved {
    std::string Failure; // the first failure of the run or of a save; empty when none
    std::vector<std::string> Written;
    std::vector<std::string> Unwritten;
};

// Saves the outputs in order until one fails (or, after a failed run, those kept even then).
TSaved SaveOutputs(const std::vector<TOutput> &outputs, std::string failure) {
    TSaved saved{std::move(failure), {}, {}};
    for (const TOutput &output : outputs) {
        if (saved.Failure.empty() || output.AfterAFailedRun) {
            try {
                output.Save();
                saved.Written.push_back(output.Name);
                continue;
            } catch (const std::exception &e) {
                saved.Failure = e.what();
            }
        }
        saved.Unwritten.push_back(output.Name);
    }
    return saved;
}

// After a failure: which of the files asked for were written, and which not.
std::string OutputsSummary(const TSaved &saved) {
    const auto names = [](const std::vector<std::string> &files) {
        std::string text;
        for (const std::string &file : files)
            text += (text.empty() ? "\"" : ", \"") + file + "\"";
        return text;
    };
    if (saved.Written.empty())
        return "No file was written.";
    std::string summary = "Written: " + names(saved.Written) + ".";
    if (!saved.Unwritten.empty())
        summary += " Not written: " + names(saved.Unwritten) + ".";
    return summary;
}

// Reads the point file and refuses, before anything is written, a file that cannot be read, a
// rejected line, a point or a band the drawing cannot hold. Gives the exit code of a refusal.
std::optional<int> ReadAndCheck(TBatchWriteJob &job, TAlturoFileManager &reader,
                                std::ostream &err) {
    reader.FormatSettings = job.Format;
    try {
        if (const auto rejection = reader.ReadFile(job.PointFile, job.Layout, job.Separator)) {
            WriteRejection(err, *rejection);
            return beBadInput;
        }
        job.Settings.FBandInterval = job.BandInterval;
        PrepareBands(job.Settings, reader.Nodes, job.ManualBands);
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
    return std::nullopt;
}

// The drawing the run writes into, chosen for the lifetime of the object. Without a drawing or a
// picture to save (Windows only) it is the CAD program registered for the identifier, reached
// through COM as the application reaches it; with one, the built-in drawing server, which then
// saves it. COM stays initialised until the writer has let go, so the writer is made after this.
// Every run starts a drawing of its own, also when a process makes several runs.
class TDrawingChoice {
public:
    explicit TDrawingChoice([[maybe_unused]] const TBatchWriteJob &job) {
#ifdef _WIN32
        const bool intoCadProgram = job.OutputFile.empty() && job.SvgFile.empty();
#else
        const bool intoCadProgram = false;
#endif
        if (intoCadProgram) {
            FOle.emplace();
            automation::SetObjectProvider(nullptr);
        } else {
            automation::SetObjectProvider(&automation::BuiltinProvider());
            drawing::RegisterDrawingServer();
        }
        RevokeDrawing();
    }
    ~TDrawingChoice() {
        RevokeDrawing();
    }
    TDrawingChoice(const TDrawingChoice &) = delete;
    TDrawingChoice &operator=(const TDrawingChoice &) = delete;

private:
    static void RevokeDrawing() {
        automation::RevokeActiveObject(drawing::DrawingServerProgId);
    }

    std::optional<automation::TOleInitializer> FOle;
};

// Writes every selected point, traced where a trace is kept; gives the failure that ended the run
// (a batch has nobody to ask: the first failing point ends it), empty when none did. A setting the
// writer refuses passes as EFireSettingsError.
std::string FirePoints(TAutocadAuto &writer, base::TOutputFile *trace, TProgressLine &progress) {
    std::string failure;
    writer.OnError = [&failure](TAutocadAuto &, const std::string &message) {
        failure = message;
        return TErrorChoice::Stop;
    };
    writer.OnProgress = [&progress](TAutocadAuto &, std::int32_t &percent) {
        progress.Show(percent);
    };
    try {
        TTraceScope tracing(trace ? &trace->Stream() : nullptr);
        writer.FireToAutocad();
    } catch (const EFireSettingsError &) {
        throw;
    } catch (const std::exception &e) {
        failure = e.what();
    }
    progress.Finish();
    return failure;
}

// The files asked for, in the order they are saved: the trace (kept also after a point failed: it
// shows why), the drawing, the picture, the overlap report (`reportCut` once it stopped at its
// most lines).
std::vector<TOutput> OutputsOf(const TBatchWriteJob &job, std::optional<base::TOutputFile> &trace,
                               const TAutocadAuto &writer, const TAlturoFileManager &reader,
                               bool &reportCut) {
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
        outputs.push_back({job.OutputFile, [&job, drawing] {
                               drawing::SaveDxfFile(*drawing(), base::PathFromUtf8(job.OutputFile));
                           }});
    if (!job.SvgFile.empty())
        outputs.push_back({job.SvgFile, [&job, drawing] {
                               drawing::SaveSvgFile(*drawing(), base::PathFromUtf8(job.SvgFile));
                           }});
    if (!job.OverlapReportFile.empty())
        outputs.push_back({job.OverlapReportFile, [&job, &writer, &reader, &reportCut] {
                               base::TOutputFile report(base::PathFromUtf8(job.OverlapReportFile));
                               reportCut =
                                   WriteOverlapReport(report.Stream(), writer.Overlaps(),
                                                      reader.Nodes, job.Layout, job.ReportLines);
                               report.Commit();
                           }});
    return outputs;
}

// The run's summary (with a line for an overlap report cut at its most lines) and what failed,
// on `err` once the files are saved. A standard error that cannot be written to fails the run
// too, though the files stand.
int ReportRun(const TBatchWriteJob &job, const TFireSummary &summary, bool reportCut,
              const TSaved &saved, bool anyOutput, std::ostream &err) {
    if (!job.Quiet) {
        err << DescribeFireSummary(summary) << '\n';
        if (reportCut)
            err << OverlapReportCutText(job.ReportLines) << '\n';
    }
    if (!saved.Failure.empty()) {
        WriteMessage(err, saved.Failure);
        if (anyOutput)
            WriteMessage(err, OutputsSummary(saved));
        return beWriteError;
    }
    err.flush();
    return err ? beOk : beWriteError;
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
    if (const auto refused = ReadAndCheck(job, reader, err))
        return *refused;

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

    const TDrawingChoice drawing(job);
    TAutocadAuto writer;
    writer.Nodes = &reader.Nodes;
    writer.Settings = &job.Settings;
    TProgressLine progress(err, showProgress && !job.Quiet);
    std::string failure;
    try {
        failure = FirePoints(writer, trace ? &*trace : nullptr, progress);
    } catch (const EFireSettingsError &e) {
        progress.Finish();
        const auto &problem = e.Problem();
        WriteMessage(
            err, problem ? CommandLineWording(*problem, job.Settings, job.ManualBands.has_value())
                         : e.what());
        return beBadInput;
    }

    // The files are saved before anything more is printed: a reader of standard error that has
    // gone away must not cost the drawing.
    bool reportCut = false;
    const std::vector<TOutput> outputs = OutputsOf(job, trace, writer, reader, reportCut);
    const TSaved saved = SaveOutputs(outputs, std::move(failure));
    return ReportRun(job, writer.Summary(), reportCut, saved, !outputs.empty(), err);
}
