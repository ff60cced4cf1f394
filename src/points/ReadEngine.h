// TReadEngine reads a point file into a point list. A file of at least twice MinPartBytes is
// read in up to Threads parts side by side, each starting after a line end, and the parts are
// joined in file order: the outcome is exactly that of one pass (a rejected line, Ctrl-Z or an
// error ends the file where it stands), and the line counts of a later part are reported when
// it is joined.
#pragma once

#include "points/AlturoNodeList.h"
#include "points/FileRange.h"
#include "points/FormatSettings.h"
#include "points/ReadPart.h"
#include "points/ReadRejection.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The outcome of a read.
struct TPointFileInfo {
    bool FileLoaded = false;
    std::int32_t LastIndex = 0;
    double MaxElevation = 0.0;
    double MinElevation = 0.0;
    std::int32_t PointCount = 0;
};

// Parts are at least 4 MB, and there is one a processor: fewer, and the processors wait; more,
// and each costs a thread, its own list and the search for its first line.
inline constexpr std::uint64_t DefaultMinPartBytes = std::uint64_t{4} << 20;
inline std::size_t DefaultReadThreads() {
    return std::max(std::thread::hardware_concurrency(), 1u);
}

class TReadEngine {
public:
    // Throws std::invalid_argument for a layout or separator the reader does not know.
    TReadEngine(TPointLayout layout, char separator, const TFormatSettings &format);

    std::size_t Threads = DefaultReadThreads();
    std::uint64_t MinPartBytes = DefaultMinPartBytes;

    // Called once the file has given its first block, that is, once it is open.
    std::function<void()> OnFileOpen;
    // Called after each accepted line with the number of lines accepted so far.
    std::function<void(std::int32_t count)> OnLineRead;

    // Appends the points of the bytes that range gives to nodes, up to the end of the file or
    // the first line refused, and returns that line's rejection. size is the length of the
    // bytes, or 0 where it is not known (a pipe): it decides the parts and sizes their lists.
    // path names the file in the messages. Throws EInOutError.
    std::optional<TReadRejection> Read(const TRangeSource &range, std::uint64_t size,
                                       const std::string &path, TAlturoNodeList &nodes);

    // After a read that reached the end of the file: its outcome, FileLoaded true.
    TPointFileInfo FileInfo;
    // The read skipped a first line that names the columns.
    bool HeaderSkipped = false;

private:
    std::vector<std::uint64_t> PartStarts(const TRangeSource &range, std::uint64_t size) const;
    std::optional<TReadRejection> JoinParts(std::vector<TReadPart> &parts,
                                            const std::vector<std::exception_ptr> &errors,
                                            const std::string &path, TAlturoNodeList &nodes);
    TReadRejection RejectionWithHint(const TReadPart::TRejectedLine &line, const std::string &path,
                                     std::int32_t lineNo) const;

    TPointLayout FLayout;
    char FSeparator;
    TFormatSettings FFormat;
};
