// Times the point file reader on one file and reports the points per second and the peak
// memory of this process, beside the time of only reading the file's bytes.
//   alturo-bench-reader FILE [pnezd|penzd|nezd|enzd] [--status] [--threads N]
// --status assigns a line listener, so that the cost of reporting every line is in the figure
// (the listener only counts: the wording of the status text is the window's);
// --threads caps the parts read side by side (the default: one a processor).
#include "points/AlturoFileManager.h"

#include "ProcessClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The floor under any reader: the file's bytes in the reader's block size, and nothing done.
double ReadBytesOnly(const char *path, std::size_t &bytes) {
    const auto start = std::chrono::steady_clock::now();
    std::ifstream in(path, std::ios::binary);
    const std::size_t size = 1u << 18;
    auto buffer = std::make_unique<char[]>(size);
    bytes = 0;
    while (in.read(buffer.get(), size) || in.gcount() > 0)
        bytes += static_cast<std::size_t>(in.gcount());
    return Seconds(std::chrono::steady_clock::now() - start);
}

TPointLayout LayoutOf(const char *name) {
    const char *names[] = {"pnezd", "penzd", "nezd", "enzd"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(name, names[i]) == 0)
            return static_cast<TPointLayout>(i);
    return plPNEZD;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: alturo-bench-reader FILE [pnezd|penzd|nezd|enzd] [--status]\n");
        return 2;
    }
    TPointLayout layout = plPNEZD;
    bool status = false;
    std::size_t threads = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--status") == 0)
            status = true;
        else if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = static_cast<std::size_t>(std::atoi(argv[++i]));
        else
            layout = LayoutOf(argv[i]);
    }
    std::size_t bytes = 0;
    const double bytesSeconds = ReadBytesOnly(argv[1], bytes);

    TAlturoFileManager reader;
    reader.FormatSettings = TFormatSettings{".", ","};
    if (threads > 0)
        reader.ReadThreads = threads;
    std::size_t statusTexts = 0;
    if (status)
        reader.OnLineRead = [&](TAlturoFileManager &, std::int32_t) { ++statusTexts; };
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const auto rejection = reader.ReadFile(argv[1], layout);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    const double cpuSeconds = CpuSeconds() - cpuStart;
    if (rejection) {
        std::fprintf(stderr, "%s\n", rejection->Message.c_str());
        return 1;
    }
    const double points = reader.FileInfo.PointCount;
    std::printf("points %.0f\n", points);
    std::printf("seconds %.4f\n", seconds);
    std::printf("cpu_seconds %.4f\n", cpuSeconds);
    std::printf("points_per_second %.0f\n", points / seconds);
    std::printf("peak_mb %.1f\n", PeakMegabytes());
    std::printf("status_texts %zu\n", statusTexts);
    std::printf("bytes %zu\n", bytes);
    std::printf("bytes_only_seconds %.4f\n", bytesSeconds);
    return 0;
}
