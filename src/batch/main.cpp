// alturo-batch: the point file reader, the settings, the band generator and the writer of Alturo
// without a window.
#include "batch/BatchOptions.h"
#include "batch/BatchReport.h"
#include "batch/BatchRun.h"

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// --info and --list: the file as the properties dialog and the point grid show it.
int RunInfo(const TBatchOptions &options) {
    TAlturoFileManager reader;
    reader.FormatSettings = options.Format;
    try {
        if (const auto rejection = reader.ReadFile(options.InputFile, options.Layout)) {
            std::cerr << rejection->Message << '\n';
            return beBadInput;
        }
        TAlturoSettings settings = options.Settings;
        PrepareBands(settings, reader.Nodes, options.ManualBands);

        WriteFileProperties(std::cout, reader, options.Format);
        WriteColorBands(std::cout, settings);
        if (options.List)
            WritePointList(std::cout, reader.Nodes, reader.Layout, options.Format);
    } catch (const EInOutError &e) {
        std::cerr << '"' << options.InputFile << "\": " << e.what() << '\n';
        return beBadInput;
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return beBadInput;
    }
    std::cout.flush();
    return std::cout ? beOk : beWriteError;
}

int RunWrite(const TBatchOptions &options) {
    TBatchWriteJob job;
    job.PointFile = options.InputFile;
    job.Layout = options.Layout;
    job.Format = options.Format;
    job.Settings = options.Settings;
    job.BandInterval = options.Settings.FBandInterval;
    job.ManualBands = options.ManualBands;
    job.OutputFile = options.OutputFile;
    job.TraceFile = options.TraceFile;
    job.SvgFile = options.SvgFile;
    job.Quiet = options.Quiet;
    return RunBatchWrite(job, std::cerr, StderrIsTerminal());
}

} // namespace

int main(int argc, char **argv) {
    // The reports go through the streams only; a listing of a million points should not pay
    // for keeping them in step with C's stdio.
    std::ios::sync_with_stdio(false);
    TBatchOptions options;
    try {
        options = ParseBatchOptions(std::vector<std::string>(argv + 1, argv + argc),
                                    EnvironmentFormatSettings());
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return beBadInput;
    }
    if (options.Help) {
        std::cout << BatchHelpText();
        return beOk;
    }
    if (options.Info) {
        if (const int exit = RunInfo(options); exit != beOk)
            return exit;
    }
#ifdef _WIN32
    // Without -o the annotation goes into the CAD program, as from the application.
    const bool write = !options.OutputFile.empty() || !options.SvgFile.empty() || !options.Info;
#else
    const bool write = !options.OutputFile.empty() || !options.SvgFile.empty();
#endif
    if (write)
        return RunWrite(options);
    return beOk;
}
