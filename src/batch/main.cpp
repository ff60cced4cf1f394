// alturo-batch: the point file reader, the settings, the band generator and the writer of Alturo
// without a window.
#include "base/FileStreamBuf.h"
#include "base/TemporaryFiles.h"
#include "batch/BatchOptions.h"
#include "batch/BatchReport.h"
#include "batch/BatchRun.h"

#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// The arguments after the program name, in UTF-8 as the rest of the program holds text. Windows
// hands main() its arguments in the ANSI code page, which cannot hold every file or layer name.
std::vector<std::string> Arguments([[maybe_unused]] int argc, [[maybe_unused]] char **argv) {
#ifdef _WIN32
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? size - 1 : 0, '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

// Writes a report to standard output; a report that cannot be written (a full disk, a closed
// pipe) is an output that failed, with the system's reason.
int PrintReport(const std::function<void(std::ostream &)> &write) {
    base::TFileStreamBuf buffer(1);
    std::ostream out(&buffer);
    write(out);
    out.flush();
    if (buffer.Error() == 0)
        return beOk;
    std::cerr << "Cannot write to standard output: "
              << std::generic_category().message(buffer.Error()) << ".\n";
    return beWriteError;
}

// --info and --list: the file as the properties dialog and the point grid show it.
int RunInfo(const TBatchOptions &options) {
    TAlturoFileManager reader;
    reader.FormatSettings = options.Format;
    try {
        if (const auto rejection =
                reader.ReadFile(options.InputFile, options.Layout, options.Separator)) {
            WriteRejection(std::cerr, *rejection);
            return beBadInput;
        }
        TAlturoSettings settings = options.Settings;
        PrepareBands(settings, reader.Nodes, options.ManualBands);
        return PrintReport([&](std::ostream &out) {
            WriteFileProperties(out, reader, options.Format);
            WriteColorBands(out, settings);
            if (options.List)
                WritePointList(out, reader.Nodes, reader.Layout, options.Format);
        });
    } catch (const EInOutError &e) {
        WriteMessage(std::cerr, "\"" + options.InputFile + "\": " + e.what());
        return beBadInput;
    } catch (const std::exception &e) {
        WriteMessage(std::cerr, e.what());
        return beBadInput;
    }
}

int RunWrite(const TBatchOptions &options) {
    TBatchWriteJob job;
    job.PointFile = options.InputFile;
    job.Layout = options.Layout;
    job.Separator = options.Separator;
    job.Format = options.Format;
    job.Settings = options.Settings;
    job.BandInterval = options.Settings.FBandInterval;
    job.ManualBands = options.ManualBands;
    job.OutputFile = options.OutputFile;
    job.TraceFile = options.TraceFile;
    job.SvgFile = options.SvgFile;
    job.OverlapReportFile = options.OverlapReportFile;
    job.Quiet = options.Quiet;
    return RunBatchWrite(job, std::cerr, StderrIsTerminal());
}

} // namespace

int main(int argc, char **argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8); // the messages are UTF-8 too
#endif
    // The reports go through the streams only; a listing of a million points should not pay
    // for keeping them in step with C's stdio.
    std::ios::sync_with_stdio(false);
    // Standard output and error are outputs as the files are: a reader that went away or a full
    // disk is their error (exit 1), reported where it can be, never the end of a run whose files
    // are still to be saved.
    base::ReportWriteFailuresAsErrors();
    TBatchOptions options;
    try {
        options = ParseBatchOptions(Arguments(argc, argv), EnvironmentFormatSettings());
        CheckOutputNames(options);
    } catch (const std::exception &e) {
        WriteMessage(std::cerr, e.what());
        return beBadInput;
    }
    if (options.Help)
        return PrintReport([](std::ostream &out) { out << BatchHelpText(); });
    if (options.Info) {
        if (const int exit = RunInfo(options); exit != beOk)
            return exit;
    }
#ifdef _WIN32
    // Without -o the annotation goes into the CAD program, as from the application.
    const bool write = WritesDrawing(options) || !options.Info;
#else
    const bool write = WritesDrawing(options);
#endif
    if (write)
        return RunWrite(options);
    return beOk;
}
