#include "batch/BatchRun.h"

#include "automation/OleAuto.h"
#include "batch/BatchOptions.h"
#include "cad/AutocadAuto.h"
#include "drawing/DrawingServer.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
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
    ~TTraceScope() { Stop(); }
    void Stop() {
        if (FActive)
            automation::SetCallTrace(nullptr);
        FActive = false;
    }

private:
    bool FActive;
};

std::filesystem::path TemporaryBeside(const std::filesystem::path &target) {
    std::random_device random;
    std::filesystem::path temporary = target;
    temporary += ".partial-" + std::to_string(random()) + ".tmp";
    return temporary;
}

// Writes the file under a temporary name beside the target and renames it into place, so that
// the target holds either its old content or the complete new drawing.
void WriteInPlace(const std::string &path, const std::function<void(std::ostream &)> &write) {
    const std::filesystem::path target(path);
    const std::filesystem::path temporary = TemporaryBeside(target);
    try {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            throw std::runtime_error("Cannot create file \"" + temporary.string() + "\".");
        write(out);
        out.close();
        if (!out)
            throw std::runtime_error("Cannot write file \"" + temporary.string() + "\".");
        std::filesystem::rename(temporary, target);
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

// The drawing the run wrote into, seen without any tracing proxy.
void SaveDrawing(const std::string &path) {
    automation::SetCallTrace(nullptr);
    const auto application = std::dynamic_pointer_cast<drawing::TDrawingApplication>(
        automation::GetActiveObject(TAutocadAuto::CreateProgId));
    if (!application)
        throw std::runtime_error("The drawing server holds no drawing to save.");
    WriteInPlace(path, [&](std::ostream &out) { application->SaveDxf(out); });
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
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return beBadInput;
    }

    std::ofstream trace;
    if (!job.TraceFile.empty()) {
        trace.open(job.TraceFile, std::ios::trunc);
        if (!trace) {
            err << "Cannot create file \"" << job.TraceFile << "\".\n";
            return beBadInput;
        }
    }

    automation::SetObjectProvider(&automation::BuiltinProvider());
    drawing::RegisterDrawingServer();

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
    if (!failure.empty()) {
        err << failure << '\n';
        return beWriteError;
    }

    try {
        SaveDrawing(job.OutputFile);
    } catch (const std::exception &e) {
        err << e.what() << '\n';
        return beWriteError;
    }
    return beOk;
}
